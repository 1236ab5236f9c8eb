// The Git LFS and git-flow commands of the main menu: enabled exactly while their sheets are installed
// and the repository can take them, and the git-flow removal against git's configuration, with its
// failures reported.

#include <filesystem>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "Commands/RepositoryMenuCommands.h"
#include "Commands/WorkflowCommands.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Jobs/JobQueue.h"
#include "LoadedRepositorySupport.h"
#include "SheetTestSupport.h"

namespace {

using Action = TabAction;

class WorkflowCommandsTest : public tarn::test::LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        repo_ = init_repository("repo");
        commit_file(repo_, "a.txt", "a\n", "First");
    }
    void TearDown() override { LoadedRepositoryTest::TearDown(); }
    void settle() {
        for (int round = 0; round < 3; ++round) {
            waitForIdle();
            QCoreApplication::processEvents();
        }
    }
    // The keys that make git-flow set up.
    void initGitFlow() {
        for (const auto& [key, value] :
             std::vector<std::pair<std::string, std::string>>{{"gitflow.branch.master", "main"},
                                                              {"gitflow.branch.develop", "develop"},
                                                              {"gitflow.prefix.feature", "feature/"},
                                                              {"gitflow.prefix.release", "release/"},
                                                              {"gitflow.prefix.hotfix", "hotfix/"},
                                                              {"gitflow.prefix.versiontag", ""}})
            git(repo_, {"config", key, value});
    }
    std::string gitflowKeys() {
        return git_result(repo_, {"config", "--local", "--name-only", "--get-regexp", "^gitflow\\."}).out;
    }

    std::string repo_;
};

} // namespace

// Without its presenter a sheet's item is disabled; with it the item opens the sheet. The LFS fetch also
// needs a remote to fetch from, Start Release and the removal need git-flow set up.
TEST_F(WorkflowCommandsTest, ItemsAreEnabledExactlyWhileTheirCommandsCanRun) {
    open(repo_);
    TarnWindowController tab;
    tab.setRepositoryController(controller_.get());
    installRepositoryMenuCommands(tab.commands());
    const Action sheets[] = {Action::showLfsFetchSheet, Action::showLfsStatusSheet,
                             Action::showGitflowStartReleaseSheet};
    for (const Action action : sheets)
        EXPECT_FALSE(tab.isActionEnabled(action)) << int(action);
    EXPECT_FALSE(tab.isActionEnabled(Action::gitflowDeinit));

    std::vector<QString> shown;
    const auto record = [&](const QString& name) {
        return [&shown, name](TabContext&, SheetHost*) { shown.push_back(name); };
    };
    WorkflowSheets& presenters = controller_->commands().workflowSheets;
    presenters.lfsFetch = record(QStringLiteral("fetch"));
    presenters.lfsStatus = record(QStringLiteral("status"));
    presenters.gitflowStartRelease = record(QStringLiteral("release"));
    EXPECT_FALSE(tab.isActionEnabled(Action::showLfsFetchSheet));
    EXPECT_FALSE(LfsFetch::shared().execute(*controller_, &tab));
    EXPECT_TRUE(tab.isActionEnabled(Action::showLfsStatusSheet));
    EXPECT_FALSE(tab.isActionEnabled(Action::showGitflowStartReleaseSheet));
    git(repo_, {"remote", "add", "origin", path("elsewhere.git")});
    initGitFlow();
    reload();
    EXPECT_TRUE(tab.isActionEnabled(Action::showLfsFetchSheet));
    EXPECT_TRUE(tab.isActionEnabled(Action::showGitflowStartReleaseSheet));
    EXPECT_TRUE(tab.isActionEnabled(Action::gitflowDeinit));
    EXPECT_TRUE(LfsFetch::shared().execute(*controller_, &tab));
    EXPECT_TRUE(LfsStatus::shared().execute(*controller_, &tab));
    EXPECT_TRUE(GitflowStartRelease::shared().execute(*controller_, &tab));
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("fetch"), QStringLiteral("status"),
                                           QStringLiteral("release")}));
    tab.setRepositoryController(nullptr);
}

// The removal takes the three sections out and leaves other settings; on a repository without git-flow it
// is not offered; when git cannot write the configuration the failure is shown. The git-flow settings are
// read again every time.
TEST_F(WorkflowCommandsTest, RemovingGitFlowReportsWhatGitRefuses) {
    initGitFlow();
    git(repo_, {"config", "gitflow.path.hooks", ".git/hooks"});
    git(repo_, {"config", "gitflow.origin", "origin"});
    open(repo_);
    ASSERT_TRUE(controller_->repositoryData()->gitFlowSettings());
    const auto job = GitflowDeinit::shared().execute(*controller_);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->name(), QStringLiteral("Deinitialize Git Flow"));
    settle();
    EXPECT_EQ(gitflowKeys(), "gitflow.origin\n");
    EXPECT_TRUE(controller_->errors.empty());
    EXPECT_FALSE(controller_->repositoryData()->gitFlowSettings());

    EXPECT_FALSE(GitflowDeinit::shared().canExecute(*controller_));
    EXPECT_FALSE(GitflowDeinit::shared().execute(*controller_));

    initGitFlow();
    reload();
    write_file("repo/.git/config.lock", "");
    ASSERT_TRUE(GitflowDeinit::shared().execute(*controller_));
    settle();
    EXPECT_EQ(controller_->errors.size(), 1u);
    std::filesystem::remove(path("repo/.git/config.lock"));
    EXPECT_NE(gitflowKeys().find("gitflow.branch.master"), std::string::npos) << gitflowKeys();
}
