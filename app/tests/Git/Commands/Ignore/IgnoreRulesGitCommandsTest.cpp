/*
 * Exercises writing ignore rules to a repository's ".gitignore", taking tracked files out of the
 * index and listing tracked files by ignore pattern. The tests build a throwaway repository
 * through the fixture, open it as a module and hand that, or its path, to the command under test.
 * Results are then judged from outside the command: by what `git ls-files` prints, by the bytes in
 * ".gitignore" and by the files still on disk. Untracking must change the index alone, so several
 * tests check both sides.
 */
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QCoreApplication>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Controllers/Sheets/Ignore/GitignoreTemplates.h"
#include "Git/Commands/Ignore/AddGitignorePatternGitCommand.h"
#include "Git/Commands/Ignore/IgnoreFilesGitCommand.h"
#include "Git/Commands/Ignore/UntrackFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/ListFilesGitCommand.h"
#include "OperationTestSupport.h"

namespace {

using IgnoreRulesGitCommandsTest = tarn::test::OperationTest;

TEST_F(IgnoreRulesGitCommandsTest, PatternsAreAppendedOnTheirOwnLine) {
    const std::string repo = init_repository();
    const auto gitModule = open();
    struct Case {
        // nullopt means that no ".gitignore" exists, which is a different start from an existing
        // but empty file.
        std::optional<std::string> before;
        std::string expected;
    };
    // An unfinished last line is ended first: "build/" becomes "build/\n" before "*.log\n"
    // follows. A file ending in "\r\n" gets one more "\n", so a blank line stands before the
    // pattern there.
    const Case cases[] = {
        {std::nullopt, "*.log\n"},
        {"", "*.log\n"},
        {"build/", "build/\n*.log\n"},
        {"build/\n", "build/\n*.log\n"},
        {"build/\r\n", "build/\r\n\n*.log\n"},
    };
    for (const Case& c : cases) {
        // Removing a path that does not exist is no error, so this also works in the first round.
        // Without it the nullopt case would depend on being listed first.
        std::filesystem::remove(path("repo/.gitignore"));
        if (c.before)
            write_file("repo/.gitignore", *c.before);
        ASSERT_TRUE(AddGitignorePatternGitCommand::execute(*gitModule, "*.log").has_value());
        EXPECT_EQ(read_file("repo/.gitignore"), c.expected) << c.before.value_or("(no file)");
    }
}

// A ".gitignore" that is a link (git itself does not read one in the working tree) or a FIFO is refused
// by both writers, and nothing is read through it or written: a committed link to a file of the user's
// must not copy that file into the repository.
TEST_F(IgnoreRulesGitCommandsTest, AGitignoreThatIsNotARegularFileIsNeitherReadNorReplaced) {
    const std::string repo = init_repository();
    const auto gitModule = open();
    write_file("secret", "private key\n");
    const std::string gitignore = path("repo/.gitignore");
    const struct {
        const char* name;
        // The ASSERT_EQ in the FIFO entry returns without a value, so the function must return
        // void. A failure there leaves only the lambda; the test itself runs on.
        std::function<void()> make;
    } entries[] = {
        {"link to a file outside", [&] { std::filesystem::create_symlink(path("secret"), gitignore); }},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(gitignore.c_str(), 0600), 0); }},
    };
    const struct {
        const char* name;
        std::function<bool()> add;
    } writers[] = {
        {"pattern", [&] { return AddGitignorePatternGitCommand::execute(*gitModule, "*.log").has_value(); }},
        {"templates",
         [&] {
             // The templates writer takes the working directory's path instead of the module, so
             // it is a second, separate way to the same file.
             return GitignoreTemplates::write(gitModule->path(), QStringLiteral("*.tmp\n"), false)
                 .has_value();
         }},
    };
    for (const auto& entry : entries)
        for (const auto& writer : writers) {
            // This deletes a link itself and not its target, so "secret" survives from one round
            // to the next.
            std::filesystem::remove(gitignore);
            entry.make();
            // symlink_status does not follow links. Plain status would report the type of "secret"
            // and miss a link that was replaced by a regular file.
            const auto type = std::filesystem::symlink_status(gitignore).type();
            EXPECT_FALSE(writer.add()) << entry.name << ", " << writer.name;
            EXPECT_EQ(std::filesystem::symlink_status(gitignore).type(), type)
                << entry.name << ", " << writer.name;
            // Catches a writer that leaves the link in place but appends through it.
            EXPECT_EQ(read_file("secret"), "private key\n");
        }
    // A regular file is extended as ever.
    std::filesystem::remove(gitignore);
    write_file("repo/.gitignore", "build/\n");
    ASSERT_TRUE(GitignoreTemplates::write(gitModule->path(), QStringLiteral("*.tmp\n"), false).has_value());
    // The templates writer puts a blank line between the old rules and its own text: "build/\n",
    // then "\n", then "*.tmp\n". The pattern command adds no such line after a finished one.
    EXPECT_EQ(read_file("repo/.gitignore"), "build/\n\n*.tmp\n");
}

TEST_F(IgnoreRulesGitCommandsTest, UntrackingKeepsFilesAndMatchesPathsLiterally) {
    const std::string repo = init_repository();
    commit_file(repo, "*.txt", "star\n", "a file named like a pattern");
    commit_file(repo, "b.txt", "b\n", "another");
    const auto gitModule = open();

    // An empty list is a success that does nothing; the listing below still has "b.txt" after it.
    ASSERT_TRUE(UntrackFilesGitCommand::execute(*gitModule, {}).has_value());
    ASSERT_TRUE(UntrackFilesGitCommand::execute(*gitModule, {"*.txt"}).has_value());
    // Read as a glob, "*.txt" would have matched "b.txt" too. That "b.txt" is still tracked shows
    // that the path was taken literally.
    EXPECT_EQ(git(repo, {"ls-files"}), "b.txt\n");
    EXPECT_EQ(read_file("repo/*.txt"), "star\n");

    // A path that git does not track makes the command fail instead of being skipped.
    const auto missing = UntrackFilesGitCommand::execute(*gitModule, {"nowhere.txt"});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind(), ResultError::Kind::gitUnknownError);
}

TEST_F(IgnoreRulesGitCommandsTest, ManyPathsRunInBatches) {
    const std::string repo = init_repository();
    QStringList paths;
    // The number matters: 3001 paths must need exactly two git calls, as counted below. Changing
    // the batch size may mean changing this count as well.
    for (int i = 0; i < 3001; ++i) {
        const std::string name = "f" + std::to_string(i);
        write_file("repo/" + name, "");
        paths << QString::fromStdString(name);
    }
    git(repo, {"add", "."});
    git(repo, {"commit", "-q", "-m", "many"});
    const auto gitModule = open();
    const auto monitor = JobMonitor::create();

    ASSERT_TRUE(UntrackFilesGitCommand::execute(*gitModule, paths, monitor.get()).has_value());
    // An empty index shows that no path was lost where one batch ends and the next begins.
    EXPECT_EQ(git(repo, {"ls-files"}), "");
    EXPECT_EQ(monitor->output().count("$ git rm --cached --"), 2);
}

TEST_F(IgnoreRulesGitCommandsTest, IgnoringUntracksMatchingTrackedFilesAndAppendsTheText) {
    const std::string repo = init_repository();
    commit_file(repo, "keep.txt", "k\n", "keep");
    commit_file(repo, "debug.log", "d\n", "log");
    commit_file(repo, "out/tool", "t\n", "tool");
    // One match differs from its committed content and another was never added. Neither may make
    // the run fail, and the modified text must still be on disk afterwards.
    write_file("repo/debug.log", "modified\n");
    write_file("repo/new.log", "untracked\n");
    const auto gitModule = open();
    const auto monitor = JobMonitor::create();

    const GitResult<> outcome =
        IgnoreFilesGitCommand::execute(*monitor, gitModule, QStringLiteral("*.log\nout/\n"));
    EXPECT_TRUE(outcome.has_value());
    EXPECT_EQ(git(repo, {"ls-files"}), "keep.txt\n");
    // The given text already ends in a newline and gets one more, hence the blank line at the end.
    EXPECT_EQ(read_file("repo/.gitignore"), "*.log\nout/\n\n");
    EXPECT_EQ(read_file("repo/debug.log"), "modified\n");
    EXPECT_EQ(read_file("repo/out/tool"), "t\n");
}

TEST_F(IgnoreRulesGitCommandsTest, EveryLineIsOnePatternAndEmptyLinesStay) {
    const std::string repo = init_repository();
    commit_file(repo, "a.tmp", "a\n", "a");
    commit_file(repo, "b.bak", "b\n", "b");
    commit_file(repo, "c.txt", "c\n", "c");
    const auto gitModule = open();
    // The empty entry between the two patterns must neither fail nor match anything, or "c.txt"
    // would turn up in the result.
    auto files = ListFilesGitCommand::execute(*gitModule, {"*.tmp", "", "*.bak"}, false);
    ASSERT_TRUE(files.has_value()) << files.error().description().toStdString();
    // Sorted because the comparison is about which files match and not about the order they are
    // listed in.
    files->sort();
    EXPECT_EQ(*files, QStringList({"a.tmp", "b.bak"}));
}

} // namespace
