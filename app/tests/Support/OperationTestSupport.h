#pragma once

// Fixtures for the commands that change a repository through git. OperationTest gives the test's home an
// identity, so that git can commit on the application's behalf, and opens repositories as the application
// opens them; IndexOperationTest adds a scratch repository and the readings that check it against git.

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "GitRunSupport.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"

namespace tarn::test {

using Files = std::vector<std::shared_ptr<const ChangedFile>>;

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class OperationTest : public GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        write_file("home/.gitconfig", "[user]\n\tname = Ada Author\n\temail = ada@example.com\n");
    }

    std::shared_ptr<const GitModule> open(const std::string& relative = "repo") {
        auto opened = OpenRepositoryGitCommand::execute(qpath(relative));
        EXPECT_TRUE(opened.has_value()) << opened.error().description().toStdString();
        return opened ? *opened : nullptr;
    }

    // Everything that the trial runs must leave alone.
    std::string snapshot(const std::string& repo) {
        return git(repo, {"status", "--porcelain=v2", "--branch", "--untracked-files=all"}) +
               git(repo, {"for-each-ref", "--format=%(refname) %(objectname)"}) +
               git(repo, {"rev-parse", "HEAD"}) + git(repo, {"ls-files", "--stage"});
    }

    static std::string trimmed(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }
};

// A scratch repository "repo" made for each test, for the commands that change its index and working
// tree, with the readings that check them against git itself: the porcelain v2 status, the staged diff and
// the last message.
class IndexOperationTest : public OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        repository_ = init_repository();
        // The commands' own git runs take the identity from the repository.
        git(repository_, {"config", "user.name", "Ada Author"});
        git(repository_, {"config", "user.email", "ada@example.com"});
    }

    const std::string& repository() const { return repository_; }
    std::string inRepository(const std::string& relative) const { return "repo/" + relative; }

    std::shared_ptr<const GitModule> module() const {
        GitResult<std::shared_ptr<const GitModule>> opened =
            OpenRepositoryGitCommand::execute(qs(repository_));
        EXPECT_TRUE(opened.has_value());
        return opened ? *opened : nullptr;
    }

    // Path to the two status letters of git's porcelain v2 records ("?" and "!" for untracked and ignored
    // paths); a rename or copy also maps its original path to "<-" and the new path.
    std::map<std::string, std::string> status() {
        const std::string output =
            git(repository_, {"status", "--porcelain=v2", "-z", "--untracked-files=all"});
        std::map<std::string, std::string> codes;
        std::vector<std::string> records;
        std::string record;
        std::istringstream stream(output);
        while (std::getline(stream, record, '\0'))
            records.push_back(record);
        for (size_t i = 0; i < records.size(); ++i) {
            const std::string& line = records[i];
            if (line.empty())
                continue;
            const char kind = line[0];
            if (kind == '?' || kind == '!') {
                codes[line.substr(2)] = std::string(1, kind);
                continue;
            }
            const int fields = kind == '1' ? 8 : kind == '2' ? 9 : 10;
            size_t position = 0;
            for (int field = 0; field < fields && position != std::string::npos; ++field)
                position = line.find(' ', position + 1);
            const std::string path =
                position == std::string::npos ? std::string() : line.substr(position + 1);
            codes[path] = line.substr(2, 2);
            if (kind == '2' && i + 1 < records.size())
                codes[records[++i]] = "<- " + path;
        }
        return codes;
    }

    std::string stagedDiff() { return git(repository_, {"diff", "--cached"}); }
    std::string stagedNames() { return git(repository_, {"diff", "--cached", "--name-status", "-z"}); }
    std::string lastMessage() { return git(repository_, {"log", "-1", "--format=%B"}); }

    // The lists that the status reader gives, as the commit view holds them.
    GetChangedFilesGitCommand::Collection changes() {
        const auto read = GetChangedFilesGitCommand().readWithGit(*module(), {}, false, false, nullptr);
        EXPECT_TRUE(read.has_value());
        return read ? *read : nullptr;
    }

    static std::shared_ptr<const ChangedFile> file(const std::string& path, ChangedFile::Status index,
                                                   ChangedFile::Status worktree,
                                                   std::optional<QString> oldPath = std::nullopt) {
        return std::make_shared<const ChangedFile>(std::move(oldPath), qs(path), index, worktree, false);
    }

private:
    std::string repository_;
};

} // namespace tarn::test
