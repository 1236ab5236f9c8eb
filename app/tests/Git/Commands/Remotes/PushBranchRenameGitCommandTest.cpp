// The push that renames a branch on its remote, against a bare remote made by git: the new name replaces
// the old one; commits that somebody else pushed meanwhile, to the old name or under the new one, make
// git change nothing at all.

#include "Git/Commands/Remotes/PushBranchRenameGitCommand.h"
#include "RemoteTestSupport.h"

namespace {

class PushBranchRenameTest : public tarn::test::RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        makeRemote();
        git("local", {"push", "--quiet", "origin", "main:topic"});
        git("local", {"fetch", "--quiet", "origin"});
        seen_ = head("local", "origin/topic");
    }

    // The remote's branch names.
    std::string heads() {
        return git("served/remote.git", {"for-each-ref", "--format=%(refname)", "refs/heads"});
    }

    // Somebody else pushes a commit to name on the remote.
    std::string pushFromWork(const std::string& name) {
        git("work", {"fetch", "--quiet", "origin"});
        git("work", {"checkout", "--quiet", "-B", name, "origin/main"});
        const std::string theirs = commit_file("work", name + ".txt", "theirs\n", "Theirs");
        git("work", {"push", "--quiet", "--force", "origin", name});
        return theirs;
    }

    std::shared_ptr<JobMonitor> monitor_ = JobMonitor::create();
    std::string seen_;
};

TEST_F(PushBranchRenameTest, LeavesOnlyTheNewNameOnTheRemote) {
    const GitResult<> result =
        pushBranchRename(*module("local"), *remoteBranch(QStringLiteral("origin/topic")),
                         QStringLiteral("feature"), *monitor_, QString::fromStdString(seen_));
    ASSERT_TRUE(result.has_value()) << monitor_->output().toStdString();
    EXPECT_EQ(heads(), "refs/heads/feature\nrefs/heads/main\n");
    EXPECT_EQ(remoteRef("refs/heads/feature"), seen_);
    // The remote-tracking branches follow.
    EXPECT_EQ(head("local", "origin/feature"), seen_);
    EXPECT_EQ(git_result("local", {"rev-parse", "--verify", "--quiet", "origin/topic"}).exit_code, 1);
}

// Either lease failing refuses the whole push: neither name changes and nobody's commit is lost.
TEST_F(PushBranchRenameTest, ALeaseThatFailsChangesNeitherName) {
    struct Case {
        const char* pushedByOthers;
        bool leaseOnTrackingBranch;
    };
    for (const Case item : {Case{"topic", false}, Case{"topic", true}, Case{"feature", false}}) {
        SCOPED_TRACE(std::string(item.pushedByOthers) + (item.leaseOnTrackingBranch ? " tracking" : ""));
        git("local", {"push", "--quiet", "--force", "origin", seen_ + ":refs/heads/topic"});
        git_result("local", {"push", "--quiet", "origin", "--delete", "feature"});
        git("local", {"fetch", "--quiet", "--prune", "origin"});
        const std::string theirs = pushFromWork(item.pushedByOthers);
        const std::string before = heads();
        const auto monitor = JobMonitor::create();
        const GitResult<> result = pushBranchRename(
            *module("local"), *remoteBranch(QStringLiteral("origin/topic")), QStringLiteral("feature"),
            *monitor, item.leaseOnTrackingBranch ? QString() : QString::fromStdString(seen_));
        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(result.error().is(ResultError::Kind::gitCallbackUnknownError));
        EXPECT_FALSE(result.error().description().isEmpty());
        EXPECT_EQ(heads(), before);
        EXPECT_EQ(remoteRef(std::string("refs/heads/") + item.pushedByOthers), theirs);
    }
}

TEST_F(PushBranchRenameTest, ACanceledJobIsCanceledAndNamesAreRefusedAsOptions) {
    monitor_->cancel();
    const GitResult<> canceled =
        pushBranchRename(*module("local"), *remoteBranch(QStringLiteral("origin/topic")),
                         QStringLiteral("feature"), *monitor_);
    ASSERT_FALSE(canceled.has_value());
    EXPECT_TRUE(canceled.error().is(ResultError::Kind::canceled));

    const auto monitor = JobMonitor::create();
    const GitResult<> refused =
        pushBranchRename(*module("local"), *remoteBranch(QStringLiteral("origin/topic")),
                         QStringLiteral("--delete"), *monitor);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(remoteRef("refs/heads/topic"), seen_);
}

} // namespace
