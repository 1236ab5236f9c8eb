// Choosing the main branch and finishing a lean branch, against a bare remote on this machine.

#include "Git/Commands/LeanBranching/LeanBranchingFinishRun.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/LeanBranching/LeanBranchingMainBranch.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Git/GitConfigFile.h"
#include "Models/ReferenceFilter.h"
#include "RemoteTestSupport.h"

namespace {

using tarn::test::RemoteTest;

// Gives the tests a clone named "local" whose "origin" is the bare remote, with "main" as its
// first branch. Module, store and references are loaded anew where they are needed, because the
// tests change the repository with plain git commands in between.
class LeanBranchingFinishRunTest : public RemoteTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up before makeRemote can create repositories in it.
        RemoteTest::SetUp();
        makeRemote();
    }

    // Loads the references as they stand at the time of the call: configuration first, since
    // reading the references needs it, then a filter built over the result with empty lists. A
    // snapshot taken before a git command would not show the branches that command made or
    // deleted.
    std::shared_ptr<const RepositoryReferences> references(const GitModule& module,
                                                           const CommitStore& store) {
        const auto config = readGitConfig(module.gitConfigUrl()).value();
        const auto storage = GetReferencesGitCommand::execute(module, *config, false, store).value();
        const auto filter = std::make_shared<const ReferenceFilter>(*storage, QStringList{}, QStringList{},
                                                                    false, std::nullopt);
        return std::make_shared<const RepositoryReferences>(storage, filter, QStringList{});
    }

    // What one finish left behind: its result, the text the monitor collected and the status
    // messages in the order they were reported.
    struct Finished {
        GitResult<> result;
        QString output;
        QStringList statuses;
    };

    // Goes the whole way a finish takes: find the branches, ask whether they are out of step, make
    // a plan and run it. It expects no problem and a valid plan, so refusals are tested elsewhere,
    // through problem() directly. EXPECT is used since ASSERT cannot return from a function that
    // has a result.
    Finished finish(bool noFastForward = false) {
        const auto module = this->module("local");
        CommitStore store(*module);
        const auto refs = references(*module, store);
        const FinishBranches branches = LeanBranchingFinishRun::branches(*module, *refs, std::nullopt, store);
        EXPECT_EQ(LeanBranchingFinishRun::problem(*module, branches, store), std::nullopt);
        auto plan = LeanBranchingFinishRun::plan(*module, branches, noFastForward, std::nullopt, store);
        EXPECT_TRUE(plan.has_value());
        // The plan must not be dereferenced when it failed. Its error is passed on as the result,
        // so the caller's own check reports it too.
        if (!plan)
            return {gitFailure(plan.error()), {}, {}};
        Finished finished;
        const auto monitor = JobMonitor::create();
        finished.result = LeanBranchingFinishRun::run(
            *module, *plan, {}, [&](const QString& text) { finished.statuses << text; }, *monitor);
        finished.output = monitor->output();
        return finished;
    }

    // Prints the full parent ids separated by a space and ended by a newline, so a merge gives two
    // ids and an ordinary commit one.
    std::string parents(const std::string& revision) {
        return git("local", {"log", "-1", "--format=%P", revision});
    }
};

TEST_F(LeanBranchingFinishRunTest, MainBranchIsChosenByNameAndByTheUpstreamsCommits) {
    const auto module = this->module("local");
    // Returns two names in one string: the local main branch and the branch chosen to work
    // against, with "-" for none. "main origin/main" thus means that the local main is "main" but
    // its upstream was picked.
    const auto mainName = [&](const std::optional<QString>& configured) {
        CommitStore store(*module);
        const auto refs = references(*module, store);
        const auto local = LeanBranchingMainBranch::localMain(*refs, configured);
        const auto main = LeanBranchingMainBranch::mainBranch(*module, *refs, configured, store);
        return (local ? local->name() : QStringLiteral("-")) + ' ' +
               (main ? main->name() : QStringLiteral("-"));
    };
    EXPECT_EQ(mainName(std::nullopt), QStringLiteral("main main"));
    git("local", {"branch", "trunk"});
    git("local", {"branch", "master"});
    // A configured name wins as long as such a branch exists. "nothing" does not, so the choice
    // falls back to the built-in names, where "main" comes before "master" and "develop" before
    // "main".
    EXPECT_EQ(mainName(QStringLiteral("trunk")), QStringLiteral("trunk trunk"));
    EXPECT_EQ(mainName(QStringLiteral("nothing")), QStringLiteral("main main"));
    git("local", {"branch", "develop"});
    EXPECT_EQ(mainName(std::nullopt), QStringLiteral("develop develop"));
    git("local", {"branch", "-D", "develop"});

    // Behind its upstream only: the upstream; ahead, or both: the local main.
    advanceRemote("r.txt", "remote\n");
    git("local", {"fetch", "--quiet", "origin"});
    EXPECT_EQ(mainName(std::nullopt), QStringLiteral("main origin/main"));
    // Now "main" has one commit that its upstream lacks and lacks one that the upstream has, so
    // the local branch is kept.
    commit_file("local", "l.txt", "local\n", "Local");
    EXPECT_EQ(mainName(std::nullopt), QStringLiteral("main main"));
    // Starting again from the upstream's tip leaves "main" ahead by one commit and behind by none.
    git("local", {"reset", "--quiet", "--hard", "origin/main"});
    commit_file("local", "l.txt", "local\n", "Local");
    EXPECT_EQ(mainName(std::nullopt), QStringLiteral("main main"));

    // Git refuses to delete the branch that is checked out, so another one is needed first.
    git("local", {"checkout", "--quiet", "-b", "other"});
    git("local", {"branch", "-D", "main", "trunk", "master"});
    // "origin/main" still exists here, but without a local main branch its upstream is not
    // considered either.
    EXPECT_EQ(mainName(std::nullopt), QStringLiteral("- -"));
}

TEST_F(LeanBranchingFinishRunTest, SeveralCommitsGetAMergeCommit) {
    git("local", {"checkout", "--quiet", "-b", "feature"});
    const std::string one = commit_file("local", "f1.txt", "one\n", "One");
    const std::string two = commit_file("local", "f2.txt", "two\n", "Two");
    // Taken before the finish, which moves "main"; it must come back as the merge's first parent.
    const std::string mainBefore = head("local", "main");
    const Finished finished = finish();
    ASSERT_TRUE(finished.result.has_value()) << finished.result.error().description().toStdString();
    EXPECT_EQ(git("local", {"symbolic-ref", "HEAD"}), "refs/heads/main\n");
    // The order of the parents counts: the old main first, the feature's tip second, as in a merge
    // made while on "main".
    EXPECT_EQ(parents("main"), mainBefore + " " + two + "\n");
    // The exact list also shows that no fast-forward of "main" was reported: it already stood on
    // its upstream.
    EXPECT_EQ(finished.statuses, (QStringList{QStringLiteral("Checkout 'main'\u2026"),
                                              QStringLiteral("Merging into 'main'\u2026")}));
    EXPECT_FALSE(finished.output.contains(QStringLiteral("single commit")));
}

TEST_F(LeanBranchingFinishRunTest, OneCommitIsFastForwardedUnlessTheRepositoryForbidsIt) {
    // Both rounds share one repository, so the second starts from the "main" that the first has
    // moved.
    for (const bool noFastForward : {false, true}) {
        git("local", {"checkout", "--quiet", "main"});
        // -B resets an existing "feature" to the current "main", so the branch is one commit ahead
        // in the second round as well.
        git("local", {"checkout", "--quiet", "-B", "feature"});
        // The contents must differ: after the first round "main" already holds "a\n", and writing
        // that again would leave nothing to commit.
        const std::string one = commit_file("local", "f.txt", noFastForward ? "b\n" : "a\n", "One");
        const Finished finished = finish(noFastForward);
        ASSERT_TRUE(finished.result.has_value()) << noFastForward;
        if (noFastForward) {
            // Two parent ids of 40 characters, the space between them and the newline: 40 + 1 + 40
            // + 1 = 82. A single parent would give 41.
            EXPECT_EQ(parents("main").size(), 82u) << "a merge commit";
            EXPECT_EQ(head("local", "main^2"), one);
        } else {
            EXPECT_EQ(head("local", "main"), one);
            EXPECT_TRUE(finished.output.contains(
                QStringLiteral("'feature' consists of a single commit. Using fast-forward\n")));
        }
    }
}

TEST_F(LeanBranchingFinishRunTest, LocalMainIsFastForwardedToItsUpstreamFirst) {
    const std::string remote = advanceRemote("r.txt", "remote\n");
    git("local", {"fetch", "--quiet", "origin"});
    // The feature starts at the remote's new commit while the local "main" is still one behind it.
    git("local", {"checkout", "--quiet", "-b", "feature", "origin/main"});
    const std::string one = commit_file("local", "f.txt", "one\n", "One");
    const Finished finished = finish();
    ASSERT_TRUE(finished.result.has_value()) << finished.result.error().description().toStdString();
    // value(0) yields an empty string when nothing was reported, so a missing status fails the
    // comparison instead of ending the run.
    EXPECT_EQ(finished.statuses.value(0), QStringLiteral("Fast-forward 'main' to 'origin/main'"));
    // Counted from the old "main" the feature has two commits and would get a merge commit. Only
    // after "main" has moved to its upstream is it a single one.
    EXPECT_EQ(head("local", "main"), one) << "one commit over the upstream: a fast-forward";
    EXPECT_EQ(head("local", "main~1"), remote);
}

TEST_F(LeanBranchingFinishRunTest, BranchesOutOfStepAreRefused) {
    // Reads everything afresh on each call, as the branches move between the checks, and turns "no
    // problem" into "none" so that one comparison covers both outcomes.
    const auto problemNow = [&] {
        const auto module = this->module("local");
        CommitStore store(*module);
        const auto refs = references(*module, store);
        return LeanBranchingFinishRun::problem(
                   *module, LeanBranchingFinishRun::branches(*module, *refs, std::nullopt, store), store)
            .value_or(QStringLiteral("none"));
    };
    git("local", {"checkout", "--quiet", "-b", "feature"});
    commit_file("local", "f.txt", "one\n", "One");
    git("local", {"push", "--quiet", "--set-upstream", "origin", "feature"});
    EXPECT_EQ(problemNow(), QStringLiteral("none"));
    // The feature is now behind its own upstream by one commit.
    git("local", {"reset", "--quiet", "--hard", "HEAD~1"});
    EXPECT_EQ(problemNow(), QStringLiteral("You must sync 'feature' first"));
    // Undoes the step before, so that the next refusal can only come from "main".
    git("local", {"reset", "--quiet", "--hard", "origin/feature"});
    git("local", {"checkout", "--quiet", "main"});
    // A commit on "main" that the feature does not contain; the feature has to take it in before
    // it can be finished.
    commit_file("local", "m.txt", "main\n", "Main");
    git("local", {"checkout", "--quiet", "feature"});
    EXPECT_EQ(problemNow(), QStringLiteral("You must sync 'feature' with 'main' first"));
}

} // namespace
