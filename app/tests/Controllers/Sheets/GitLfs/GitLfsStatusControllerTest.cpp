// The Git LFS files window on a tab over a real repository, with a stand-in git-lfs that lists files and
// locks from files of the test and records the lock and unlock runs: the rows, the filter, the selection
// kept across reloads, the jobs of Lock and Unlock, a superseded lock listing, and the error window on top
// of the sheet with the reading of the locks after it.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "AppTestSupport.h"
#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controllers/Sheets/GitLfs/GitLfsStatusController.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "OperationTestSupport.h"
#include "SheetTestSupport.h"
#include "ToolEnvironment.h"

using tarn::test::waitUntil;

namespace {

namespace fs = std::filesystem;

class GitLfsStatusControllerTest : public tarn::test::IndexOperationTest {
protected:
    void SetUp() override {
        IndexOperationTest::SetUp();
        gitModule_ = module();
        ASSERT_TRUE(gitModule_);
        tools_ = std::make_unique<tarn::test::ToolEnvironment>(fs::path(root()));
        const std::string lfs = path("lfs");
        fs::create_directories(lfs);
        // ls-files and locks print the test's files (or fail when a fail- file exists); locks waits while
        // a block file exists; lock and unlock record their arguments. Every run is recorded by name.
        tools_->onPath("git-lfs", "L='" + lfs + "'\n" + R"(echo "$1" >> "$L/runs"
case "$1" in
ls-files)
    [ -f "$L/fail-ls" ] && { echo "ls-files broke" >&2; exit 2; }
    cat "$L/files" 2>/dev/null ;;
locks)
    text=$(cat "$L/locks" 2>/dev/null)
    touch "$L/locks-started"
    while [ -f "$L/block" ]; do sleep 0.01; done
    [ -f "$L/fail-locks" ] && { echo "Error while retrieving locks" >&2; exit 2; }
    [ -n "$text" ] && printf '%s\n' "$text" ;;
lock|unlock)
    printf '%s\n' "$*" >> "$L/record"
    [ -f "$L/fail-lock" ] && { echo "lock refused" >&2; exit 1; }
    [ -f "$L/held" ] && { echo "notes.bin is locked by bob" >&2; exit 2; } ;;
esac
exit 0
)");
        writeLfs("files", "ba7816bf8f * art/img10.psd\nba7816bf8f * art/img9.psd\n0123456789 - notes.bin\n");
        writeLfs("locks", "art/img9.psd\tAda\tID:1\ngone/lost.bin\tbob\tID:2");
        tab_ = window_.addTab(QStringLiteral("repo"));
        window_.window.show();
    }
    void TearDown() override {
        tab_.reset();
        tools_.reset();
        IndexOperationTest::TearDown();
    }
    void writeLfs(const std::string& name, const std::string& text) { write_file("lfs/" + name, text); }
    void removeLfs(const std::string& name) { fs::remove(path("lfs/" + name)); }
    std::vector<std::string> lfsLines(const std::string& name) {
        std::vector<std::string> lines;
        std::ifstream in(path("lfs/" + name));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    size_t lockListings() {
        const auto runs = lfsLines("runs");
        return static_cast<size_t>(std::count(runs.begin(), runs.end(), "locks"));
    }
    std::shared_ptr<GitLfsStatusController> present() {
        auto sheet = std::make_shared<GitLfsStatusController>(tab_->sheetJobQueue(), gitModule_);
        shown_ = sheet.get();
        EXPECT_TRUE(tab_->showSheet(sheet, false,
                                    [this](GitLfsStatusController& ended) { endedWith_ = ended.result; }));
        return sheet;
    }
    // Until the sheet's jobs have ended and it shows no running status (a lock listing follows a file
    // listing and every lock run).
    void waitForJobs() {
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(waitUntil([&] {
                QCoreApplication::processEvents();
                return !tab_->sheetJobQueue()->hasRunningJobs() &&
                       (!shown_ || !shown_->isOperationInProgress);
            }));
            QCoreApplication::processEvents();
        }
    }
    // Types text into the filter as the user does, in place of what it held.
    static void typeFilter(GitLfsStatusController& sheet, const QString& text) {
        QLineEdit* field = sheet.filterTextField->textField();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }
    static std::vector<QString> paths(const std::vector<LfsFile>& rows) {
        std::vector<QString> result;
        for (const LfsFile& row : rows)
            result.push_back(row.path);
        return result;
    }
    void select(GitLfsStatusController& sheet, std::initializer_list<int> rows) {
        sheet.tableView->clearSelection();
        for (const int row : rows)
            sheet.tableView->selectionModel()->select(sheet.tableView->model()->index(row, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
    }

    std::shared_ptr<const GitModule> gitModule_;
    std::unique_ptr<tarn::test::ToolEnvironment> tools_;
    tarn::test::InstalledErrorProvider errors_;
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
    std::optional<TarnSheetResult> endedWith_;
    QPointer<GitLfsStatusController> shown_;
};

TEST_F(GitLfsStatusControllerTest, ListsFilesAndLocksFiltersAndKeepsTheSelection) {
    const auto sheet = present();
    ASSERT_TRUE(sheet->isWindowLoaded());
    EXPECT_TRUE(sheet->isPlaceholderShown());
    EXPECT_FALSE(sheet->submitButton().isVisibleTo(sheet->window()));
    waitForJobs();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isPlaceholderShown(); }));
    EXPECT_EQ(sheet->lfsFilePaths(), QStringList({"art/img9.psd", "art/img10.psd", "notes.bin"}));
    const std::vector<LfsFile> expected{{"art/img9.psd", QString("Ada")},
                                        {"art/img10.psd", std::nullopt},
                                        {"gone/lost.bin", QString("bob")},
                                        {"notes.bin", std::nullopt}};
    EXPECT_EQ(sheet->filteredLfsFiles(), expected);
    ASSERT_EQ(sheet->tableView->rowCount(), 4);
    EXPECT_EQ(sheet->tableView->item(2, 0)->text(), "gone/lost.bin");
    EXPECT_EQ(sheet->tableView->item(2, 1)->text(), "bob");
    EXPECT_EQ(sheet->tableView->item(1, 1)->text(), "");
    EXPECT_FALSE(sheet->isOperationInProgress);
    EXPECT_FALSE(sheet->activeRefreshLocksJob());
    EXPECT_EQ(lfsLines("runs"), (std::vector<std::string>{"ls-files", "locks"}));

    select(*sheet, {0, 3});
    EXPECT_EQ(paths(sheet->selectedItems()), (std::vector<QString>{"art/img9.psd", "notes.bin"}));

    const struct {
        const char* filter;
        std::vector<QString> rows;
        std::vector<QString> selected;
    } filters[] = {
        {"  ",
         {"art/img9.psd", "art/img10.psd", "gone/lost.bin", "notes.bin"},
         {"art/img9.psd", "notes.bin"}},
        {"ADA", {"art/img9.psd"}, {"art/img9.psd"}},
        {"img1", {"art/img10.psd"}, {}},
    };
    for (const auto& item : filters) {
        typeFilter(*sheet, QString::fromUtf8(item.filter));
        EXPECT_EQ(paths(sheet->filteredLfsFiles()), item.rows) << item.filter;
        EXPECT_EQ(paths(sheet->selectedItems()), item.selected) << item.filter;
        // The selection of a filtered list is what the next reload keeps; start each case from two rows.
        typeFilter(*sheet, QString());
        EXPECT_EQ(sheet->filteredLfsFiles().size(), 4u);
        select(*sheet, {0, 3});
    }

    // Escape in a filter with text only clears it; in the empty filter it ends the sheet.
    typeFilter(*sheet, QStringLiteral("img"));
    EXPECT_EQ(sheet->filteredLfsFiles().size(), 2u);
    QTest::keyClick(sheet->filterTextField->textField(), Qt::Key_Escape);
    EXPECT_EQ(sheet->filterTextField->textField()->text(), "");
    EXPECT_EQ(sheet->filteredLfsFiles().size(), 4u);
    EXPECT_FALSE(endedWith_);
    QTest::keyClick(sheet->filterTextField->textField(), Qt::Key_Escape);
    ASSERT_TRUE(endedWith_);
    EXPECT_TRUE(endedWith_->isSuccess());
}

TEST_F(GitLfsStatusControllerTest, LockAndUnlockRunForTheSelectionAndReadTheLocksAgain) {
    const auto sheet = present();
    waitForJobs();
    ASSERT_EQ(sheet->filteredLfsFiles().size(), 4u);
    select(*sheet, {1, 3});

    writeLfs("locks", "art/img9.psd\tAda\tID:1\nart/img10.psd\tme\tID:3\nnotes.bin\tme\tID:4");
    const auto lock = sheet->lockButtonClicked();
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->name(), "LFS Lock");
    EXPECT_EQ(lock->flags(),
              Job::Flags(Job::Flags::logged | Job::Flags::showInStatus | Job::Flags::prominent));
    waitForJobs();
    waitForJobs();
    EXPECT_EQ(lfsLines("record"), (std::vector<std::string>{"lock -- art/img10.psd notes.bin"}));
    EXPECT_EQ(lockListings(), 2u);
    // The rows follow the new locks, and the two paths stay selected where they now are.
    EXPECT_EQ(sheet->filteredLfsFiles()[1], (LfsFile{"art/img10.psd", QString("me")}));
    EXPECT_EQ(sheet->filteredLfsFiles().size(), 3u);
    EXPECT_EQ(paths(sheet->selectedItems()), (std::vector<QString>{"art/img10.psd", "notes.bin"}));
    EXPECT_EQ(sheet->tableView->selectionModel()->selectedRows().size(), 2);

    sheet->unlockButtonClicked();
    waitForJobs();
    waitForJobs();
    EXPECT_EQ(lfsLines("record").back(), "unlock -- art/img10.psd notes.bin");
    EXPECT_EQ(lockListings(), 3u);

    // Nothing selected: the job succeeds without git and the locks are read again all the same.
    sheet->tableView->clearSelection();
    const auto empty = sheet->lockButtonClicked();
    ASSERT_TRUE(empty);
    waitForJobs();
    waitForJobs();
    EXPECT_EQ(lfsLines("record").size(), 2u);
    EXPECT_FALSE(empty->monitor().progressMessage());
    EXPECT_EQ(lockListings(), 4u);
    EXPECT_TRUE(errors_.provider->sheets.empty());
}

TEST_F(GitLfsStatusControllerTest, ANewerLockListingDropsTheOneBefore) {
    const auto sheet = present();
    waitForJobs();
    writeLfs("block", "");
    removeLfs("locks-started");
    writeLfs("locks", "old.bin\tada\tID:1");
    sheet->refreshLocks(false);
    const std::shared_ptr<Job> first = sheet->activeRefreshLocksJob();
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitUntil([&] { return fs::exists(path("lfs/locks-started")); }));
    writeLfs("locks", "new.bin\tbob\tID:2");
    sheet->refreshLocks(false);
    EXPECT_NE(sheet->activeRefreshLocksJob(), first);
    EXPECT_EQ(first->monitor().state(), JobMonitorState::canceled);
    removeLfs("block");
    waitForJobs();
    waitForJobs();
    EXPECT_EQ(sheet->lfsLocks(), (std::map<QString, QString>{{"new.bin", "bob"}}));
    EXPECT_FALSE(sheet->activeRefreshLocksJob());
    // The cancelled listing's failure reached nobody.
    EXPECT_TRUE(errors_.provider->sheets.empty());
    EXPECT_FALSE(sheet->isOperationInProgress);
}

TEST_F(GitLfsStatusControllerTest, FailuresShowOnTopAndAfterALockFailureTheLocksAreReadAgain) {
    writeLfs("fail-locks", "");
    const auto sheet = present();
    waitForJobs();
    ASSERT_EQ(errors_.provider->sheets.size(), 1u);
    EXPECT_EQ(errors_.provider->sheets[0]->error.kind(), ResultError::Kind::gitUnknownError);
    EXPECT_FALSE(sheet->isPlaceholderShown());
    EXPECT_EQ(paths(sheet->filteredLfsFiles()), std::vector<QString>{});
    // On top of the files window, which stays up below it.
    const auto shown = tab_->sheetPresenter().shownSheets();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], sheet.get());
    EXPECT_EQ(shown[1], errors_.provider->sheets[0].get());
    // A listing's error sheet reads nothing when it closes.
    errors_.provider->sheets[0]->endSheet(TarnSheetResult::success());
    QCoreApplication::processEvents();
    EXPECT_EQ(lockListings(), 1u);

    removeLfs("fail-locks");
    sheet->refreshLocks(false);
    waitForJobs();
    ASSERT_EQ(sheet->filteredLfsFiles().size(), 4u);
    writeLfs("fail-lock", "");
    select(*sheet, {0});
    sheet->lockButtonClicked();
    waitForJobs();
    waitForJobs();
    ASSERT_EQ(errors_.provider->sheets.size(), 2u);
    EXPECT_NE(errors_.provider->sheets[1]->error.stdErr().indexOf("lock refused"), -1);
    const size_t before = lockListings();
    // Cancel reads nothing again; a fix that failed is shown in turn, and the locks are read again.
    errors_.provider->sheets[1]->endSheet(TarnSheetResult::cancel());
    waitForJobs();
    EXPECT_EQ(lockListings(), before);

    sheet->lockButtonClicked();
    waitForJobs();
    waitForJobs();
    ASSERT_EQ(errors_.provider->sheets.size(), 3u);
    const size_t second = lockListings();
    errors_.provider->sheets[2]->endSheet(
        TarnSheetResult::error(ResultError::generic("forced unlock refused")));
    waitForJobs();
    waitForJobs();
    EXPECT_EQ(lockListings(), second + 1);
    ASSERT_EQ(errors_.provider->sheets.size(), 4u);
    EXPECT_EQ(errors_.provider->sheets[3]->error.description(), "forced unlock refused");
}

TEST_F(GitLfsStatusControllerTest, TheErrorWindowOffersTheForcedUnlockOnTopOfTheFilesWindow) {
    ErrorWindowController::install();
    const auto sheet = present();
    waitForJobs();
    ASSERT_EQ(sheet->filteredLfsFiles().size(), 4u);
    writeLfs("held", "");
    select(*sheet, {3});
    sheet->unlockButtonClicked();
    waitForJobs();
    waitForJobs();
    const auto shown = tab_->sheetPresenter().shownSheets();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], sheet.get());
    auto* errorWindow = dynamic_cast<ErrorWindowController*>(shown[1]);
    ASSERT_TRUE(errorWindow);
    EXPECT_TRUE(errorWindow->error().is(ResultError::Kind::lfsFileIsLocked));
    ASSERT_TRUE(errorWindow->firstButton);
    EXPECT_EQ(errorWindow->firstButton->text(), "Force Unlock");
    EXPECT_EQ(lfsLines("record"), std::vector<std::string>{"unlock -- notes.bin"});
    const size_t before = lockListings();
    errorWindow->cancel();
    waitForJobs();
    EXPECT_EQ(lockListings(), before);
    EXPECT_EQ(tab_->sheetPresenter().currentSheet(), sheet.get());
}

TEST_F(GitLfsStatusControllerTest, AFileListingFailureShowsItsErrorAndListsNoLocks) {
    writeLfs("fail-ls", "");
    const auto sheet = present();
    waitForJobs();
    ASSERT_EQ(errors_.provider->sheets.size(), 1u);
    EXPECT_FALSE(sheet->isPlaceholderShown());
    EXPECT_EQ(lockListings(), 0u);
    EXPECT_FALSE(sheet->isOperationInProgress);
}

} // namespace

namespace {

class GitLfsStatusSheetInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

// The item of the Git LFS menu, as the user finds it when the menu opens.
QAction* lfsMenuItem(const QMenuBar& bar, const QString& title) {
    for (QAction* top : bar.actions()) {
        if (top->menu())
            emit top->menu()->aboutToShow();
    }
    for (QMenu* menu : bar.findChildren<QMenu*>()) {
        if (menu->title() != QStringLiteral("Git LFS"))
            continue;
        emit menu->aboutToShow();
        for (QAction* item : menu->actions()) {
            if (item->text() == title)
                return item;
        }
    }
    return nullptr;
}

// Git LFS ▸ Status (Locks)…, then Escape in its empty filter: the sheet goes and the tab stays usable (the
// field went on reporting to the ended sheet before).
TEST_F(GitLfsStatusSheetInTheApplicationTest, EscapeInTheEmptyFilterEndsTheSheet) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    // Git LFS set up as its installer leaves it, with a git-lfs that lists no files and no locks.
    write_file("repo/.git/hooks/pre-push", "#!/bin/sh\ngit lfs pre-push \"$@\"\n");
    tarn::test::ToolEnvironment tools{fs::path(root())};
    tools.onPath("git-lfs", "exit 0\n");
    Window& tab = open("repo");
    mainWindow(tab).show();
    QAction* item = lfsMenuItem(*mainWindow(tab).menuBar(), QStringLiteral("Status (Locks)\u2026"));
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QPointer<GitLfsStatusController> sheet;
    ASSERT_TRUE(waitUntil([&] {
        sheet = dynamic_cast<GitLfsStatusController*>(tab.sheetPresenter().currentSheet());
        return sheet != nullptr;
    }));
    ASSERT_TRUE(sheet->filterTextField);
    QTest::keyClick(sheet->filterTextField->textField(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    EXPECT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
}

} // namespace
