#include <algorithm>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Git/Commands/Config/GetGitVersionGitCommand.h"
#include "Git/Commands/GitLfs/GetLfsLocksGitCommand.h"
#include "Git/Commands/Log/GetFileLastRevisionGitCommand.h"
#include "Git/Commands/Merge/MergeBaseGitCommand.h"
#include "Git/Commands/Repository/GetCustomCommandsGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/WorkingDirectory/ListFilesGitCommand.h"
#include "GitRunSupport.h"

namespace {

Sha sha(const std::string& text) {
    return *Sha::fromHexString(QString::fromStdString(text).trimmed());
}

class RepositoryQuestionsTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = init_repository();
    }
    std::shared_ptr<const GitModule> module(const std::string& relative = "repo") {
        return *OpenRepositoryGitCommand::execute(qpath(relative));
    }
    std::string repository_;
};

TEST_F(RepositoryQuestionsTest, MergeBase) {
    const Sha base = sha(commit_file(repository_, "a.txt", "1", "base"));
    const Sha ahead = sha(commit_file(repository_, "a.txt", "2", "ahead"));
    git(repository_, {"checkout", "--quiet", "-b", "side", base.hexString().toStdString()});
    const Sha side = sha(commit_file(repository_, "b.txt", "1", "side"));
    const auto gitModule = module();
    EXPECT_EQ(MergeBaseGitCommand::execute(*gitModule, ahead, side), base);
    EXPECT_EQ(MergeBaseGitCommand::execute(*gitModule, base, ahead), base);

    git(repository_, {"checkout", "--quiet", "--orphan", "lonely"});
    const Sha lonely = sha(commit_file(repository_, "c.txt", "1", "unrelated"));
    const auto none = MergeBaseGitCommand::execute(*gitModule, lonely, ahead);
    ASSERT_FALSE(none.has_value());
    EXPECT_TRUE(none.error().is(ResultError::Kind::gitUnknownError));
}

TEST_F(RepositoryQuestionsTest, FileLastRevision) {
    const Sha first = sha(commit_file(repository_, "old.txt", "a\nb\nc\nd\n", "add"));
    commit_file(repository_, "other.txt", "x", "unrelated");
    git(repository_, {"mv", "--", "old.txt", "-n [x].txt"});
    const Sha renamed = sha(commit_file(repository_, "-n [x].txt", "a\nb\nc\nd\ne\n", "rename"));
    const Sha last = sha(commit_file(repository_, "other.txt", "y", "unrelated again"));
    const auto gitModule = module();

    // A name that looks like an option and a pattern is still that one path.
    EXPECT_EQ(GetFileLastRevisionGitCommand::execute(*gitModule, "-n [x].txt", std::nullopt), renamed);
    EXPECT_EQ(GetFileLastRevisionGitCommand::execute(*gitModule, "other.txt", std::nullopt), last);
    EXPECT_EQ(GetFileLastRevisionGitCommand::execute(*gitModule, "old.txt", first), first);
    const auto untouched = GetFileLastRevisionGitCommand::execute(*gitModule, "other.txt", first);
    ASSERT_FALSE(untouched.has_value());
    EXPECT_TRUE(untouched.error().is(ResultError::Kind::notFound));
    const auto badStart = GetFileLastRevisionGitCommand::execute(*gitModule, "other.txt", Sha{1, 2, 3, 4, 5});
    ASSERT_FALSE(badStart.has_value());
    EXPECT_TRUE(badStart.error().is(ResultError::Kind::gitUnknownError));
}

// A merge whose result differs from both sides is the file's last change: blame must show the merged
// text, not the newer side's.
TEST_F(RepositoryQuestionsTest, FileLastRevisionIsAMergeThatChangedTheFile) {
    commit_file(repository_, "f.txt", "1\n2\n3\n", "base");
    git(repository_, {"checkout", "--quiet", "-b", "side"});
    const Sha side = sha(commit_file(repository_, "f.txt", "1\n2\n3s\n", "side"));
    git(repository_, {"checkout", "--quiet", "main"});
    commit_file(repository_, "f.txt", "1m\n2\n3\n", "main");
    git(repository_, {"merge", "--quiet", "--no-commit", "side"});
    write_file("repo/f.txt", "1m\n2\n3s\n4\n5\n6\n");
    git(repository_, {"add", "f.txt"});
    git(repository_, {"commit", "--quiet", "-m", "merge"});
    const Sha merge = sha(git(repository_, {"rev-parse", "HEAD"}));
    commit_file(repository_, "other.txt", "x", "unrelated");
    const auto gitModule = module();

    EXPECT_EQ(GetFileLastRevisionGitCommand::execute(*gitModule, "f.txt", std::nullopt), merge);
    EXPECT_EQ(GetFileLastRevisionGitCommand::execute(*gitModule, "f.txt", side), side);
}

TEST_F(RepositoryQuestionsTest, GitVersion) {
    const struct {
        const char* output;
        const char* version;
    } cases[] = {
        {"git version 2.39.5\n", "2.39.5"},
        {"git version 2.39.5 (Apple Git-154)\n", "2.39.5 (Apple Git-154)"},
        {"git version 1 version 2\n", "1"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(GetGitVersionGitCommand::parse(entry.output), QString(entry.version)) << entry.output;

    const std::string expected = git(repository_, {"version"});
    EXPECT_EQ(GetGitVersionGitCommand::execute(GitInstanceType::system()),
              QString::fromStdString(expected).mid(QString("git version").size()).trimmed());

    // A program that prints no "version".
    write_file("fake-git", "#!/bin/sh\necho hello there\n");
    QFile::setPermissions(qpath("fake-git"), QFile::ReadOwner | QFile::ExeOwner);
    tarn::test::LogCapture log;
    const auto unparsed = GetGitVersionGitCommand::execute(GitInstanceType::custom(qpath("fake-git")));
    ASSERT_FALSE(unparsed.has_value());
    EXPECT_TRUE(unparsed.error().is(ResultError::Kind::parseError));
    EXPECT_TRUE(unparsed.error().message().endsWith("hello there\n"));
    EXPECT_EQ(log.linesContaining("Cannot parse git instance version: hello there").size(), 1u);

    const auto missing = GetGitVersionGitCommand::execute(GitInstanceType::custom(qpath("no-such-git")));
    ASSERT_FALSE(missing.has_value());
    EXPECT_FALSE(missing.error().is(ResultError::Kind::parseError));
}

TEST_F(RepositoryQuestionsTest, FilesMatchingIgnorePatterns) {
    for (const char* name : {"tracked.log", "quoted \"name\".log", "caf\xc3\xa9.log", "keep.txt"})
        write_file(std::string("repo/") + name, "a\n");
    git(repository_, {"add", "."});
    git(repository_, {"commit", "--quiet", "-m", "base"});
    write_file("repo/tracked.log", "modified\n");
    write_file("repo/untracked.log", "new\n");
    const auto gitModule = module();

    auto tracked = *ListFilesGitCommand::execute(*gitModule, {"*.log"}, false);
    std::sort(tracked.begin(), tracked.end());
    // Each once, names exactly as they are.
    EXPECT_EQ(tracked, (QStringList{"caf\u00e9.log", "quoted \"name\".log", "tracked.log"}));
    auto all = *ListFilesGitCommand::execute(*gitModule, {"keep.txt", "untracked.*"}, true);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (QStringList{"keep.txt", "untracked.log"}));
    EXPECT_EQ(*ListFilesGitCommand::execute(*gitModule, {"*.none"}, true), QStringList());
}

TEST_F(RepositoryQuestionsTest, LfsLocks) {
    using Lock = GetLfsLocksGitCommand::LfsLock;
    const struct {
        const char* line;
        std::optional<Lock> lock;
    } cases[] = {
        {"images/a.png  \tJane Doe\tID:1", Lock{"images/a.png", "Jane Doe"}},
        {"b.psd\t  Spaced Owner \tID:2", Lock{"b.psd", "  Spaced Owner "}},
        {"two\tfields", std::nullopt},
        {"four\tfields\tin\tall", std::nullopt},
    };
    for (const auto& entry : cases) {
        tarn::test::LogCapture log;
        EXPECT_EQ(GetLfsLocksGitCommand::parseLfsLock(entry.line), entry.lock) << entry.line;
        EXPECT_EQ(log.linesContaining("Cannot parse lfs lock in '").size(), entry.lock ? 0u : 1u);
    }

    // Without an LFS server git-lfs fails, and so does the command.
    commit_file(repository_, "a.txt", "a", "base");
    const auto failed = GetLfsLocksGitCommand::execute(*module());
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().is(ResultError::Kind::gitUnknownError));
}

TEST_F(RepositoryQuestionsTest, RepositoryCustomCommands) {
    const auto names = [](const std::vector<CustomCommand>& commands) {
        QStringList list;
        for (const CustomCommand& command : commands)
            list.push_back(command.name() + (command.shared() ? " (shared)" : ""));
        return list;
    };
    commit_file(repository_, "a.txt", "a", "base");
    EXPECT_TRUE(GetCustomCommandsGitCommand::execute(*module()).empty());

    write_file(
        "repo/.tarn/custom-commands.json",
        R"([{"version": 2}, {"target": "repository", "name": "Cmd 10", "action": {"type": "url", "url": "u"}},
                   {"target": "ref", "name": "cmd 2", "ui": {"title": "t", "description": "d", "buttons": []}},
                   {"target": "Repository", "name": "skipped", "action": {"type": "url", "url": "u"}},
                   {"target": "file", "name": "no action"}])");
    write_file("repo/.git/tarn/custom-commands.json",
               R"([{"target": "revision", "name": "Local", "action": {"type": "cancel"}}])");
    const std::vector<CustomCommand> both = GetCustomCommandsGitCommand::execute(*module());
    EXPECT_EQ(names(both), (QStringList{"cmd 2 (shared)", "Cmd 10 (shared)", "Local"}));
    EXPECT_EQ(both[0].target(), CustomCommand::Target::reference);
    EXPECT_EQ(both[2].version(), 2);

    // A linked worktree reads its own shared file and the main repository's local one.
    git(repository_, {"worktree", "add", "--quiet", "-b", "other", path("linked")});
    write_file("linked/.tarn/custom-commands.json", "not json");
    tarn::test::LogCapture log;
    EXPECT_EQ(names(GetCustomCommandsGitCommand::execute(*module("linked"))), QStringList{"Local"});
    EXPECT_EQ(log.linesContaining("Cannot load custom commands from '").size(), 1u);
}

} // namespace
