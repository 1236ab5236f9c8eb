// The commit list's "Reset 'main' to Here…" in the composed application, with a commit message being
// written while Amend is on: a reset that ran starts the commit view afresh (no message, no saved draft, no
// Amend), since the commits the message was written for may be gone; a cancelled sheet and a reset git
// refused moved nothing, and the typed message, its draft and Amend stay.

#include <filesystem>
#include <string>

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/History/ResetBranchWindowController.h"
#include "Git/RepositorySettings.h"
#include "Git/WorktreeConfig.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "WidgetEvents.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

// Drives the commit list's row menu with real mouse events on the composed window, so the menu
// item and sheet under test are the ones a user reaches.
class ResetInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // Right-clicks the list's row and chooses title in its menu; false when there is no such item.
    bool chooseInRowMenu(Window& tab, int row, const QString& title) {
        // The table can be null, so this returns false and the caller's assert fails with its
        // trace instead of crashing.
        RevisionTableView* table = controller(tab).tableView();
        if (!table)
            return false;
        // visualRect gives viewport coordinates, which is why the click goes to the viewport and
        // not to the table itself.
        const QPoint at = table->visualRect(table->model()->index(row, 0)).center();
        tarn::test::WidgetEvents().rightClick(table->viewport(), at);
        QMenu* menu = nullptr;
        // The right click has to return while its menu is still open. The menu is then found as a
        // visible child of the table; hidden menus are skipped, and with several visible the last
        // one found wins.
        for (QMenu* shown : table->findChildren<QMenu*>())
            if (shown->isVisible())
                menu = shown;
        if (!menu)
            return false;
        QAction* item = tarn::test::findItem(*menu, title);
        if (item)
            item->trigger();
        // Closed even when the item is missing, so that no popup stays open to take the next
        // clicks. The result tells only that the item existed, not that triggering it had an
        // effect.
        menu->close();
        return item != nullptr;
    }
};

} // namespace

// Runs six cases, three ends times typed message or Amend, through the same steps, and compares
// HEAD, the Amend box, the message and the draft with their values before the sheet.
TEST_F(ResetInTheApplicationTest, OnlyAResetThatRanClearsTheMessageBeingWritten) {
    enum class End { cancel, refused, reset };
    struct Case {
        const char* name;
        End end;
    };
    const Case cases[] = {{"cancel", End::cancel}, {"refused", End::refused}, {"reset", End::reset}};
    for (const Case& test : cases) {
        for (const bool amending : {false, true}) {
            SCOPED_TRACE(std::string(test.name) + (amending ? ", amending" : ", typed message"));
            // Each case has its own repository, such as "repo-cancel" and "repo-cancel-amend", so
            // a moved HEAD or a saved draft can't leak into the next.
            const std::string repo = std::string("repo-") + test.name + (amending ? "-amend" : "");
            init_repository(repo);
            commit_file(repo, "a.txt", "a\n", "first");
            // The second commit gives the reset somewhere to go: row 0 is "second", which is HEAD,
            // and row 1 is "first".
            commit_file(repo, "a.txt", "b\n", "second");
            const std::string head = git(path(repo), {"rev-parse", "HEAD"});
            Window& tab = open(repo);
            RepositoryController& repository = controller(tab);
            // Row 1 is clicked later, so both commits must be listed before going on.
            ASSERT_TRUE(
                waitUntil([&] { return repository.revisionsDataSource()->visualGraph()->rowCount() == 2; }));

            repository.showLocalChanges(false);
            ASSERT_TRUE(waitUntil([&] { return repository.commitController() != nullptr; }));
            CommitController& commit = *repository.commitController();
            CommitMessageEditors& editors = commit.messageEditors();
            ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), editors.subjectView()));
            // Reads the draft as saved in the settings, reloading them first so that a fresh write
            // is seen. A missing worktree config counts as an empty draft.
            const auto draft = [&] {
                repository.repositorySettings().reloadSettingsIfChanged();
                const auto config = repository.repositorySettings().worktreeConfig;
                return config ? config->draftMessage() : QString();
            };
            if (amending) {
                // Amend shows the last commit's message.
                QTest::mouseClick(commit.amendCheckBox(), Qt::LeftButton);
                ASSERT_TRUE(commit.amendCheckBox()->isChecked());
                ASSERT_TRUE(waitUntil([&] { return editors.commitMessage() == "second"; }))
                    << editors.commitMessage().toStdString();
            } else {
                QTest::keyClicks(editors.subjectView(), QStringLiteral("Typed subject"));
                // Waiting for the saved draft matters: without it, a draft not yet written would
                // look the same as one the reset cleared.
                ASSERT_TRUE(waitUntil([&] { return draft() == "Typed subject"; })) << draft().toStdString();
            }
            // Taken only after the waits above, so it is "second" with Amend and "Typed subject"
            // without.
            const QString shown = editors.commitMessage();

            // The commit view is left here, yet commit and editors are read again at the end, so
            // the commit controller has to outlive the switch to the list.
            repository.showRevisionList(false);
            ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), repository.tableView()));
            ASSERT_TRUE(chooseInRowMenu(tab, 1, QStringLiteral("Reset 'main' to Here\u2026")));
            ResetBranchWindowController* sheet = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                return (sheet =
                            dynamic_cast<ResetBranchWindowController*>(tab.sheetPresenter().currentSheet()));
            }));
            if (test.end == End::cancel) {
                ASSERT_TRUE(sheet->cancelButton);
                QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
            } else {
                // A click on a disabled button does nothing, so the submit button must be enabled
                // first. The lock is written only after that, so it meets the reset and not the
                // setup commits.
                ASSERT_TRUE(waitUntil([&] { return sheet->submitButton().isEnabled(); }));
                // Another git holding the index: git refuses the reset.
                if (test.end == End::refused)
                    write_file(repo + "/.git/index.lock", "");
                QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
            }
            // A refused reset leaves git's error on the tab.
            ASSERT_TRUE(waitUntil([&] {
                // The sheet must be gone, another sheet must be up exactly when git refused, and
                // the tab must have finished loading. Checking only for the closed sheet could
                // pass before the reset has run.
                return !dynamic_cast<ResetBranchWindowController*>(tab.sheetPresenter().currentSheet()) &&
                       tab.sheetPresenter().hasSheets() == (test.end == End::refused) && loaded(tab);
            }));
            // Delivers events still queued, so that a late clearing of the message would show up
            // in the cancelled and refused cases too.
            QCoreApplication::sendPostedEvents();
            // Removing a file that does not exist is no error here, so the cases without a lock
            // need no branch.
            fs::remove(path(repo + "/.git/index.lock"));

            const bool cleared = test.end == End::reset;
            EXPECT_EQ(git(path(repo), {"rev-parse", "HEAD"}) != head, cleared);
            // With Amend on, a cancelled or refused reset gives true and a reset that ran gives
            // false; in the typed cases the box was never checked and stays so.
            EXPECT_EQ(commit.amendCheckBox()->isChecked(), amending && !cleared);
            EXPECT_EQ(editors.commitMessage(), cleared ? QString() : shown);
            // The Amend cases never waited for a draft, so there is no known value to compare
            // with.
            if (!amending)
                EXPECT_EQ(draft(), cleared ? QString() : shown);
        }
    }
}
