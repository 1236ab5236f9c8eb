#pragma once

// Conflicted repositories made by the real git: a base commit, a branch "theirs" and "main" that change
// one file each their own way, and a merge of "theirs" into "main" that stops on the file. Each conflict
// gets a repository of its own, so that a table of cases runs in one test.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Git/Commands/Merge/GetMergeConflictDiffGitCommand.h"
#include "OperationTestSupport.h"
#include "TextPrinting.h"

namespace tarn::test {

struct ConflictSides {
    std::string path;
    // None: the file does not exist on that side (added by both, or deleted by one).
    std::optional<std::string> base;
    std::optional<std::string> ours;
    std::optional<std::string> theirs;
    bool diff3 = false;
    bool executable = false;
};

struct ConflictCase {
    const char* name;
    ConflictSides sides;
    // Every line of the side taken from the model (MergeConflict::takeAll) gives back the side exactly:
    // git's combined diff shows every line of it once. A side whose last line has no line feed shows
    // twice (as removed, and inside the conflict with the line end git added before the marker; the
    // merger's side checkboxes take the conflict's copy alone), and a deleted side has no text at all.
    bool modelRoad = true;
};

inline std::string numberedLines(int count, const std::string& changedLine, int changedAt) {
    std::string text;
    text.reserve(static_cast<size_t>(count) * 8);
    for (int line = 0; line < count; ++line)
        text += (line == changedAt ? changedLine : std::to_string(line)) + "\n";
    return text;
}

// One conflict of every kind the resolution must keep byte for byte.
inline std::vector<ConflictCase> conflictCases() {
    const int large = 100'001;
    return {
        {"simple", {"f.txt", "a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n"}},
        {"empty side", {"f.txt", "a\nb\n", "", "a\nB\n"}},
        {"diff3 base", {"f.txt", "a\nb\nc\nd\n", "a\nB1\nc\nD1\n", "a\nB2\nc\nd\nE\n", true}},
        {"crlf", {"f.txt", "a\r\nb\r\nc\r\n", "a\r\nours\r\nc\r\n", "a\r\ntheirs\r\nc\r\n"}},
        {"no final newline", {"f.txt", "a\nb\nc", "a\nb\nours", "a\nb\ntheirs"}, false},
        {"modified here, deleted there", {"f.txt", "a\nb\n", "a\nours\n", std::nullopt}, false},
        {"deleted here, modified there", {"f.txt", "a\nb\n", std::nullopt, "a\ntheirs\n"}, false},
        {"latin-1",
         {"latin.txt", "caf\xe9\nna\xefve\n", "caf\xe9 ours\nna\xefve\n", "caf\xe9 theirs\nna\xefve\n"}},
        {"executable",
         {"run.sh", "#!/bin/sh\necho base\n", "#!/bin/sh\necho ours\n", "#!/bin/sh\necho theirs\n", false,
          true}},
        {"over 100,000 lines",
         {"big.txt", numberedLines(large, "", -1), numberedLines(large, "ours", 50'000),
          numberedLines(large, "theirs", 50'000)}},
    };
}

// The conflicts themselves, over any fixture that runs git (Base has git(), git_result(), path(),
// write_file() and init_repository()).
template <typename Base> class ConflictMaking : public Base {
protected:
    // Makes the repository root/relative with the conflict; returns its absolute path.
    std::string makeConflict(const std::string& relative, const ConflictSides& sides) {
        const std::string repository = this->init_repository(relative);
        this->git(repository, {"config", "user.name", "Ada Author"});
        this->git(repository, {"config", "user.email", "ada@example.com"});
        this->write_file(relative + "/README", "conflicts\n");
        this->put(relative, sides.path, sides.base, sides.executable);
        this->commit(repository, "base");
        this->git(repository, {"checkout", "-q", "-b", "theirs"});
        this->put(relative, sides.path, sides.theirs, sides.executable);
        this->commit(repository, "theirs");
        this->git(repository, {"checkout", "-q", "main"});
        this->put(relative, sides.path, sides.ours, sides.executable);
        this->commit(repository, "ours");
        std::vector<std::string> merge = {
            "-c", std::string("merge.conflictStyle=") + (sides.diff3 ? "diff3" : "merge"), "merge", "-q",
            "theirs"};
        EXPECT_NE(this->git_result(repository, merge).exit_code, 0)
            << "the merge of " << sides.path << " did not stop";
        return repository;
    }

    struct StageVersion {
        std::string bytes;
        std::string mode;
        friend bool operator==(const StageVersion&, const StageVersion&) = default;
    };

    // A conflict stage of the path as git holds it: its bytes ("git show :N:PATH") and its mode; none
    // when the stage does not exist. Stage 0 is the resolved entry.
    std::optional<StageVersion> stage(const std::string& repository, const std::string& file, int number) {
        const std::string entries = this->git(repository, {"ls-files", "-s", "--", file});
        std::istringstream lines(entries);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string mode, id, stageNumber;
            fields >> mode >> id >> stageNumber;
            if (stageNumber == std::to_string(number))
                return StageVersion{
                    this->git(repository, {"show", ":" + std::to_string(number) + ":" + file}), mode};
        }
        return std::nullopt;
    }

    // The working-tree file as a version: its bytes and the mode git would record for it.
    std::optional<StageVersion> workingTreeFile(const std::string& repository, const std::string& file) {
        const std::filesystem::path location = std::filesystem::path(repository) / file;
        if (!std::filesystem::exists(location))
            return std::nullopt;
        const bool executable = (std::filesystem::status(location).permissions() &
                                 std::filesystem::perms::owner_exec) != std::filesystem::perms::none;
        std::ifstream stream(location, std::ios::binary);
        return StageVersion{std::string(std::istreambuf_iterator<char>(stream), {}),
                            executable ? "100755" : "100644"};
    }

    // What must hold once a side was taken: no stage is left, and the index entry and the working tree
    // are exactly that side (or both gone when the side deleted the file).
    void expectResolvedAs(const std::string& repository, const std::string& file,
                          const std::optional<StageVersion>& side) {
        EXPECT_EQ(this->git(repository, {"ls-files", "-u"}), "");
        EXPECT_EQ(this->stage(repository, file, 0), side);
        EXPECT_EQ(this->workingTreeFile(repository, file), side);
    }

private:
    void put(const std::string& relative, const std::string& file, const std::optional<std::string>& content,
             bool executable) {
        const std::string repository = this->path(relative);
        if (!content) {
            this->git_result(repository, {"rm", "-q", "--ignore-unmatch", "--", file});
            return;
        }
        this->write_file(relative + "/" + file, *content);
        if (executable)
            std::filesystem::permissions(this->path(relative + "/" + file),
                                         std::filesystem::perms::owner_exec,
                                         std::filesystem::perm_options::add);
        this->git(repository, {"add", "--", file});
    }

    void commit(const std::string& repository, const std::string& message) {
        this->git(repository, {"commit", "-q", "--allow-empty", "-m", message});
    }
};

class MergeConflictFixture : public ConflictMaking<OperationTest> {
protected:
    using ConflictMaking<OperationTest>::makeConflict;

    struct SubmoduleConflict {
        std::string parent;
        // The submodule's commits recorded on "main" (left) and on "theirs" (right).
        std::string left;
        std::string right;
    };
    // A submodule "s" in "repo" whose two later commits part ways, recorded differently on each branch of
    // the parent, and the parent's merge stopped on it.
    SubmoduleConflict makeSubmoduleConflict() {
        const std::string sub = init_repository("sub");
        git(sub, {"config", "user.name", "Ada Author"});
        git(sub, {"config", "user.email", "ada@example.com"});
        write_file("sub/f", "1\n");
        git(sub, {"add", "f"});
        git(sub, {"commit", "-q", "-m", "one"});
        git(sub, {"checkout", "-q", "-b", "left"});
        write_file("sub/f", "left\n");
        git(sub, {"commit", "-q", "-am", "left"});
        const std::string left = git(sub, {"rev-parse", "HEAD"}).substr(0, 40);
        git(sub, {"checkout", "-q", "-b", "right", "main"});
        write_file("sub/f", "right\n");
        git(sub, {"commit", "-q", "-am", "right"});
        const std::string right = git(sub, {"rev-parse", "HEAD"}).substr(0, 40);
        git(sub, {"checkout", "-q", "main"});

        const std::string parent = init_repository("repo");
        git(parent, {"config", "user.name", "Ada Author"});
        git(parent, {"config", "user.email", "ada@example.com"});
        git(parent, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", path("sub"), "s"});
        git(parent, {"commit", "-q", "-m", "base"});
        git(parent, {"checkout", "-q", "-b", "theirs"});
        git(path("repo/s"), {"checkout", "-q", right});
        git(parent, {"add", "s"});
        git(parent, {"commit", "-q", "-m", "theirs"});
        git(parent, {"checkout", "-q", "main"});
        git(path("repo/s"), {"checkout", "-q", left});
        git(parent, {"add", "s"});
        git(parent, {"commit", "-q", "-m", "ours"});
        EXPECT_NE(git_result(parent, {"merge", "-q", "theirs"}).exit_code, 0);
        return {parent, left, right};
    }

    // The simple form: one repository "repo" with a text conflict.
    void makeConflict(const std::string& path, const std::string& base, const std::string& ours,
                      const std::string& theirs, bool diff3 = false) {
        makeConflict("repo", ConflictSides{path, base, ours, theirs, diff3});
    }

    std::shared_ptr<const GitModule> moduleOf(const std::string& relative = "repo") { return open(relative); }

    MergeConflictText combinedDiff(const std::string& path, const std::string& relative = "repo") {
        const auto gitModule = moduleOf(relative);
        if (!gitModule)
            return {};
        const GitResult<MergeConflictText> text =
            GetMergeConflictDiffGitCommand::execute(*gitModule, qs(path));
        EXPECT_TRUE(text) << (text ? "" : text.error().description().toStdString());
        return text ? *text : MergeConflictText{};
    }
};

} // namespace tarn::test
