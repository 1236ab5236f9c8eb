// Opening and creating repositories from the window's commands: the refusals, the offer to initialise a
// folder that is no repository, and git's init running as a job of the tab.

#include <filesystem>

#include <gtest/gtest.h>

#include <QDir>

#include "AppTestSupport.h"
#include "Commands/ApplicationSheetCommands.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Remotes/CloneController.h"
#include "GitRunSupport.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/JobQueue.h"
#include "Models/GitModule.h"
#include "Platform/MainThread.h"
#include "Platform/UserDefaultsByKey.h"
#include "SheetTestSupport.h"
#include <QRegularExpression>

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

// A tab that records the repositories it is asked to show.
class RecordingTab : public TarnWindowController {
public:
    // The override only records the call, so a test can wait for the list to become non-empty. A
    // null module is kept as an empty string, so the list has one entry for each call.
    void showRepository(std::shared_ptr<const GitModule> module, bool focus) override {
        shown.push_back(module ? module->path() : QString());
        (void)focus;
    }
    std::vector<QString> shown;
};

// Each test drives a fresh, visible tab and answers the folder question by assigning its own
// lambda to folderChooser(), so no dialog has to be operated.
class ApplicationSheetCommandsTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        tab_ = std::make_unique<RecordingTab>();
        tab_->view()->resize(800, 500);
        tab_->view()->show();
        saved_ = folderChooser();
    }
    void TearDown() override {
        // Jobs must have ended before the tab that owns their queue is destroyed. The chooser is
        // put back because a test's lambda captures the fixture and sometimes the test's locals by
        // reference, and must not be called after them.
        EXPECT_TRUE(waitUntil([&] { return !tab_->jobQueue()->hasRunningJobs(); }));
        folderChooser() = saved_;
        tab_.reset();
        GitRunTest::TearDown();
    }
    // The cast gives null both when no sheet is up and when the current sheet is of another kind,
    // so asserting the result checks both at once.
    AlertSheetController* shownAlert() const {
        return dynamic_cast<AlertSheetController*>(tab_->sheetPresenter().currentSheet());
    }
    // Looks only for a .git entry inside the folder, so a bare repository would not count.
    bool isRepository(const std::string& folder) { return fs::exists(path(folder) + "/.git"); }

    std::unique_ptr<RecordingTab> tab_;
    FolderChooser saved_;
};

} // namespace

TEST_F(ApplicationSheetCommandsTest, CreateRefusesTheSourceFolderAndRepositoriesAndInitialisesInAJob) {
    init_repository("existing");
    fs::create_directories(path("fresh"));
    const struct {
        QString folder;
        const char* refusal;
    } cases[] = {
        {repositoryStartFolder(),
         "It's not a good idea to make your source folder a repository. Please create a subfolder instead."},
        {qpath("existing"), "The selected path is already a git repository. Please select another folder."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // Stands in for the user picking the row's folder and checks what the command asked for:
        // creating starts in the source folder and does not treat packages as folders, whereas
        // opening does.
        folderChooser() = [&](const FolderChoice& choice) {
            EXPECT_FALSE(choice.packagesAsFolders);
            EXPECT_EQ(choice.startFolder, repositoryStartFolder());
            return std::optional(c.folder);
        };
        ShowCreateRepositorySheetCommand::shared().execute(*tab_);
        AlertSheetController* alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->messageText(), QStringLiteral("Cannot create new git repository"));
        EXPECT_EQ(alert->informativeText(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(alert->buttonTitles(), QStringList{QStringLiteral("Close")});
        alert->window();
        alert->chooseButton(0);
        // A refusal ends with the alert: closing it must not have started an init job.
        EXPECT_FALSE(tab_->jobQueue()->hasRunningJobs());
    }
    EXPECT_FALSE(fs::exists(repositoryStartFolder().toStdString() + "/.git"));

    // Replaces the chooser that referred to the last table row, which no longer exists after the
    // loop.
    folderChooser() = [&](const FolderChoice&) { return std::optional(qpath("fresh")); };
    ShowCreateRepositorySheetCommand::shared().execute(*tab_);
    // Init runs as a job, so the command returns before the repository exists. The call to
    // showRepository is the sign that the job has finished and handed its result to the tab.
    ASSERT_TRUE(waitUntil([&] { return !tab_->shown.empty(); }));
    EXPECT_TRUE(isRepository("fresh"));
    // Both sides are cleaned so that a trailing slash or a doubled separator does not make equal
    // paths differ.
    EXPECT_EQ(QDir::cleanPath(tab_->shown.front()), QDir::cleanPath(qpath("fresh")));
}

TEST_F(ApplicationSheetCommandsTest, OpeningAFolderThatIsNoRepositoryOffersToInitialiseIt) {
    fs::create_directories(path("plain"));
    folderChooser() = [&](const FolderChoice& choice) {
        EXPECT_TRUE(choice.packagesAsFolders);
        return std::optional(qpath("plain"));
    };
    // The order matters: button 1 declines and leaves the folder plain, so the second pass still
    // gets the offer. With button 0 first, the folder would already be a repository and no alert
    // would appear.
    for (const int button : {1, 0}) {
        SCOPED_TRACE(button);
        ShowOpenRepositorySheetCommand::shared().execute(*tab_);
        AlertSheetController* alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->messageText(), QStringLiteral("The '") + qpath("plain") +
                                            QStringLiteral("' directory is not a git repository"));
        alert->window();
        alert->chooseButton(button);
        EXPECT_TRUE(waitUntil([&] { return !tab_->jobQueue()->hasRunningJobs(); }));
        EXPECT_EQ(isRepository("plain"), button == 0);
    }
    // A repository opens without a question.
    ShowOpenRepositorySheetCommand::shared().execute(*tab_);
    // Relies on the loop's last pass having initialised the folder, with the same chooser still
    // answering.
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
}

// A clone whose submodule cannot be fetched is still a complete clone: it opens, the tab says that the
// submodules failed and offers to update them, which works once their remote is back. Meanwhile the job
// follows git's progress figures.
TEST_F(ApplicationSheetCommandsTest, ACloneWhoseSubmoduleFailsOpensAndOffersTheSubmoduleUpdate) {
    git(root(), {"config", "--global", "protocol.file.allow", "always"});
    init_repository("lib");
    commit_file("lib", "lib.txt", "library\n", "Library");
    git(root(), {"clone", "-q", "--bare", path("lib"), path("served/lib.git")});
    init_repository("app");
    // Forty commits give git enough objects to report progress on. The fill letter repeats after
    // 26 files, so app26.txt has the same content as app0.txt, but each commit still adds a new
    // file name and thus a new tree.
    for (int index = 0; index < 40; ++index)
        commit_file("app", "app" + std::to_string(index) + ".txt", std::string(4000, char('a' + index % 26)),
                    "App " + std::to_string(index));
    git("app", {"submodule", "--quiet", "add", "file://" + path("served/lib.git"), "lib"});
    git("app", {"commit", "--quiet", "-m", "Add lib"});
    git(root(), {"clone", "-q", "--bare", path("app"), path("served/app.git")});
    // Moves the submodule's remote away after app has recorded its URL, so cloning app succeeds
    // and only fetching lib fails.
    fs::rename(path("served/lib.git"), path("served/lib-away.git"));
    byKey(defaults()).set(QStringLiteral("updateSubmodulesOnCheckout"), true);

    const auto sheet = ShowCloneSheetCommand::shared().execute(
        *tab_, QStringLiteral("file://") + qpath("served/app.git"), &defaults());
    ASSERT_TRUE(sheet);
    sheet->repositoryPathTextField->setText(qpath("clones/app"));
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    sheet->submitButton().click();
    const auto jobs = tab_->jobQueue()->loggedJobs([](const Job& job) { return job.name() == "Clone app"; });
    ASSERT_EQ(jobs.size(), 1u);
    auto figures = std::make_shared<QStringList>();
    // The action is stored in the monitor itself, so a strong pointer would form a cycle and keep
    // the monitor alive. The list is shared instead, as a block queued for the main thread may run
    // late.
    const std::weak_ptr<JobMonitor> monitor = jobs.front()->monitor().weak_from_this();
    // The action runs while the monitor is being updated: the message is read on the main thread.
    jobs.front()->monitor().setProgressAction([monitor, figures] {
        runOnMain([monitor, figures] {
            if (const auto strong = monitor.lock())
                figures->append(strong->progressMessage().value_or(QString()));
        });
    });
    ASSERT_TRUE(waitUntil([&] { return !tab_->shown.empty(); }));
    EXPECT_EQ(QDir::cleanPath(tab_->shown.front()), qpath("clones/app"));
    // One message must be a phase name with a percentage at its end, such as "Receiving objects:
    // 42%". Text without a figure does not match.
    EXPECT_FALSE(figures->filter(QRegularExpression(QStringLiteral("^[A-Za-z ]+: \\d{1,3}%$"))).isEmpty())
        << figures->join('|').toStdString();

    // The clone is complete; only the submodule is missing.
    EXPECT_EQ(git("clones/app", {"rev-parse", "HEAD"}), git("app", {"rev-parse", "HEAD"}));
    EXPECT_TRUE(fs::exists(path("clones/app/app39.txt")));
    // Checks for a file inside lib, since git may leave an empty folder for a submodule it has not
    // fetched.
    EXPECT_FALSE(fs::exists(path("clones/app/lib/lib.txt")));
    AlertSheetController* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageText(), QStringLiteral("The submodules of 'app' could not be cloned"));
    EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("lib")))
        << alert->informativeText().toStdString();
    EXPECT_EQ(alert->buttonTitles(),
              (QStringList{QStringLiteral("Update Submodules"), QStringLiteral("Close")}));

    // The remote returns to the path that app recorded, and it must do so before the button starts
    // the update.
    fs::rename(path("served/lib-away.git"), path("served/lib.git"));
    alert->window();
    alert->chooseButton(0);
    ASSERT_TRUE(waitUntil([&] { return !tab_->jobQueue()->hasRunningJobs(); }));
    EXPECT_EQ(read_file("clones/app/lib/lib.txt"), "library\n");
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
}

TEST_F(ApplicationSheetCommandsTest, TheWindowActionsHaveHandlersOnceInstalled) {
    using Action = TabAction;
    const Action actions[] = {Action::openRepository, Action::showCreateNewRepositorySheet,
                              Action::showCloneSheet};
    // Checking before the install shows that the handlers come from that call and not from
    // building the tab.
    for (const Action action : actions)
        EXPECT_FALSE(tab_->isActionEnabled(action)) << int(action);
    installApplicationSheetCommands(tab_->commands());
    for (const Action action : actions)
        EXPECT_TRUE(tab_->isActionEnabled(action)) << int(action);
    tab_->perform(Action::showCloneSheet);
    EXPECT_TRUE(tab_->sheetPresenter().currentSheet());
    tab_->sheetPresenter().currentSheet()->cancelAction();
}
