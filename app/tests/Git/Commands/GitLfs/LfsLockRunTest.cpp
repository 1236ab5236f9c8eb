// The Git LFS lock and unlock runs and the lock listing against a stand-in git-lfs that records every run:
// how paths are cut into runs, where "--force" and "--" go, what the monitor says, how git-lfs's words are
// read, and that a run git ends with a failure status is a failure even when it prints nothing.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Git/Commands/GitLfs/GetLfsLocksGitCommand.h"
#include "Git/Commands/GitLfs/LfsLockGitCommand.h"
#include "Git/Commands/GitLfs/LfsLockRun.h"
#include "Git/Commands/GitLfs/LfsUnlockGitCommand.h"
#include "OperationTestSupport.h"
#include "ToolEnvironment.h"

namespace {

namespace fs = std::filesystem;

// The tests share one record file: the git-lfs script adds a line to it for each run, and runs()
// reads it and takes it away. The script has to be in place before a command runs, so SetUp
// installs one that succeeds.
class LfsLockRunTest : public tarn::test::IndexOperationTest {
protected:
    void SetUp() override {
        IndexOperationTest::SetUp();
        gitModule_ = module();
        ASSERT_TRUE(gitModule_);
        tools_ = std::make_unique<tarn::test::ToolEnvironment>(fs::path(root()));
        standIn("exit 0\n");
    }
    void TearDown() override {
        // Released before the base class tears down, the reverse of SetUp, since it was made on
        // the folder that root() gives.
        tools_.reset();
        IndexOperationTest::TearDown();
    }

    // git-lfs records each run as one line of its arguments, then runs body.
    void standIn(const std::string& body) {
        // The braces send the whole group to one append, so "lock -- f0" becomes the line "run
        // lock -- f0" and later runs go below it. Recording comes before body, so a run that body
        // ends with a failure is still counted, and body can count its own line too.
        tools_->onPath("git-lfs",
                       "{ printf run; for a in \"$@\"; do printf ' %s' \"$a\"; done; echo; } >> '" +
                           path("lfs.record") + "'\n" + body);
    }
    // Reading empties the record, so each call gives only the runs since the call before it.
    // Without a record file the loop reads nothing and the result is empty. Words are split at
    // blanks, so one argument "b c" comes back as two words.
    std::vector<std::vector<std::string>> runs() {
        std::vector<std::vector<std::string>> result;
        std::ifstream in(path("lfs.record"));
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> words;
            std::istringstream split(line);
            for (std::string word; split >> word;)
                words.push_back(word);
            // The leading "run" is dropped. It makes sure that each line has a first word, even
            // for a run without arguments, so begin() + 1 stays within the vector.
            result.push_back(std::vector<std::string>(words.begin() + 1, words.end()));
        }
        fs::remove(path("lfs.record"));
        return result;
    }
    // Gives "f0" to "f" followed by count - 1. The numbers let a test see from the first and last
    // name of a run that no path was lost or repeated at a cut.
    static QStringList manyPaths(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << QStringLiteral("f%1").arg(i);
        return paths;
    }
    std::shared_ptr<const GitModule> gitModule_;
    std::unique_ptr<tarn::test::ToolEnvironment> tools_;
};

TEST_F(LfsLockRunTest, PathsGoInRunsOfAtMost4000AfterTheSeparator) {
    // The counts lie on both sides of the limit: 4000 still fits one run, 4001 needs a second one
    // for a single path. The closing text names the path when there is just one and otherwise
    // gives the total over all runs, not the size of the last.
    const struct {
        int count;
        std::vector<size_t> runSizes;
        QString closing;
    } cases[] = {
        {1, {1}, "locked 'f0'"},
        {4000, {4000}, "locked 4000"},
        {4001, {4000, 1}, "locked 4001"},
    };
    for (const auto& item : cases) {
        const QStringList paths = manyPaths(item.count);
        JobMonitor monitor;
        ASSERT_TRUE(LfsLockGitCommand::execute(*gitModule_, paths, monitor)) << item.count;
        EXPECT_EQ(monitor.state(), JobMonitorState::succeeded);
        EXPECT_EQ(monitor.progressMessage(), item.closing);
        const auto recorded = runs();
        ASSERT_EQ(recorded.size(), item.runSizes.size()) << item.count;
        size_t next = 0;
        for (size_t run = 0; run < recorded.size(); ++run) {
            // The 2 stands for "lock" and "--", which each run repeats. For 4001 paths the second
            // run has three words: "lock", "--" and "f4000".
            ASSERT_EQ(recorded[run].size(), item.runSizes[run] + 2);
            EXPECT_EQ(recorded[run][0], "lock");
            EXPECT_EQ(recorded[run][1], "--");
            EXPECT_EQ(recorded[run][2], "f" + std::to_string(next));
            // Moves to the first path of the following run. With 4001 paths it goes from 0 to
            // 4000, so the first run must end with "f3999" and the second must start and end with
            // "f4000".
            next += item.runSizes[run];
            EXPECT_EQ(recorded[run].back(), "f" + std::to_string(next - 1));
        }
    }
    // The texts before each run: the batches of 4,001 paths say 4000 and 1, both as files.
    const std::vector<QStringList> batches = LfsLockRun::batches(manyPaths(4001));
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(LfsLockRun::batchMessage(QStringLiteral("lock"), batches[0], false), "locking 4000 files");
    // The last argument chooses the wording, not the size of the batch: a batch of one path out of
    // many is still counted, while true puts the path's name in quotes.
    EXPECT_EQ(LfsLockRun::batchMessage(QStringLiteral("lock"), batches[1], false), "locking 1 files");
    EXPECT_EQ(LfsLockRun::batchMessage(QStringLiteral("unlock"), {QStringLiteral("a b")}, true),
              "unlocking 'a b'");
    EXPECT_EQ(LfsLockRun::batches(manyPaths(4000)).size(), 1u);
    EXPECT_TRUE(LfsLockRun::batches({}).empty());

    // No paths: no run and the monitor untouched.
    JobMonitor untouched;
    EXPECT_TRUE(LfsLockGitCommand::execute(*gitModule_, {}, untouched));
    EXPECT_TRUE(runs().empty());
    // No message at all, which differs from an empty one: the command returns success before it
    // touches the monitor.
    EXPECT_FALSE(untouched.progressMessage());
}

TEST_F(LfsLockRunTest, ForceComesBeforeTheSeparatorAndThePaths) {
    JobMonitor monitor;
    // "-a.psd" looks like an option, and only the "--" in front of it makes git-lfs take it as a
    // path.
    ASSERT_TRUE(LfsUnlockGitCommand::execute(gitModule_, {QStringLiteral("-a.psd"), QStringLiteral("b c")},
                                             monitor, true));
    EXPECT_EQ(monitor.progressMessage(), QStringLiteral("unlocked 2"));
    ASSERT_TRUE(LfsUnlockGitCommand::execute(gitModule_, {QStringLiteral("a.psd")}, monitor, false));
    EXPECT_EQ(monitor.progressMessage(), QStringLiteral("unlocked 'a.psd'"));
    // "b" and "c" are the single argument "b c", split by runs(). Both unlocks appear because the
    // record is read only once, after the second.
    EXPECT_EQ(runs(), (std::vector<std::vector<std::string>>{{"unlock", "--force", "--", "-a.psd", "b", "c"},
                                                             {"unlock", "--", "a.psd"}}));
}

TEST_F(LfsLockRunTest, ARunThatFailsWithoutAWordIsAFailure) {
    standIn("exit 1\n");
    JobMonitor lockMonitor;
    const GitResult<> locked =
        LfsLockGitCommand::execute(*gitModule_, {QStringLiteral("a.psd")}, lockMonitor);
    ASSERT_FALSE(locked);
    // With nothing printed there are no words to sort the failure by, so the exit status alone
    // must give the general kind.
    EXPECT_EQ(locked.error().kind(), ResultError::Kind::gitUnknownError);
    EXPECT_EQ(lockMonitor.state(), JobMonitorState::failed);
    EXPECT_EQ(lockMonitor.progressMessage(), QStringLiteral("LFS lock failed"));

    JobMonitor unlockMonitor;
    const GitResult<> unlocked =
        LfsUnlockGitCommand::execute(gitModule_, {QStringLiteral("a.psd")}, unlockMonitor, false);
    ASSERT_FALSE(unlocked);
    EXPECT_EQ(unlocked.error().kind(), ResultError::Kind::gitUnknownError);
    EXPECT_EQ(unlockMonitor.progressMessage(), QStringLiteral("LFS unlock failed"));
}

// The script counts the lines of the record, which already holds its own run, so the count is 1, 2
// and 3 over the three runs and only the second one prints and exits with 2.
TEST_F(LfsLockRunTest, AFailingBatchDoesNotStopTheOthers) {
    // The second of three runs fails.
    standIn("n=$(wc -l < '" + path("lfs.record") +
            "')\n[ \"$n\" -eq 2 ] && { echo out2; echo err2 >&2; exit 2; }\n"
            "exit 0\n");
    JobMonitor monitor;
    // 8001 paths are cut into 4000, 4000 and 1. The third run must still happen after the second
    // has failed, and the error must carry the output of the failing run.
    const GitResult<> locked = LfsLockGitCommand::execute(*gitModule_, manyPaths(8001), monitor);
    EXPECT_EQ(runs().size(), 3u);
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error().stdOut(), QStringLiteral("out2\n"));
    EXPECT_EQ(locked.error().stdErr(), QStringLiteral("err2\n"));
}

TEST_F(LfsLockRunTest, PathsLockedBySomebodyElseAreReadFromGitLfsWords) {
    // The first line names no lock and must not become a path. In the second the path has a blank,
    // so it must be taken as everything before " is locked by ", not as the first word.
    standIn(
        "printf 'Locking failed\\na b.psd is locked by Ann Smith\\nc.psd is locked by bob\\n' >&2\nexit 2\n");
    JobMonitor monitor;
    const GitResult<> unlocked = LfsUnlockGitCommand::execute(
        gitModule_, {QStringLiteral("a b.psd"), QStringLiteral("c.psd")}, monitor, false);
    ASSERT_FALSE(unlocked);
    EXPECT_EQ(unlocked.error().kind(), ResultError::Kind::lfsFileIsLocked);
    EXPECT_EQ(unlocked.error().paths(), (QStringList{QStringLiteral("a b.psd"), QStringLiteral("c.psd")}));
    // The error holds the very module that was passed in as a shared pointer, so whoever handles
    // the error can go on working with that repository.
    EXPECT_EQ(unlocked.error().gitModule(), gitModule_);
    EXPECT_EQ(monitor.progressMessage(), QStringLiteral("LFS unlock failed"));

    // "x is locked by" has no owner after it and so does not count as a lock line.
    EXPECT_EQ(LfsUnlockGitCommand::lockedPaths(QStringLiteral("no lock here\nx is locked by\n")),
              QStringList{});
}

TEST_F(LfsLockRunTest, TheLockListingReadsPathAndOwnerOfEachLine) {
    // Path, owner and id are parted by tabs. The blank after "sub/b c.psd" must be cut off while
    // the one inside stays, and a line without tabs is skipped. "a.psd" comes twice, and the later
    // owner replaces the earlier one, so four lines give two entries.
    standIn("printf 'a.psd\\tAnn Smith\\tID:1\\nsub/b c.psd \\tbob\\tID:2\\nnot a lock "
            "line\\na.psd\\tCarl\\tID:3\\n'\n");
    const GitResult<std::map<QString, QString>> locks = GetLfsLocksGitCommand::execute(*gitModule_);
    ASSERT_TRUE(locks) << locks.error().description().toStdString();
    EXPECT_EQ(*locks, (std::map<QString, QString>{{QStringLiteral("a.psd"), QStringLiteral("Carl")},
                                                  {QStringLiteral("sub/b c.psd"), QStringLiteral("bob")}}));
    EXPECT_EQ(runs(), (std::vector<std::vector<std::string>>{{"locks"}}));

    // A failed listing must be an error: an empty map would read as "nothing is locked".
    standIn("exit 1\n");
    EXPECT_FALSE(GetLfsLocksGitCommand::execute(*gitModule_));
}

} // namespace
