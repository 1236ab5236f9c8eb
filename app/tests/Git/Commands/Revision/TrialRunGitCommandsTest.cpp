#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/GitFeatureSupport.h"
#include "Git/Commands/Merge/MergeTestGitCommand.h"
#include "Git/Commands/Rebase/RebaseTestGitCommand.h"
#include "Git/Commands/Revision/CherryPickTestGitCommand.h"
#include "Git/Commands/Revision/RevertTestGitCommand.h"
#include "OperationTestSupport.h"

namespace {

enum class Answer { success, conflict, unknown };

template <typename TestResult> Answer answer(const GitResult<TestResult>& result) {
    EXPECT_TRUE(result.has_value()) << result.error().description().toStdString();
    if (!result)
        return Answer::unknown;
    switch (*result) {
    case TestResult::success:
        return Answer::success;
    case TestResult::conflict:
        return Answer::conflict;
    case TestResult::unknown:
        return Answer::unknown;
    }
    return Answer::unknown;
}

class TrialRunGitCommandsTest : public tarn::test::OperationTest {
protected:
    // main: base; "clean" adds b.txt; "clash" changes a.txt as main does later.
    void makeBranches() {
        repo_ = init_repository();
        base_ = commit_file(repo_, "a.txt", "one\ntwo\nthree\n", "base");
        git(repo_, {"checkout", "-q", "-b", "clean"});
        clean_ = commit_file(repo_, "b.txt", "b\n", "clean change");
        git(repo_, {"checkout", "-q", "-b", "clash", "main"});
        clash_ = commit_file(repo_, "a.txt", "one\nTWO on clash\nthree\n", "clash change");
        git(repo_, {"checkout", "-q", "main"});
        main_ = commit_file(repo_, "a.txt", "one\nTWO on main\nthree\n", "main change");
        gitModule_ = open();
        store_ = std::make_unique<CommitStore>(*gitModule_);
    }

    std::shared_ptr<const Reference> branch(const std::string& name, const std::string& id) {
        return Reference::make(QString::fromStdString("refs/heads/" + name),
                               store_->oidHandle(Sha::parsing(id)), QDateTime());
    }

    // What really happens when the operation runs in a throwaway clone.
    Answer really(const std::vector<std::string>& operation) {
        const std::string clone = path("clone-" + std::to_string(++clones_));
        git(root(), {"clone", "-q", "--no-local", repo_, clone});
        for (const char* name : {"clean", "clash"})
            git(clone, {"branch", "-q", "-f", name, std::string("origin/") + name});
        return git_result(clone, operation).exit_code == 0 ? Answer::success : Answer::conflict;
    }

    std::string repo_;
    std::string base_, clean_, clash_, main_;
    std::shared_ptr<const GitModule> gitModule_;
    std::unique_ptr<CommitStore> store_;
    int clones_ = 0;
};

TEST_F(TrialRunGitCommandsTest, MergeAgreesWithARealMergeAndChangesNothing) {
    makeBranches();
    const std::string before = snapshot(repo_);
    for (const auto& [name, id] : {std::pair{"clean", clean_}, std::pair{"clash", clash_}}) {
        SCOPED_TRACE(name);
        const Answer trial = answer(MergeTestGitCommand::execute(*gitModule_, *branch(name, id), "main"));
        EXPECT_EQ(trial, really({"merge", "--no-edit", name}));
        // The same for the branch's commit itself.
        const SymbolicReference commit(QString::fromStdString(id), QString::fromStdString(id).left(7));
        EXPECT_EQ(answer(MergeTestGitCommand::execute(*gitModule_, commit, "main")),
                  really({"merge", "--no-edit", id}));
    }
    EXPECT_EQ(answer(MergeTestGitCommand::execute(*gitModule_, *branch("clash", clash_), "main")),
              Answer::conflict);
    EXPECT_EQ(snapshot(repo_), before);
}

TEST_F(TrialRunGitCommandsTest, MarkerTextInsideALineIsNoConflict) {
    repo_ = init_repository();
    commit_file(repo_, "a.txt", "a\n", "base");
    git(repo_, {"checkout", "-q", "-b", "side"});
    const std::string side =
        commit_file(repo_, "b.txt", "x <<<<<<< y\nz >>>>>>> w\n", "markers inside lines");
    git(repo_, {"checkout", "-q", "main"});
    commit_file(repo_, "c.txt", "c\n", "main change");
    gitModule_ = open();
    store_ = std::make_unique<CommitStore>(*gitModule_);
    EXPECT_EQ(answer(MergeTestGitCommand::execute(*gitModule_, *branch("side", side), "main")),
              Answer::success);
}

TEST_F(TrialRunGitCommandsTest, UnrelatedHistoriesAreUnknownToMergeAndRebase) {
    makeBranches();
    git(repo_, {"checkout", "-q", "--orphan", "lonely"});
    const std::string lonely = commit_file(repo_, "z.txt", "z\n", "no common ancestor");
    git(repo_, {"checkout", "-q", "main"});
    const auto reference = branch("lonely", lonely);
    EXPECT_EQ(answer(MergeTestGitCommand::execute(*gitModule_, *reference, "main")), Answer::unknown);
    EXPECT_EQ(answer(RebaseTestGitCommand::execute(*gitModule_, *reference, "main", *store_)),
              Answer::unknown);
}

TEST_F(TrialRunGitCommandsTest, RebaseOfAnAncestorSucceedsAndOthersAgreeWithARealRebase) {
    makeBranches();
    git(repo_, {"branch", "-q", "old", base_});
    const std::string before = snapshot(repo_);
    EXPECT_EQ(answer(RebaseTestGitCommand::execute(*gitModule_, *branch("old", base_), "main", *store_)),
              Answer::success);
    for (const auto& [name, id] : {std::pair{"clean", clean_}, std::pair{"clash", clash_}}) {
        SCOPED_TRACE(name);
        const Answer trial =
            answer(RebaseTestGitCommand::execute(*gitModule_, *branch(name, id), "main", *store_));
        if (GitFeatureSupport::hasReplay())
            EXPECT_EQ(trial, really({"rebase", "main", name}));
        else
            EXPECT_EQ(trial, Answer::unknown);
    }
    EXPECT_EQ(snapshot(repo_), before);
}

TEST_F(TrialRunGitCommandsTest, CherryPickAndRevertAgreeWithTheRealOperations) {
    makeBranches();
    const std::string before = snapshot(repo_);
    const auto pick = [&](std::initializer_list<std::string> ids) {
        QList<Sha> shas;
        for (const std::string& id : ids)
            shas << Sha::parsing(id);
        return answer(CherryPickTestGitCommand::execute(*gitModule_, shas, std::nullopt));
    };
    EXPECT_EQ(pick({}), Answer::success);
    const bool supported = GitFeatureSupport::mergeTreeTakesMergeBase();
    EXPECT_EQ(pick({clean_}), supported ? really({"cherry-pick", clean_}) : Answer::unknown);
    EXPECT_EQ(pick({clean_, clash_}), supported ? really({"cherry-pick", clean_, clash_}) : Answer::unknown);

    const Answer revert =
        answer(RevertTestGitCommand::execute(*gitModule_, Sha::parsing(main_), std::nullopt));
    EXPECT_EQ(revert, supported ? really({"revert", "--no-edit", main_}) : Answer::unknown);
    EXPECT_EQ(snapshot(repo_), before);
}

} // namespace
