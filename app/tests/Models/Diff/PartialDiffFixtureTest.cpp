// Partial diffs against git: random choices of lines (from a fixed seed) are staged, unstaged and
// discarded by git's apply command, and the index or working tree afterwards holds what a simple model of
// the files says: the chosen changes and nothing else.

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiffModelSupport.h"
#include "GitFixture.h"
#include "Models/Diff/PartialDiff.h"
#include "Models/Diff/UnifiedDiffExport.h"

namespace {

using namespace tarn::test;
using Kind = PartialDiffKind;

struct FileCase {
    std::string name;
    // Absent: the file is new.
    std::optional<std::string> head;
    // Absent: the file is deleted.
    std::optional<std::string> worktree;
    bool executable = false;
    // No line text repeats, so the changed lines that git reports can be matched to the chosen ones.
    bool uniqueLines = true;
};

std::string numbered(const std::string& prefix, int first, int last, const std::string& end = "\n") {
    std::string text;
    for (int line = first; line <= last; ++line)
        text += prefix + " " + std::to_string(line) + end;
    return text;
}

// Blocks of the same lines: every hunk's context repeats in every block. The working tree adds lines at
// the top and the same line in two blocks, so that a hunk of the second block that looked for its lines
// where the index has them would find the first block's first.
std::string repeated(bool changed) {
    std::string text = changed ? numbered("// header", 1, 12) : "";
    for (int block = 0; block < 9; ++block) {
        text += "{\n    int value = 0;\n    step();\n    step();\n    step();\n";
        text += changed && block == 7 ? "    return 1;\n" : "    return value;\n";
        if (changed && (block == 3 || block == 5))
            text += "    log();\n";
        text += "}\n\n";
    }
    return text;
}

const std::vector<FileCase>& fileCases() {
    static const std::vector<FileCase> cases{
        {"plain.txt", numbered("line", 1, 40),
         numbered("line", 1, 4) + "changed 5\nchanged 6\n" + numbered("line", 7, 15) +
             "inserted a\ninserted b\n" + numbered("line", 16, 24) + numbered("line", 28, 37) +
             "changed 38\n"},
        {"repeated.c", repeated(false), repeated(true), false, false},
        {"crlf.txt", numbered("line", 1, 12, "\r\n"),
         numbered("line", 1, 3, "\r\n") + "changed 4\r\n" + numbered("line", 5, 10, "\r\n") + "added\r\n" +
             numbered("line", 11, 12, "\r\n")},
        {"newline-both.txt", numbered("line", 1, 6) + "last", numbered("line", 1, 5) + "changed 6\nlast!"},
        {"newline-lost.txt", numbered("line", 1, 8),
         numbered("line", 1, 2) + "changed 3\n" + numbered("line", 4, 7) + "line 8"},
        {"newline-gained.txt", numbered("line", 1, 5) + "line 6", numbered("line", 1, 6) + "added 7\n"},
        {"unchanged-last.txt", numbered("line", 1, 9) + "line 10",
         numbered("line", 1, 3) + "changed 4\n" + numbered("line", 5, 9) + "line 10"},
        {"new.sh", std::nullopt, "#!/bin/sh\n" + numbered("echo", 1, 11), true},
        {"gone.sh", "#!/bin/sh\n" + numbered("echo", 1, 9), std::nullopt, true},
    };
    return cases;
}

QString withoutLineFeed(QString line) {
    if (line.endsWith('\n'))
        line.chop(1);
    return line;
}

// The model: the lines of the side a partial diff is applied to, with each hunk's lines replaced by what
// the chosen lines leave there. Staging keeps unchosen deletions in place and puts the chosen additions
// after the group's last chosen deletion; unstaging and discarding keep the chosen deletions followed by
// the unchosen additions. A line without a line break that is no longer last gets one.
QStringList expectedLines(const Diff& diff, const std::set<int64_t>& chosen, Kind kind,
                          const QStringList& base) {
    const QStringList& lines = diff.lines();
    QStringList result;
    int64_t cursor = 0;
    for (const Chunk& chunk : diff.chunks()) {
        const int64_t start = kind == Kind::stage ? chunk.fromStart() : chunk.toStart();
        const int64_t length = kind == Kind::stage ? chunk.fromLength() : chunk.toLength();
        const int64_t first = start == 0 ? 0 : start - 1;
        for (; cursor < first; ++cursor)
            result.push_back(base[cursor]);
        cursor = first + length;
        for (const SubChunk& group : chunk.subChunks()) {
            const auto take = [&](const IndexRange& range, auto keep) {
                for (int64_t index = range.lowerBound; index < range.upperBound; ++index) {
                    if (keep(index))
                        result.push_back(lines[index]);
                }
            };
            const auto always = [](int64_t) { return true; };
            const auto isChosen = [&](int64_t index) { return chosen.contains(index); };
            const auto notChosen = [&](int64_t index) { return !chosen.contains(index); };
            take(group.preContext(), always);
            if (kind == Kind::stage) {
                std::optional<int64_t> lastChosen;
                for (int64_t index = group.deleted().lowerBound; index < group.deleted().upperBound;
                     ++index) {
                    if (chosen.contains(index))
                        lastChosen = index;
                }
                take(group.deleted(),
                     [&](int64_t index) { return notChosen(index) && (!lastChosen || index < *lastChosen); });
                take(group.added(), isChosen);
                take(group.deleted(),
                     [&](int64_t index) { return notChosen(index) && lastChosen && index > *lastChosen; });
            } else {
                take(group.deleted(), isChosen);
                take(group.added(), notChosen);
            }
            take(group.postContext(), always);
        }
    }
    for (; cursor < base.size(); ++cursor)
        result.push_back(base[cursor]);
    for (qsizetype index = 0; index + 1 < result.size(); ++index) {
        if (!result[index].endsWith('\n'))
            result[index] += '\n';
    }
    return result;
}

class PartialDiffFixtureTest : public GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repository_ = init_repository();
        for (const FileCase& file : fileCases()) {
            if (file.head)
                put(file, *file.head);
        }
        git(repository_, {"add", "-A"});
        git(repository_, {"commit", "-q", "-m", "head"});
    }

    void put(const FileCase& file, const std::string& content) {
        write_file("repo/" + file.name, content);
        std::filesystem::permissions(path("repo/" + file.name), file.executable
                                                                    ? std::filesystem::perms(0755)
                                                                    : std::filesystem::perms(0644));
    }

    // HEAD in the index and the working tree, then the file's working-tree version, staged when asked.
    void prepare(const FileCase& file, bool staged) {
        git(repository_, {"reset", "-q", "--hard", "HEAD"});
        git(repository_, {"clean", "-q", "-f", "-d"});
        if (file.worktree)
            put(file, *file.worktree);
        else
            std::filesystem::remove(path("repo/" + file.name));
        if (staged)
            git(repository_, {"add", "-A", "--", file.name});
    }

    std::shared_ptr<const Diff> shownDiff(const FileCase& file, bool staged) {
        std::vector<std::string> arguments = gitDiffArguments();
        if (staged)
            arguments.push_back("--cached");
        arguments.push_back("--");
        // An untracked file is compared with nothing, as the working-tree reader does.
        if (!file.head && !staged)
            arguments.push_back("/dev/null");
        arguments.push_back(file.name);
        const ProcessOutput output = git_result(repository_, arguments);
        EXPECT_LE(output.exit_code, 1) << output.err;
        return parsedDiff(output.out);
    }

    // The file in the index: its mode and content, or none.
    std::optional<std::pair<std::string, QString>> indexEntry(const std::string& name) {
        const std::string entry = git(repository_, {"ls-files", "-s", "--", name});
        if (entry.empty())
            return std::nullopt;
        return std::make_pair(entry.substr(0, 6), decoded(git(repository_, {"show", ":" + name})));
    }

    std::optional<std::pair<std::string, QString>> worktreeEntry(const std::string& name) {
        struct stat info {};
        if (::stat(path("repo/" + name).c_str(), &info) != 0)
            return std::nullopt;
        return std::make_pair(std::string((info.st_mode & 0100) ? "100755" : "100644"),
                              decoded(read_file("repo/" + name)));
    }

    ProcessOutput apply(const QByteArray& patch, const std::vector<std::string>& options) {
        write_file("partial.patch", patch.toStdString());
        std::vector<std::string> arguments{"apply"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(path("partial.patch"));
        return git_result(repository_, arguments);
    }

    std::string repository_;
};

// The changed lines of a diff, without line feeds, with a deletion and an addition of the same text (a
// line that only gained or lost its line break) left out.
std::pair<std::multiset<QString>, std::multiset<QString>> changedTexts(const std::vector<QString>& deleted,
                                                                       const std::vector<QString>& added) {
    std::multiset<QString> deletions, additions;
    for (const QString& line : deleted)
        deletions.insert(withoutLineFeed(line));
    for (const QString& line : added) {
        const QString text = withoutLineFeed(line);
        if (const auto same = deletions.find(text); same != deletions.end())
            deletions.erase(same);
        else
            additions.insert(text);
    }
    return {deletions, additions};
}

TEST_F(PartialDiffFixtureTest, ChosenLinesAreStagedUnstagedAndDiscardedExactly) {
    std::mt19937 random(20240611);
    const std::vector<double> shares{0.2, 0.5, 0.8, 1.0};
    int applied = 0;
    for (const FileCase& file : fileCases()) {
        for (const Kind kind : {Kind::stage, Kind::unstage, Kind::discard}) {
            const bool staged = kind == Kind::unstage;
            for (const double share : shares) {
                prepare(file, staged);
                const auto diff = shownDiff(file, staged);
                ASSERT_TRUE(diff) << file.name;
                std::set<int64_t> chosen;
                std::bernoulli_distribution pick(share);
                for (int64_t index = 0; index < diff->lines().size(); ++index) {
                    if (pick(random))
                        chosen.insert(index);
                }
                const std::vector<int64_t> selection(chosen.begin(), chosen.end());
                const std::string trial = file.name + " kind " + std::to_string(static_cast<int>(kind)) +
                                          " share " + std::to_string(share);

                std::vector<QString> chosenDeleted, chosenAdded;
                for (const Chunk& chunk : diff->chunks()) {
                    for (const SubChunk& group : chunk.subChunks()) {
                        for (int64_t index = group.deleted().lowerBound; index < group.deleted().upperBound;
                             ++index)
                            if (chosen.contains(index))
                                chosenDeleted.push_back(diff->lines()[index]);
                        for (int64_t index = group.added().lowerBound; index < group.added().upperBound;
                             ++index)
                            if (chosen.contains(index))
                                chosenAdded.push_back(diff->lines()[index]);
                    }
                }
                const auto cut = partialDiff(*diff, selection, kind);
                if (chosenDeleted.empty() && chosenAdded.empty()) {
                    EXPECT_EQ(cut, nullptr) << trial;
                    continue;
                }
                ASSERT_TRUE(cut) << trial;
                const std::optional<QByteArray> patch = unifiedDiffData(*cut);
                ASSERT_TRUE(patch) << trial;

                // The side the patch goes onto, before it does.
                const std::optional<std::pair<std::string, QString>> before =
                    kind == Kind::discard ? worktreeEntry(file.name) : indexEntry(file.name);
                const QStringList base = before ? linesKeepingEnds(before->second) : QStringList();
                const QStringList expected = expectedLines(*diff, chosen, kind, base);

                std::vector<std::string> options;
                if (kind != Kind::discard)
                    options.push_back("--cached");
                if (kind == Kind::unstage)
                    options.push_back("--reverse");
                const ProcessOutput result = apply(*patch, options);
                ASSERT_EQ(result.exit_code, 0) << trial << "\n" << result.err << "\n" << patch->toStdString();
                ++applied;

                const auto after = kind == Kind::discard ? worktreeEntry(file.name) : indexEntry(file.name);
                // A deletion that is staged whole leaves no file; everything else leaves one.
                const bool gone = kind == Kind::stage && !file.worktree &&
                                  chosenDeleted.size() == static_cast<size_t>(diff->lines().size());
                ASSERT_EQ(after.has_value(), !gone) << trial;
                if (gone)
                    continue;
                EXPECT_EQ(after->second.toStdString(), expected.join(QString()).toStdString())
                    << trial << "\n"
                    << patch->toStdString();
                EXPECT_EQ(after->first, file.executable ? "100755" : "100644") << trial;

                if (kind == Kind::stage && file.uniqueLines) {
                    // What git now reports as staged is exactly the chosen change.
                    std::vector<std::string> arguments = gitDiffArguments();
                    arguments.push_back("--cached");
                    const auto staged = parsedDiff(git(repository_, arguments));
                    std::vector<QString> deleted, added;
                    for (const Chunk& chunk : staged->chunks()) {
                        for (const SubChunk& group : chunk.subChunks()) {
                            for (int64_t index = group.deleted().lowerBound;
                                 index < group.deleted().upperBound; ++index)
                                deleted.push_back(staged->lines()[index]);
                            for (int64_t index = group.added().lowerBound; index < group.added().upperBound;
                                 ++index)
                                added.push_back(staged->lines()[index]);
                        }
                    }
                    EXPECT_EQ(changedTexts(deleted, added), changedTexts(chosenDeleted, chosenAdded))
                        << trial;
                }
            }
        }
    }
    // Most choices hold a change: the table is not vacuous.
    EXPECT_GT(applied, static_cast<int>(fileCases().size() * 3 * 2));
}

TEST_F(PartialDiffFixtureTest, WholeDiffsApplyAsGitWroteThem) {
    for (const FileCase& file : fileCases()) {
        for (const bool staged : {false, true}) {
            prepare(file, staged);
            const auto diff = shownDiff(file, staged);
            ASSERT_TRUE(diff) << file.name;
            const std::optional<QByteArray> patch = unifiedDiffData(*diff);
            ASSERT_TRUE(patch);
            // The shown diff goes from the index to the working tree, or from HEAD to the index.
            std::vector<std::string> options{"--check", "--cached"};
            if (staged)
                options.push_back("--reverse");
            const ProcessOutput forward = apply(*patch, options);
            EXPECT_EQ(forward.exit_code, 0) << file.name << "\n" << forward.err << patch->toStdString();
            if (!staged) {
                const ProcessOutput backward = apply(*patch, {"--check", "--reverse"});
                EXPECT_EQ(backward.exit_code, 0) << file.name << "\n" << backward.err << patch->toStdString();
            }
        }
    }
}

TEST_F(PartialDiffFixtureTest, ADiscardLandsOnItsOwnLinesAmongRepeatedOnes) {
    const FileCase& file = fileCases()[1];
    prepare(file, false);
    const auto diff = shownDiff(file, false);
    ASSERT_TRUE(diff);
    // The last added "log();" stands below a long insertion; its context repeats in every block.
    int64_t lastLog = -1;
    for (const Chunk& chunk : diff->chunks()) {
        for (const SubChunk& group : chunk.subChunks()) {
            for (int64_t index = group.added().lowerBound; index < group.added().upperBound; ++index)
                if (diff->lines()[index].contains("log();"))
                    lastLog = index;
        }
    }
    ASSERT_GE(lastLog, 0);
    const auto before = worktreeEntry(file.name);
    const auto cut = partialDiff(*diff, std::vector<int64_t>{lastLog}, Kind::discard);
    ASSERT_TRUE(cut);
    ASSERT_EQ(apply(*unifiedDiffData(*cut), {}).exit_code, 0);
    const QStringList expected =
        expectedLines(*diff, std::set<int64_t>{lastLog}, Kind::discard, linesKeepingEnds(before->second));
    EXPECT_EQ(worktreeEntry(file.name)->second, expected.join(QString()));
    // Only the last one went.
    EXPECT_EQ(worktreeEntry(file.name)->second.count("log();"), 1);
    EXPECT_EQ(worktreeEntry(file.name)->second.indexOf("log();"), before->second.indexOf("log();"));
}

} // namespace
