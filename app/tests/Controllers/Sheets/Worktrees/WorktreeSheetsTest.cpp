// The create- and delete-worktree sheets and the submodule sheet and commands, on a tab over a clone;
// what they did is checked with git's worktree list, .gitmodules and submodule status.

#include <filesystem>

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "Commands/WorktreeCommands.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/Sheets/Worktrees/WorktreeSheetSupport.h"
#include "Controllers/Sheets/Worktrees/WorktreeSheets.h"
#include "Git/Commands/Submodules/AddSubmoduleGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "RemoteSheetTestSupport.h"
#include "RemoteTestSupport.h"

using namespace WorktreeCommands;
using tarn::test::waitUntil;

namespace {

namespace fs = std::filesystem;

class WorktreeSheetsTest : public tarn::test::RemoteSheetTest {
protected:
    void submitAndWait(TarnSheetController& sheet) {
        ASSERT_TRUE(sheet.submitButton().isEnabled());
        sheet.submitButton().click();
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return !tab_->sheetPresenter().hasSheets();
        }));
        waitForJobs();
    }

    std::string shownStatus(TarnSheetController& sheet) {
        return sheet.statusLabel->isVisibleTo(sheet.window()) ? sheet.statusLabel->text().toStdString()
                                                              : std::string();
    }

    // A repository "sub" with one commit, to add as a submodule by its path. git's own default (the file
    // transport refused to submodules) stands: the sheet's run allows it for the path the user typed.
    void makeSubmoduleSource() {
        init_repository("sub");
        commit_file("sub", "s.txt", "s\n", "Sub");
    }
};

// The addresses for which the submodule's clone may take the file transport: those that git reads as a
// folder on this machine.
TEST(WorktreeSheetSupportTest, LocalPathsAreToldFromRemotes) {
    const std::pair<const char*, bool> cases[] = {
        {"/srv/lib", true},
        {"~/lib", true},
        {"../lib", true},
        {"./lib", true},
        {"lib", true},
        {"libs/parser:v2", true},
        {"file:///srv/lib", true},
        {"https://h.example/lib.git", false},
        {"ssh://h.example/lib", false},
        {"git@h.example:lib.git", false},
        {"h.example:lib", false},
    };
    for (const auto& [url, local] : cases)
        EXPECT_EQ(AddSubmoduleGitCommand::isLocalPath(QString::fromLatin1(url)), local) << url;
}

TEST(WorktreeSheetSupportTest, NamesHintsAndStartBranch) {
    EXPECT_EQ(WorktreeSheetSupport::finalPathHint("libs/parser", "/r/app").text, "/libs/parser");
    EXPECT_EQ(WorktreeSheetSupport::finalPathHint("libs/parser", "/r/app").toolTip, "/r/app/libs/parser");
    EXPECT_EQ(WorktreeSheetSupport::finalPathHint("  ", "/r/app").text, "/");
    const std::vector<Submodule> one{Submodule(QStringLiteral("libs/parser"), true)};
    EXPECT_EQ(WorktreeSheetSupport::updateJobName(one), "Updating submodule");
    EXPECT_EQ(WorktreeSheetSupport::updateJobMessage(one), "parser");
    EXPECT_EQ(WorktreeSheetSupport::updateMenuTitle(one), "Update 'libs/parser'");
    const std::vector<Submodule> three(3, Submodule(QStringLiteral("x"), true));
    EXPECT_EQ(WorktreeSheetSupport::updateJobName(three), "Updating 3 submodules");
    EXPECT_EQ(WorktreeSheetSupport::updateJobMessage(three), "3 submodules");
    EXPECT_EQ(WorktreeSheetSupport::updateMenuTitle(three), "Update 3 submodules");
    EXPECT_EQ(WorktreeSheetSupport::updateJobName({}), "Updating 0 submodules");
}

TEST_F(WorktreeSheetsTest, CreateChecksTheNameAndAddsTheWorktree) {
    git("local", {"branch", "--quiet", "develop"});
    openLocal();
    QString opened;
    const auto sheet = showCreateWorktreeSheet(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    sheet->openWorktree = [&](const QString& path) { opened = path; };
    EXPECT_EQ(sheet->submitButton().text(), "Create");
    EXPECT_EQ(sheet->branchesPopUpButton->currentText(), "develop");
    struct Case {
        const char* typed;
        bool enabled;
        const char* status;
    };
    for (const Case& testCase : std::vector<Case>{
             {"", false, ""},
             {"Main", false, "Branch 'Main' already exists"},
             {"bad..name", false, nullptr},
             {"feature/login", true, ""},
         }) {
        SCOPED_TRACE(testCase.typed);
        sheet->branchNameTextField->setText(testCase.typed);
        EXPECT_EQ(sheet->submitButton().isEnabled(), testCase.enabled);
        if (testCase.status)
            EXPECT_EQ(shownStatus(*sheet), testCase.status);
        else
            EXPECT_FALSE(shownStatus(*sheet).empty());
    }
    // A name is typed as in every other new-branch field: what cannot stand in a reference is rewritten.
    for (const auto& [typed, shown] :
         std::vector<std::pair<QString, QString>>{{"fix login", "fix-login"}, {"a:b", "a-b"}}) {
        sheet->branchNameTextField->clear();
        QTest::keyClicks(sheet->branchNameTextField, typed);
        EXPECT_EQ(sheet->branchNameTextField->text(), shown) << typed.toStdString();
    }
    sheet->branchNameTextField->setText("feature/login");
    const QString expected = QString::fromStdString(path("local-worktrees/feature-login"));
    EXPECT_EQ(sheet->path(), expected);
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(opened, expected);
    const std::string list = git("local", {"worktree", "list", "--porcelain"});
    EXPECT_NE(list.find("worktree " + expected.toStdString() + "\n"), std::string::npos) << list;
    EXPECT_NE(list.find("branch refs/heads/feature/login\n"), std::string::npos) << list;
    EXPECT_EQ(revParse("local", "feature/login"), revParse("local", "develop"));
}

// Submodules whose source is gone cannot be updated in a new worktree, which git has made all the same
// with its branch: the sheet ends with the update's error, and the tab is read again and lists the new
// worktree, rather than the sheet staying up for a second Create that git would refuse.
TEST_F(WorktreeSheetsTest, AWorktreeWhoseSubmodulesFailToUpdateEndsTheSheetAndIsListed) {
    // As in the application, an error window is there to keep up a sheet whose git run changed nothing.
    const tarn::test::InstalledErrorProvider errorWindow;
    makeSubmoduleSource();
    git("local",
        {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", path("sub"), "libs/parser"});
    git("local", {"commit", "--quiet", "-m", "Add the parser"});
    fs::remove_all(path("sub"));
    openLocal();
    QString opened;
    const auto sheet = showCreateWorktreeSheet(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    sheet->openWorktree = [&](const QString& path) { opened = path; };
    sheet->branchNameTextField->setText("feature");
    const QString folder = sheet->path();
    controller_->refreshes.clear();
    submitAndWait(*sheet);

    EXPECT_EQ(sheet->presentation(), TarnSheetController::Presentation::ended);
    EXPECT_TRUE(sheet->result.isError());
    ASSERT_EQ(controller_->errors.size(), 1u);
    EXPECT_TRUE(errorWindow.provider->sheets.empty()) << "the tab shows the error, over no sheet";
    EXPECT_TRUE(controller_->errors.front().description().contains("libs/parser"))
        << controller_->errors.front().description().toStdString();
    EXPECT_TRUE(opened.isEmpty()) << "no tab for a worktree that failed";
    ASSERT_FALSE(controller_->refreshes.empty());
    EXPECT_EQ(controller_->refreshes.back().subdomains, Subdomain::all);
    EXPECT_NE(
        git("local", {"worktree", "list", "--porcelain"}).find("worktree " + folder.toStdString() + "\n"),
        std::string::npos);
    EXPECT_TRUE(controller_->repositoryData()->worktrees()->worktreesByFullReference().contains(
        QStringLiteral("refs/heads/feature")));
}

// The same for a submodule that was added before the update of all submodules failed: the sheet ends and
// the tab lists the new submodule.
TEST_F(WorktreeSheetsTest, AnAddedSubmoduleWhoseUpdateFailsEndsTheSheet) {
    const tarn::test::InstalledErrorProvider errorWindow;
    makeSubmoduleSource();
    git("local",
        {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", path("sub"), "libs/parser"});
    git("local", {"commit", "--quiet", "-m", "Add the parser"});
    git("local", {"submodule", "deinit", "--quiet", "--force", "--", "libs/parser"});
    fs::remove_all(path("local/.git/modules/libs/parser"));
    init_repository("other");
    commit_file("other", "o.txt", "o\n", "Other");
    fs::remove_all(path("sub"));
    openLocal();
    const auto sheet = showAddSubmoduleSheet(*controller_, tab_.get(), QString::fromStdString(path("other")));
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->updateSubmoduleCheckbox->isChecked());
    controller_->refreshes.clear();
    submitAndWait(*sheet);

    EXPECT_EQ(sheet->presentation(), TarnSheetController::Presentation::ended);
    EXPECT_TRUE(sheet->result.isError());
    EXPECT_EQ(controller_->errors.size(), 1u);
    EXPECT_TRUE(errorWindow.provider->sheets.empty()) << "the tab shows the error, over no sheet";
    ASSERT_FALSE(controller_->refreshes.empty());
    EXPECT_EQ(controller_->refreshes.back().subdomains, Subdomain::all);
    EXPECT_NE(read_file("local/.gitmodules").find("path = other"), std::string::npos);
    EXPECT_TRUE(controller_->repositoryData()->submodules()->containsPath(QStringLiteral("other")));
}

TEST_F(WorktreeSheetsTest, RemoveDeletesTheWorktreeAndKeepsItsBranch) {
    git("local", {"worktree", "add", "--quiet", "-b", "topic", path("app-feature")});
    write_file("app-feature/dirty.txt", "local change\n");
    openLocal();
    const Worktree worktree(QString::fromStdString(path("app-feature")), "topic", false, false);
    const auto sheet = showRemoveWorktreeSheet(*controller_, tab_.get(), worktree);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->sheetHeader->text(), "Delete worktree 'app-feature'");
    EXPECT_EQ(sheet->sheetDescription->text(),
              QString::fromStdString("Do you want to delete worktree '" + path("app-feature") + "'?"));
    EXPECT_EQ(sheet->submitButton().text(), "Delete");
    submitAndWait(*sheet);
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_FALSE(fs::exists(path("app-feature")));
    EXPECT_EQ(git("local", {"worktree", "list", "--porcelain"}).find("app-feature"), std::string::npos);
    EXPECT_FALSE(revParse("local", "refs/heads/topic").empty()) << "the branch survives";
    // The path went to git after "--".
    const auto jobs = tab_->sheetJobQueue()->loggedJobs(
        [](const Job& job) { return job.name() == "Delete 'app-feature'"; });
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(jobs.front()->monitor().output().indexOf("worktree remove --force -- "), -1);
}

TEST_F(WorktreeSheetsTest, SubmodulesAreAddedUpdatedAndRemoved) {
    makeSubmoduleSource();
    openLocal();
    const auto sheet = showAddSubmoduleSheet(*controller_, tab_.get(), QString::fromStdString(path("sub")));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->submitButton().text(), "Add Submodule");
    EXPECT_EQ(sheet->repositoryUrlTextField->text().toStdString(), path("sub"));
    EXPECT_EQ(sheet->folderPathTextField->text(), "sub");
    sheet->folderPathTextField->setText("  ");
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    sheet->folderPathTextField->setText("libs/parser");
    EXPECT_EQ(sheet->finalPathHintTextField->text(), "/libs/parser");
    submitAndWait(*sheet);
    ASSERT_TRUE(sheet->result.isSuccess()) << sheet->result.resultError()->description().toStdString();
    EXPECT_NE(read_file("local/.gitmodules").find("path = libs/parser"), std::string::npos);
    EXPECT_EQ(git("local", {"submodule", "status"}).substr(1, 40), revParse("sub", "HEAD"));

    git("local", {"commit", "--quiet", "-m", "Add the parser"});

    // Update: a deinitialised submodule comes back.
    git("local", {"submodule", "deinit", "--quiet", "--force", "--", "libs/parser"});
    reload();
    bool completed = false;
    ASSERT_TRUE(updateSubmodules(*controller_, {Submodule(QStringLiteral("libs/parser"), true)},
                                 [&](const GitResult<>& result) { completed = result.has_value(); }));
    waitForJobs();
    EXPECT_TRUE(completed);
    EXPECT_EQ(git("local", {"submodule", "status"}).substr(0, 1), " ");
    // An update canceled from the activity window shows no error.
    git("local", {"submodule", "deinit", "--quiet", "--force", "--", "libs/parser"});
    reload();
    const std::shared_ptr<Job> canceled =
        updateSubmodules(*controller_, {Submodule(QStringLiteral("libs/parser"), true)}, nullptr);
    ASSERT_TRUE(canceled);
    canceled->monitor().cancel();
    waitForJobs();
    EXPECT_TRUE(controller_->errors.empty());
    git("local", {"-c", "protocol.file.allow=always", "submodule", "update", "--quiet", "--init", "--",
                  "libs/parser"});
    reload();

    // The menu items name the submodule.
    QMenu menu;
    const Submodule parser(QStringLiteral("libs/parser"), true);
    EXPECT_EQ(addUpdateSubmodulesMenuItem(menu, *controller_, {parser})->text(), "Update 'libs/parser'");
    EXPECT_EQ(addRemoveSubmoduleMenuItem(menu, *controller_, tab_.get(), parser)->text(),
              QStringLiteral("Delete 'libs/parser'\u2026"));

    // Remove: Cancel runs nothing; Delete removes it.
    const auto cancelled =
        removeSubmodule(*controller_, tab_.get(), Submodule(QStringLiteral("libs/parser"), true));
    ASSERT_TRUE(cancelled);
    cancelled->chooseButton(1);
    waitForJobs();
    EXPECT_NE(git("local", {"submodule", "status"}), "");
    const auto alert =
        removeSubmodule(*controller_, tab_.get(), Submodule(QStringLiteral("libs/parser"), true));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageText(), "Are you sure you want to delete submodule 'parser'?");
    alert->chooseButton(0);
    waitForJobs();
    EXPECT_EQ(git("local", {"submodule", "status"}), "");
    EXPECT_EQ(read_file("local/.gitmodules").find("libs/parser"), std::string::npos);
    EXPECT_TRUE(controller_->errors.empty());
}

// A removal that fails: refused at once (no such submodule), the tab is left as it was; failing after the
// submodule was unregistered (its index locked), the error shows and the tab is read again.
TEST_F(WorktreeSheetsTest, ARemovalThatFailsAfterUnregisteringTheSubmoduleStillRefreshes) {
    makeSubmoduleSource();
    git("local",
        {"-c", "protocol.file.allow=always", "submodule", "add", "--quiet", path("sub"), "libs/parser"});
    git("local", {"commit", "--quiet", "-m", "Add the parser"});
    openLocal();
    struct Case {
        const char* path;
        bool lockIndex;
        bool refreshes;
    };
    for (const Case& c : {Case{"libs/missing", false, false}, Case{"libs/parser", true, true}}) {
        SCOPED_TRACE(c.path);
        if (c.lockIndex)
            write_file("local/.git/index.lock", "");
        controller_->errors.clear();
        controller_->refreshes.clear();
        const auto alert =
            removeSubmodule(*controller_, tab_.get(), Submodule(QString::fromLatin1(c.path), true));
        ASSERT_TRUE(alert);
        alert->chooseButton(0);
        waitForJobs();
        ASSERT_EQ(controller_->errors.size(), 1u);
        EXPECT_EQ(controller_->refreshes.size(), c.refreshes ? 1u : 0u);
        if (c.refreshes)
            EXPECT_EQ(controller_->refreshes.front().subdomains, Subdomain::all);
    }
    EXPECT_TRUE(controller_->errors.front().stdErr().contains(QStringLiteral("index.lock")));
    // The first step did happen: the submodule is no longer checked out, but still in the index.
    fs::remove(path("local/.git/index.lock"));
    EXPECT_EQ(git("local", {"submodule", "status"}).substr(0, 1), "-");
    EXPECT_NE(git("local", {"ls-files", "--", "libs/parser"}), "");
}

// An add whose server never answers, canceled from the activity window: the sheet ends with no error
// shown, and the tab is read again.
TEST_F(WorktreeSheetsTest, AnAddCanceledFromTheActivityWindowShowsNoError) {
    tarn::test::SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    openLocal();
    const auto sheet = showAddSubmoduleSheet(
        *controller_, tab_.get(), QStringLiteral("git://127.0.0.1:%1/remote.git").arg(silent.port()));
    ASSERT_TRUE(sheet);
    sheet->folderPathTextField->setText("libs/silent");
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    sheet->submitButton().click();
    ASSERT_TRUE(waitUntil([&] { return silent.connected(); }));
    for (const auto& job : tab_->sheetJobQueue()->loggedJobs([](const Job&) { return true; }))
        job->monitor().cancel();
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return !tab_->sheetPresenter().hasSheets();
    }));
    waitForJobs();
    EXPECT_TRUE(sheet->result.isError());
    EXPECT_TRUE(controller_->errors.empty());
}

} // namespace
