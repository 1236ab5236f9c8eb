// Opening submodules as tabs (initialising them first when needed) and discarding their changes, against
// a superproject made by git; the discard never reaches the containing repository, and the local changes
// view gets its lists back whatever the job's end.

#include <filesystem>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "Commands/SubmoduleCommands.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/StageFileViewController.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Jobs/JobQueue.h"
#include "LoadedRepositorySupport.h"
#include "SheetTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct TabAccess : tarn::test::TestRepositoryController {
    using RepositoryController::localChangesView;
};

class SubmoduleCommandsTest : public tarn::test::LoadedRepositoryTest {
protected:
    // "lib" and "app", which has "lib" as a submodule by file URL; "copy" clones "app" without
    // initialising it.
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        git(root(), {"config", "--global", "protocol.file.allow", "always"});
        init_repository("lib");
        commit_file("lib", "lib.txt", "library\n", "Library");
        init_repository("app");
        commit_file("app", "app.txt", "app\n", "App");
        git("app", {"submodule", "--quiet", "add", "file://" + path("lib"), "lib"});
        git("app", {"commit", "--quiet", "-m", "Add lib"});
        git(root(), {"clone", "--quiet", path("app"), "copy"});
        OpenSubmodule::shared().setFolderOpener(
            [this](TabContext&, const QString& folder) { opened_.push_back(folder); });
        tab_ = window_.addTab(QStringLiteral("app"));
    }
    void TearDown() override {
        OpenSubmodule::shared().setFolderOpener({});
        LoadedRepositoryTest::TearDown();
    }
    void settle() {
        for (int round = 0; round < 3; ++round) {
            waitForIdle();
            QCoreApplication::processEvents();
        }
    }
    std::vector<Submodule> lib() const { return {Submodule(QStringLiteral("lib"), true)}; }

    std::vector<QString> opened_;
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

} // namespace

// An initialised submodule opens at once; an uninitialised one only after the update job, which checks
// it out; one whose initialisation fails opens nothing and shows the error.
TEST_F(SubmoduleCommandsTest, UninitialisedSubmodulesOpenOnlyAfterTheirUpdate) {
    open(path("app"));
    OpenSubmodule::shared().openSubmodule(*controller_, QStringLiteral("lib"));
    settle();
    EXPECT_EQ(opened_, std::vector<QString>{qpath("app/lib")});
    opened_.clear();

    open(path("copy"));
    OpenSubmodule::shared().openSubmodules(*controller_, lib());
    EXPECT_TRUE(opened_.empty());
    settle();
    EXPECT_EQ(opened_, std::vector<QString>{qpath("copy/lib")});
    EXPECT_EQ(read_file("copy/lib/lib.txt"), "library\n");
    EXPECT_TRUE(controller_->errors.empty());

    opened_.clear();
    git(root(), {"clone", "--quiet", path("app"), "broken"});
    git("broken", {"config", "-f", ".gitmodules", "submodule.lib.url", "file://" + path("missing")});
    open(path("broken"));
    OpenSubmodule::shared().openSubmodules(*controller_, lib());
    settle();
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(controller_->errors.size(), 1u);
}

TEST_F(SubmoduleCommandsTest, TitlesAndQuestionsNameThePathOrTheCount) {
    EXPECT_EQ(OpenSubmodule::menuTitle({Submodule(QStringLiteral("libs/deep/lib"), true)}),
              QStringLiteral("Open 'libs/deep/lib'"));
    EXPECT_EQ(OpenSubmodule::menuTitle(
                  {Submodule(QStringLiteral("a"), true), Submodule(QStringLiteral("b"), true)}),
              QStringLiteral("Open 2 submodules"));
    const QStringList one{QStringLiteral("libs/deep/lib")};
    const QStringList two{QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(DiscardSubmoduleChanges::messageText(one),
              QStringLiteral("Do you want to discard all changes in submodule 'lib'?"));
    EXPECT_EQ(DiscardSubmoduleChanges::messageText(two),
              QStringLiteral("Do you want to discard all changes in 2 submodules?"));
    EXPECT_EQ(DiscardSubmoduleChanges::informativeText(),
              QStringLiteral("All uncommitted changes will be lost"));
    EXPECT_EQ(DiscardSubmoduleChanges::buttons(one),
              (QStringList{QStringLiteral("Discard"), QStringLiteral("Cancel")}));
    EXPECT_EQ(DiscardSubmoduleChanges::buttons(two),
              (QStringList{QStringLiteral("Discard All"), QStringLiteral("Cancel")}));
}

// Cancel touches nothing; Discard throws the submodule's changes away. In a clone whose submodule was
// never initialised the folder is no repository of its own: the discard fails before any reset, and the
// containing repository's changes stay.
TEST_F(SubmoduleCommandsTest, DiscardResetsTheSubmoduleAndNeverItsParent) {
    open(path("app"));
    write_file("app/lib/lib.txt", "changed\n");
    write_file("app/lib/new.txt", "untracked\n");
    for (const int button : {1, 0}) {
        SCOPED_TRACE(button);
        const auto alert =
            DiscardSubmoduleChanges().execute(*controller_, tab_.get(), {QStringLiteral("lib")});
        ASSERT_TRUE(alert);
        alert->window();
        alert->chooseButton(button);
        settle();
        EXPECT_EQ(read_file("app/lib/lib.txt"), button == 1 ? "changed\n" : "library\n");
        EXPECT_EQ(fs::exists(path("app/lib/new.txt")), button == 1);
    }
    EXPECT_TRUE(controller_->errors.empty());
    const auto jobs = controller_->jobQueue()->loggedJobs([](const Job&) { return true; });
    ASSERT_EQ(jobs.size() > 0, true);
    EXPECT_EQ(jobs.front()->name(), QStringLiteral("Discard Submodules"));

    open(path("copy"));
    write_file("copy/app.txt", "edited\n");
    ASSERT_TRUE(DiscardSubmoduleChanges().discard(*controller_, {QStringLiteral("lib")}));
    settle();
    EXPECT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(read_file("copy/app.txt"), "edited\n");
}

// While the view runs a file job no discard starts; the end of a discard, canceled or not, gives the
// view's lists back.
TEST_F(SubmoduleCommandsTest, TheLocalChangesViewGetsItsListsBackAlsoAfterACancel) {
    open(path("app"));
    QWidget* view = (controller_.get()->*(&TabAccess::localChangesView))();
    ASSERT_TRUE(view);
    CommitController& commit = *controller_->commitController();
    commit.staging().setStageJob(
        Job::create(QStringLiteral("Stage 1 File"), Job::Flags::logged, [](JobMonitor&) {}));
    EXPECT_FALSE(commit.stageFileViewController().isEnabled());
    EXPECT_FALSE(DiscardSubmoduleChanges().discard(*controller_, {QStringLiteral("lib")}));

    DiscardSubmoduleChanges::finish(*controller_, gitFailure(ResultError::canceled()), true);
    EXPECT_FALSE(commit.staging().stageJob());
    EXPECT_TRUE(commit.stageFileViewController().isEnabled());
    EXPECT_TRUE(controller_->errors.empty());

    write_file("app/lib/lib.txt", "changed\n");
    ASSERT_TRUE(DiscardSubmoduleChanges().discard(*controller_, {QStringLiteral("lib")}));
    EXPECT_FALSE(commit.stageFileViewController().isEnabled());
    settle();
    EXPECT_FALSE(commit.staging().stageJob());
    EXPECT_TRUE(commit.stageFileViewController().isEnabled());
    EXPECT_EQ(read_file("app/lib/lib.txt"), "library\n");
}
