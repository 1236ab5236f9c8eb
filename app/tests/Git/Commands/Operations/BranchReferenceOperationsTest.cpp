// The operations behind renaming and deleting local branches, creating and deleting tags and checking
// branches out as worktrees, run against a clone of a bare remote and checked with git afterwards.

#include <QDir>

#include "Git/Commands/Operations/BranchReferenceOperations.h"
#include "Git/WorktreeConfig.h"
#include "RemoteTestSupport.h"

using namespace BranchReferenceOperations;

namespace {

class BranchReferenceOperationsTest : public tarn::test::RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        makeRemote();
    }

    // The remote's branch and tag names, as ls-remote lists them.
    std::string lsRemote() { return git("local", {"ls-remote", "--heads", "--tags", "--refs", "origin"}); }
    bool lsRemoteHas(const std::string& reference) {
        return lsRemote().find("\t" + reference + "\n") != std::string::npos;
    }
    std::string config(const std::string& key) {
        const auto out = git_result("local", {"config", key});
        return out.exit_code == 0 ? out.out.substr(0, out.out.size() - 1) : std::string();
    }
    bool hasLocalRef(const std::string& reference) {
        return git_result("local", {"rev-parse", "--verify", "--quiet", reference}).exit_code == 0;
    }

    // feature on the remote, tracked by a local feature that points at the same commit.
    void makeTrackedFeature() {
        git("local", {"push", "--quiet", "origin", "main:feature"});
        git("local", {"fetch", "--quiet", "origin"});
        git("local", {"branch", "--quiet", "--track", "feature", "origin/feature"});
    }

    template <typename Run, typename Result> std::vector<QString> collect(const Run& run, Result* result) {
        std::vector<QString> texts;
        *result = run([&](const QString& text) { texts.push_back(text); });
        return texts;
    }

    std::shared_ptr<JobMonitor> monitor_ = JobMonitor::create();
};

TEST(ReferenceListsTest, MovesAndDropsPinsAndFirstFilterEntries) {
    ReferenceLists lists{{"refs/heads/a", "refs/heads/x"}, {"refs/heads/a", "refs/heads/x", "refs/heads/a"}};
    lists.move("refs/heads/a", "refs/heads/b");
    EXPECT_EQ(lists.pinned, QStringList({"refs/heads/x", "refs/heads/b"}));
    EXPECT_EQ(lists.filter, QStringList({"refs/heads/b", "refs/heads/x", "refs/heads/a"}));
    lists.move("refs/heads/none", "refs/heads/c");
    EXPECT_FALSE(lists.pinned.contains("refs/heads/c"));
    lists.drop("refs/heads/x");
    lists.drop("refs/heads/a");
    EXPECT_EQ(lists.pinned, QStringList({"refs/heads/b"}));
    EXPECT_EQ(lists.filter, QStringList({"refs/heads/b"}));
}

TEST_F(BranchReferenceOperationsTest, RenameWithItsRemoteMovesTheUpstreamAndThePins) {
    makeTrackedFeature();
    const auto upstream = remoteBranch(QStringLiteral("origin/feature"));
    ReferenceLists lists{{"refs/heads/feature", "refs/remotes/origin/feature", "refs/heads/main"},
                         {"refs/heads/feature", "refs/heads/feature"}};
    StepsResult result;
    const auto texts = collect(
        [&](const StatusCallback& status) {
            return renameBranch(
                *monitor_, *module("local"),
                {"feature", "topic", upstream, QString::fromStdString(head("local", "feature"))}, lists,
                status);
        },
        &result);
    ASSERT_TRUE(result.result.has_value()) << monitor_->output().toStdString();
    EXPECT_EQ(texts, (std::vector<QString>{"Renaming branch\u2026", "Renaming remote branch\u2026",
                                           "Updating tracking reference\u2026"}));
    EXPECT_TRUE(lsRemoteHas("refs/heads/topic"));
    EXPECT_FALSE(lsRemoteHas("refs/heads/feature"));
    EXPECT_EQ(config("branch.topic.merge"), "refs/heads/topic");
    EXPECT_EQ(config("branch.topic.remote"), "origin");
    EXPECT_FALSE(hasLocalRef("refs/heads/feature"));
    EXPECT_EQ(QSet<QString>(lists.pinned.begin(), lists.pinned.end()),
              QSet<QString>({"refs/heads/topic", "refs/remotes/origin/topic", "refs/heads/main"}));
    EXPECT_EQ(lists.filter, QStringList({"refs/heads/topic", "refs/heads/feature"}));
}

// Someone pushed to the old branch after the sheet opened: deleting it would drop their commit, so the
// push is refused, the local rename stays done (and the result says so) and the pins stay where they were.
TEST_F(BranchReferenceOperationsTest, RenameKeepsCommitsPushedToTheOldRemoteBranchMeanwhile) {
    makeTrackedFeature();
    const std::string seen = head("local", "feature");
    git("work", {"fetch", "--quiet", "origin"});
    git("work", {"checkout", "--quiet", "-b", "feature", "origin/feature"});
    const std::string theirs = commit_file("work", "t.txt", "theirs\n", "Theirs");
    git("work", {"push", "--quiet", "origin", "feature"});
    git("local", {"fetch", "--quiet", "origin"});

    const ReferenceLists before{{"refs/heads/feature"}, {"refs/heads/feature"}};
    ReferenceLists lists = before;
    const StepsResult result = renameBranch(
        *monitor_, *module("local"),
        {"feature", "topic", remoteBranch(QStringLiteral("origin/feature")), QString::fromStdString(seen)},
        lists, {});
    ASSERT_FALSE(result.result.has_value());
    EXPECT_TRUE(result.changedBeforeFailure);
    EXPECT_EQ(remoteRef("refs/heads/feature"), theirs);
    EXPECT_TRUE(hasLocalRef("refs/heads/topic"));
    EXPECT_EQ(lists.pinned, before.pinned);
    EXPECT_EQ(lists.filter, before.filter);
}

TEST_F(BranchReferenceOperationsTest, DeleteRemovesWorktreeBranchesAndRemoteBranches) {
    makeTrackedFeature();
    git("local", {"branch", "--quiet", "plain"});
    git("local", {"worktree", "add", "--quiet", path("trees/feature"), "feature"});
    const auto feature =
        std::make_shared<const LocalBranch>(localBranch("feature", false, "refs/remotes/origin/feature"));
    const auto plain = std::make_shared<const LocalBranch>(localBranch("plain", false));
    ReferenceLists lists{{"refs/heads/feature", "refs/remotes/origin/feature", "refs/heads/main"},
                         {"refs/heads/plain", "refs/heads/main"}};
    DeleteBranchesRequest request{{feature, plain},
                                  true,
                                  {remoteBranch(QStringLiteral("origin/feature"))},
                                  {remote(QStringLiteral("origin"))},
                                  qpath("trees/feature")};
    GitResult<> result;
    const auto texts = collect(
        [&](const StatusCallback& status) {
            return deleteBranches(*monitor_, *module("local"), request, lists, status);
        },
        &result);
    ASSERT_TRUE(result.has_value()) << monitor_->output().toStdString();
    EXPECT_EQ(texts, (std::vector<QString>{"Deleting 'feature'\u2026", "Deleting\u2026",
                                           "Deleting 'origin/feature'\u2026"}));
    EXPECT_EQ(git("local", {"branch", "--format=%(refname:short)"}), "main\n");
    EXPECT_FALSE(lsRemoteHas("refs/heads/feature"));
    EXPECT_EQ(git("local", {"worktree", "list", "--porcelain"}).find("trees/feature"), std::string::npos);
    EXPECT_EQ(lists.pinned, QStringList({"refs/heads/main"}));
    EXPECT_EQ(lists.filter, QStringList({"refs/heads/main"}));
}

// A remote that is no longer configured cannot take the deletion: that is reported, the other remote's
// branch is still deleted, and the pins stay as they were.
TEST_F(BranchReferenceOperationsTest, DeleteReportsARemoteThatCannotBeFound) {
    makeTrackedFeature();
    git("local", {"branch", "--quiet", "other"});
    const auto feature =
        std::make_shared<const LocalBranch>(localBranch("feature", false, "refs/remotes/origin/feature"));
    const auto other =
        std::make_shared<const LocalBranch>(localBranch("other", false, "refs/remotes/gone/other"));
    const ReferenceLists before{{"refs/heads/feature", "refs/heads/other"}, {"refs/heads/other"}};
    ReferenceLists lists = before;
    const DeleteBranchesRequest request{
        {other, feature},
        true,
        {remoteBranch(QStringLiteral("gone/other")), remoteBranch(QStringLiteral("origin/feature"))},
        {remote(QStringLiteral("origin"))},
        std::nullopt};
    const GitResult<> result = deleteBranches(*monitor_, *module("local"), request, lists, {});
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().description().contains("gone")) << result.error().description().toStdString();
    EXPECT_FALSE(hasLocalRef("refs/heads/other"));
    EXPECT_FALSE(lsRemoteHas("refs/heads/feature"));
    EXPECT_EQ(lists.pinned, before.pinned);
    EXPECT_EQ(lists.filter, before.filter);
}

// The tag is made and pushed to the remotes in order; a remote that cannot take it is reported, not passed
// over as success, with the tag made. A name that git refuses changes nothing.
TEST_F(BranchReferenceOperationsTest, CreateTagPushesAndReportsAFailedPush) {
    git("local", {"remote", "add", "broken", path("missing.git")});
    StepsResult result;
    const auto texts = collect(
        [&](const StatusCallback& status) {
            return createTag(*monitor_, *module("local"),
                             {"v1",
                              std::nullopt,
                              "refs/heads/main",
                              std::nullopt,
                              true,
                              {remote(QStringLiteral("origin")), remote(QStringLiteral("broken"))}},
                             status);
        },
        &result);
    ASSERT_FALSE(result.result.has_value());
    EXPECT_TRUE(result.changedBeforeFailure);
    EXPECT_EQ(texts, (std::vector<QString>{"Creating 'v1' tag\u2026", "Pushing 'v1' to 'origin'\u2026",
                                           "Pushing 'v1' to 'broken'\u2026"}));
    // No message was typed: a lightweight tag.
    EXPECT_EQ(git("local", {"cat-file", "-t", "v1"}), "commit\n");
    EXPECT_TRUE(lsRemoteHas("refs/tags/v1"));

    ASSERT_TRUE(createTag(*monitor_, *module("local"),
                          {"v2", QStringLiteral("note"), "refs/tags/v1^{}", std::nullopt, false, {}}, {})
                    .result.has_value());
    EXPECT_EQ(git("local", {"rev-parse", "v2^{}"}), git("local", {"rev-parse", "main"}));
    EXPECT_FALSE(lsRemoteHas("refs/tags/v2"));

    const StepsResult taken = createTag(
        *monitor_, *module("local"),
        {"v2", std::nullopt, "refs/heads/main", std::nullopt, true, {remote(QStringLiteral("origin"))}}, {});
    ASSERT_FALSE(taken.result.has_value());
    EXPECT_FALSE(taken.changedBeforeFailure);
    EXPECT_FALSE(lsRemoteHas("refs/tags/v2"));
}

TEST_F(BranchReferenceOperationsTest, DeleteTagsOnTheRemoteAndLocallyDropsTheirPins) {
    git("local", {"tag", "-a", "-m", "", "t1"});
    git("local", {"push", "--quiet", "origin", "t1"});
    ReferenceLists lists{{"refs/tags/t1", "refs/heads/main"}, {"refs/tags/t1"}};
    ASSERT_TRUE(deleteTags(*monitor_, *module("local"), {tag(QStringLiteral("t1"))},
                           {remote(QStringLiteral("origin"))}, lists)
                    .has_value());
    EXPECT_EQ(git("local", {"tag"}), "");
    EXPECT_FALSE(lsRemoteHas("refs/tags/t1"));
    EXPECT_EQ(lists.pinned, QStringList({"refs/heads/main"}));
    EXPECT_TRUE(lists.filter.isEmpty());
}

TEST(WorktreePathTest, ProposalDisplayAndResolution) {
    EXPECT_EQ(proposedWorktreePath("/a/b/project-worktrees", "feature/login"),
              "/a/b/project-worktrees/feature-login");
    struct Shown {
        const char* path;
        const char* text;
    };
    for (const Shown& shown : std::vector<Shown>{
             {"/Users/u/src/app-worktrees/feature-login", "~/src/app-worktrees/feature-login"},
             {"/Volumes/Data/wt/feature-login", "~/../../Volumes/Data/wt/feature-login"},
             {"/top", "/top"},
         }) {
        SCOPED_TRACE(shown.path);
        EXPECT_EQ(homeRelativeText(shown.path, "/Users/u"), shown.text);
    }
    struct Typed {
        const char* text;
        const char* path;
    };
    for (const Typed& typed : std::vector<Typed>{
             {"  ~/wt/x/ \n", "/home/u/wt/x"},
             {"~", "/home/u"},
             {"../side", "/repos/side"},
             {"trees/x", "/repos/app/trees/x"},
             {"/abs/x/", "/abs/x"},
             {"  ", ""},
         }) {
        SCOPED_TRACE(typed.text);
        EXPECT_EQ(resolveWorktreePath(typed.text, "/repos/app", "/home/u"), typed.path);
    }
}

TEST_F(BranchReferenceOperationsTest, WorktreesOfLocalAndRemoteBranches) {
    EXPECT_EQ(worktreesContainer(*module("local")), qpath("local-worktrees"));
    makeTrackedFeature();
    git("local", {"push", "--quiet", "origin", "main:fix/login"});
    git("local", {"fetch", "--quiet", "origin"});
    auto settings = WorktreeConfig::loadFromDisk(*module("local")).config->fields();
    settings.draftMessage = QStringLiteral("draft");
    settings.hideTags = true;
    ASSERT_TRUE(WorktreeConfig(settings).save(*module("local")).has_value());

    // A relative path is taken from the repository's working tree, not from the process's folder.
    const QString relative = resolveWorktreePath("../trees/feature", qpath("local"), QDir::homePath());
    EXPECT_EQ(relative, qpath("trees/feature"));
    auto made = addWorktree(*monitor_, *module("local"), {relative, QStringLiteral("feature"), {}, {}},
                            module("local").get());
    ASSERT_TRUE(made.has_value()) << monitor_->output().toStdString();
    EXPECT_EQ(monitor_->progressMessage(), "Created 'feature' worktree");
    EXPECT_EQ(git("trees/feature", {"rev-parse", "--abbrev-ref", "HEAD"}), "feature\n");
    EXPECT_EQ(worktreesContainer(**made), qpath("local-worktrees"));
    const auto copied = WorktreeConfig::loadFromDisk(**made).config;
    EXPECT_TRUE(copied->hideTags());
    EXPECT_EQ(copied->draftMessage(), "");

    made = addWorktree(*monitor_, *module("local"),
                       {qpath("trees/login"), std::nullopt, "fix/login", "origin/fix/login"}, nullptr);
    ASSERT_TRUE(made.has_value()) << monitor_->output().toStdString();
    EXPECT_EQ(monitor_->progressMessage(), "Created 'fix/login' worktree");
    EXPECT_EQ(config("branch.fix/login.merge"), "refs/heads/fix/login");
    EXPECT_NE(git("local", {"worktree", "list"}).find("[fix/login]"), std::string::npos);

    // The branch is checked out already: git refuses, and the job is marked failed.
    made = addWorktree(*monitor_, *module("local"), {qpath("trees/again"), QStringLiteral("feature"), {}, {}},
                       nullptr);
    EXPECT_FALSE(made.has_value());
    EXPECT_EQ(monitor_->progressMessage(), "Checkout branch as worktree failed");
}

} // namespace
