// The pull operations over a clone of a bare remote: the pull with its autostash and the fast-forward of a
// branch, checked with git afterwards.

#include <gtest/gtest.h>

#include "Git/Commands/Operations/PullOperations.h"
#include "Models/RepositoryRemotes.h"
#include "RemoteSheetTestSupport.h"

namespace {

// The scene is built with plain git commands in the "local" clone first, and openLocal() comes
// after them. origin() and pullOfUpstream() read the remotes and the status through controller_,
// so a request built before openLocal() would not describe the prepared state.
class PullOperationsTest : public tarn::test::RemoteSheetTest {
protected:
    Remote origin() const {
        for (const Remote& item : controller_->repositoryData()->remotes()->items()) {
            if (item.name() == QStringLiteral("origin"))
                return item;
        }
        // ADD_FAILURE records the failure without leaving the function, which still has to return
        // a Remote; the one with an empty URL only lets the test run on to its end.
        ADD_FAILURE() << "no origin";
        return Remote(QStringLiteral("origin"), RepositoryUrl(QString()));
    }

    // Git ends its output with a newline, so "main\n" becomes "main" here. Other trailing white
    // space is kept, and empty output stays empty.
    static std::string trimmed(std::string text) {
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // One commit id per entry, newest first, and an empty string without a stash. Comparing ids
    // also notices an entry that was popped and stashed again, which a count would miss.
    std::string stashIds() { return git("local", {"stash", "list", "--format=%H"}); }
    std::string stashSubjects() { return git("local", {"stash", "list", "--format=%gs"}); }
    std::string porcelain() { return git("local", {"status", "--porcelain", "--untracked-files=all"}); }

    // An older stash entry that no pull may touch.
    void stashOlderWork() {
        write_file("local/a.txt", "older\n");
        // The push puts a.txt back to its committed content, so the caller goes on from a clean
        // tracked file and one stash entry.
        git("local", {"stash", "push", "--quiet", "-m", "older work"});
    }

    PullRequest pullOfUpstream(bool rebase, bool stash) const {
        PullRequest request;
        request.gitModule = controller_->gitModule();
        request.remote = origin();
        request.targetBranch = remoteBranch(QStringLiteral("origin/main"));
        request.rebase = rebase;
        request.stashAndReapply = stash;
        // Counts tracked files only: with nothing but a new file in the working tree this is
        // false.
        request.hasLocalChanges = controller_->repositoryStatus()->hasTrackedChanges();
        return request;
    }
};

// A dirty tracked file is stashed, the pull merges or rebases onto the remote's new commit, and the
// autostash comes back: the older entry is untouched and the stash list is what it was.
TEST_F(PullOperationsTest, StashAndReapplyAroundAPullKeepsTheChangeAndTheStashList) {
    struct Case {
        const char* name;
        bool rebase;
    };
    for (const Case& testCase : {Case{"merge", false}, Case{"rebase", true}}) {
        SCOPED_TRACE(testCase.name);
        // Both rounds share one clone. The reset drops the previous round's "Local" commit and its
        // dirty a.txt, so the same commit can be made again.
        git("local", {"reset", "--quiet", "--hard", "origin/main"});
        git("local", {"stash", "clear"});
        // This commit and the one advanceRemote() adds make the branches diverge, so the pull
        // cannot fast-forward and has to merge or rebase.
        const std::string local = commit_file("local", "c.txt", "local\n", "Local");
        stashOlderWork();
        write_file("local/a.txt", "dirty\n");
        const std::string remote = advanceRemote(std::string(testCase.name) + ".txt");
        openLocal();
        // Holds just the older entry's id. Finding the same afterwards means the autostash was
        // popped, and not the older entry in its place.
        const std::string before = stashIds();

        const auto monitor = JobMonitor::create();
        ASSERT_TRUE(PullOperations::runPull(*monitor, pullOfUpstream(testCase.rebase, true)));

        EXPECT_EQ(stashIds(), before);
        EXPECT_EQ(read_file("local/a.txt"), "dirty\n");
        // The option is expected in both cases, as --rebase=false or --rebase=true, so a
        // pull.rebase setting of the user cannot decide the outcome.
        EXPECT_TRUE(monitor->output().contains(QStringLiteral("$ git pull --rebase=") +
                                               (testCase.rebase ? "true" : "false") +
                                               QStringLiteral(" origin --prune\n")))
            << monitor->output().toStdString();
        if (testCase.rebase) {
            // A rebase writes "Local" anew on top of the remote's commit. Its id changes, so it is
            // recognized by its subject, not by the id in local.
            EXPECT_EQ(revParse("local", "HEAD^"), remote);
            EXPECT_EQ(trimmed(git("local", {"log", "-1", "--format=%s"})), "Local");
        } else {
            // A merge keeps the local commit as first parent and takes the fetched one as second.
            EXPECT_EQ(revParse("local", "HEAD^1"), local);
            EXPECT_EQ(revParse("local", "HEAD^2"), remote);
        }
    }
}

TEST_F(PullOperationsTest, APullThatConflictsLeavesTheAutostashListed) {
    // d.txt must be committed first: a stash without untracked files would not take it as a new
    // file. The conflict is in a.txt, which both sides change.
    commit_file("local", "d.txt", "d\n", "Tracked");
    commit_file("local", "a.txt", "local\n", "Local");
    advanceRemote("a.txt");
    write_file("local/d.txt", "dirty\n");
    openLocal();
    const auto monitor = JobMonitor::create();
    const GitResult<> result = PullOperations::runPull(*monitor, pullOfUpstream(false, true));
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().is(ResultError::Kind::canceled));
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("Pull failed"));
    const std::string subjects = stashSubjects();
    // Only the start of the autostash's message is compared, since more text follows it.
    EXPECT_NE(subjects.find("Tarn autostash "), std::string::npos) << subjects;
}

// The stash finds nothing to save (only a new file), so nothing is popped: the older entry stays listed.
TEST_F(PullOperationsTest, NothingToStashMeansNothingIsPopped) {
    stashOlderWork();
    write_file("local/new.txt", "new\n");
    const std::string remote = advanceRemote("b.txt");
    openLocal();
    const std::string before = stashIds();
    PullRequest request = pullOfUpstream(false, true);
    // Set by hand, because the snapshot sees no tracked change here; the request now claims
    // changes that the stash will not find.
    request.hasLocalChanges = true;
    const auto monitor = JobMonitor::create();
    ASSERT_TRUE(PullOperations::runPull(*monitor, request));
    // A pop made regardless would have taken the older entry, as it is the newest one listed.
    EXPECT_EQ(stashIds(), before);
    // The clone has no commit of its own, so the merge pull is a plain fast-forward to the
    // remote's commit.
    EXPECT_EQ(revParse("local", "HEAD"), remote);
    EXPECT_EQ(read_file("local/new.txt"), "new\n");
}

TEST_F(PullOperationsTest, FastForwardMovesABranchThatIsNotCheckedOutWithoutTouchingTheWorkingTree) {
    advanceRemote("b.txt", "dev");
    git("local", {"fetch", "--quiet", "origin"});
    git("local", {"branch", "--quiet", "--track", "dev", "origin/dev"});
    // Made after the fetch, so local dev and origin/dev both stay one commit behind the remote
    // until the operation itself fetches.
    const std::string dev = advanceRemote("c.txt", "dev");
    const std::string main = advanceRemote("e.txt");
    // The incoming commit on main touches e.txt, not a.txt, so git accepts the fast-forward
    // although the tree is dirty.
    write_file("local/a.txt", "dirty\n");
    write_file("local/new.txt", "new\n");
    openLocal();
    struct Case {
        const char* name;
        const char* local;
        const char* upstream;
        const std::string& expected;
        const char* command;
    };
    // A pull always works on the checked-out branch, so dev is moved by a fetch with the refspec
    // dev:dev, while main, being checked out, needs the pull.
    for (const Case& testCase :
         {Case{"not checked out", "dev", "origin/dev", dev, "$ git fetch origin dev:dev --verbose"},
          Case{"checked out", "main", "origin/main", main, "$ git pull --ff-only origin main --verbose"}}) {
        SCOPED_TRACE(testCase.name);
        const std::string status = porcelain();
        const auto monitor = JobMonitor::create();
        const PullOperations::FastForwardRequest request{controller_->gitModule(),
                                                         origin(),
                                                         remoteBranch(testCase.upstream),
                                                         localBranch(testCase.local),
                                                         {}};
        ASSERT_TRUE(PullOperations::runFastForwardPull(*monitor, request));
        EXPECT_EQ(revParse("local", testCase.local), testCase.expected);
        // The modified a.txt and the untracked new.txt must be all that is reported, before and
        // after; for main this also shows that the index and files followed the branch.
        EXPECT_EQ(porcelain(), status);
        // The message names the branch and the range it moved by, not "up to date".
        const QString message = monitor->progressMessage().value_or(QString());
        EXPECT_TRUE(message.startsWith(QStringLiteral("Fast-forwarded '") + testCase.local + "' (") &&
                    message.contains(QString::fromStdString(testCase.expected.substr(0, 7))))
            << message.toStdString();
        EXPECT_TRUE(monitor->output().contains(QString::fromUtf8(testCase.command)))
            << monitor->output().toStdString();
    }
    EXPECT_EQ(trimmed(git("local", {"branch", "--show-current"})), "main");
}

} // namespace
