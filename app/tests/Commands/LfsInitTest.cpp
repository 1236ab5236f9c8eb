// Setting Git LFS up from the tab with the real git-lfs: the job installs the hooks, the repository is read
// again and the set-up flag turns true, also where core.hooksPath sends the hooks elsewhere, and the
// download's failure is shown after that. The hooks and filters that git-lfs wrote raise no trust question.

#include <filesystem>

#include <gtest/gtest.h>

#include "Commands/LfsInit.h"
#include "Controllers/Repository/NotificationBarController.h"
#include "Jobs/Job.h"
#include "LoadedRepositorySupport.h"
#include "Models/RepositoryData.h"

namespace {

class LfsInitTest : public tarn::test::LoadedRepositoryTest {};

TEST_F(LfsInitTest, TheSetUpFlagTurnsTrueAfterTheInstall) {
    for (const bool customHooks : {false, true}) {
        SCOPED_TRACE(customHooks);
        const std::string repo = init_repository(customHooks ? "hooked" : "plain");
        commit_file(repo, "a.txt", "a\n", "First");
        if (customHooks)
            git(repo, {"config", "core.hooksPath", "my-hooks"});
        open(repo);
        EXPECT_FALSE(controller_->repositoryData()->gitLfsInitialized());
        ASSERT_TRUE(LfsInit::shared().canExecute(*controller_));
        const auto job = LfsInit::shared().execute(*controller_);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->name(), QStringLiteral("Initialize GitLFS"));
        waitForIdle();
        QCoreApplication::processEvents();
        waitForIdle();
        EXPECT_TRUE(controller_->repositoryData()->gitLfsInitialized());
        EXPECT_FALSE(LfsInit::shared().canExecute(*controller_));
        // The job's output shows the install before the download.
        const QString output = job->monitor().output();
        EXPECT_TRUE(output.contains(QStringLiteral("lfs install --local"))) << output.toStdString();
        // Where git looks for them.
        EXPECT_TRUE(std::filesystem::exists(
            path(repo + (customHooks ? "/my-hooks" : "/.git/hooks") + "/post-merge")));
        // The bar asks nothing about git-lfs' own hooks and filters; only the hooks
        // folder that the user's own settings name there is asked about, once.
        NotificationBarController bar(*controller_);
        bar.update(*controller_->repositoryStatus());
        EXPECT_EQ(bar.showingTrustQuestion(), customHooks);
        if (customHooks) {
            EXPECT_EQ(bar.notificationLabel->text(),
                      NotificationBarController::trustQuestion({"core.hookspath"}));
        }
        // Without a remote the download has nowhere to go; that is what the user is told.
        EXPECT_LE(controller_->errors.size(), 1u);
        controller_.reset();
    }
}

} // namespace
