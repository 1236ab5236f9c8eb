// The reword popover over the interactive rebase sheet, as a user meets it: the commit list's quick
// "Reword Message…" opens the sheet with the popover on the commit, and the popover's keys are its own
// before the sheet's (whose Escape cancels the whole rebase and whose Return submits it).

#include <filesystem>

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveController.h"
#include "Controllers/Sheets/Branches/RewordPopoverController.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "WidgetEvents.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

class RewordPopoverInTheSheetTest : public tarn::test::ComposedApplicationTest {
protected:
    RebaseInteractiveController* sheetOf(Window& tab) {
        return dynamic_cast<RebaseInteractiveController*>(tab.sheetPresenter().currentSheet());
    }
    bool rebasing() { return fs::exists(path("repo") + "/.git/rebase-merge"); }
    // The opener lets a closed popover go later.
    static bool closed(const QPointer<RewordPopoverController>& popover) {
        return waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return popover.isNull();
        });
    }

    // "repo" with three commits, open in a tab whose commit list has the focus.
    Window& threeCommits() {
        init_repository("repo");
        // git's rebase commits as this user.
        git(path("repo"), {"config", "user.name", "Ada Author"});
        git(path("repo"), {"config", "user.email", "ada@example.com"});
        commit_file("repo", "a.txt", "a\n", "first");
        commit_file("repo", "b.txt", "b\n", "second");
        commit_file("repo", "c.txt", "c\n", "third");
        Window& tab = open("repo");
        EXPECT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), controller(tab).tableView()));
        return tab;
    }

    // The sheet of a quick reword of the second commit from the top, chosen from its context menu, once
    // its popover is shown.
    RebaseInteractiveController* quickReword(Window& tab) {
        RepositoryController& repository = controller(tab);
        RevisionTableView* table = repository.tableView();
        EXPECT_TRUE(table);
        if (!table)
            return nullptr;
        EXPECT_TRUE(
            waitUntil([&] { return repository.revisionsDataSource()->visualGraph()->rowCount() == 3; }));
        const QPoint at = table->visualRect(table->model()->index(1, 0)).center();
        tarn::test::WidgetEvents().rightClick(table->viewport(), at);
        QMenu* menu = nullptr;
        for (QMenu* shown : table->findChildren<QMenu*>())
            if (shown->isVisible())
                menu = shown;
        EXPECT_TRUE(menu);
        if (!menu)
            return nullptr;
        QAction* reword = nullptr;
        for (QAction* item : menu->actions())
            if (item->menu() && item->text() == QStringLiteral("Interactive Rebase"))
                for (QAction* quick : item->menu()->actions())
                    if (quick->text() == QStringLiteral("Reword Message\u2026"))
                        reword = quick;
        EXPECT_TRUE(reword && reword->isEnabled());
        if (!reword)
            return nullptr;
        reword->trigger();
        menu->close();
        RebaseInteractiveController* sheet = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (sheet = sheetOf(tab)) && sheet->rewordPopover; }));
        return sheet;
    }
};

} // namespace

// Escape in the popover closes the popover alone: the sheet stays with git's rebase waiting, and only the
// next Escape, in the sheet's list, cancels the rebase.
TEST_F(RewordPopoverInTheSheetTest, EscapeClosesOnlyThePopover) {
    Window& tab = threeCommits();
    RebaseInteractiveController* sheet = quickReword(tab);
    ASSERT_TRUE(sheet);
    const QPointer<RewordPopoverController> popover = sheet->rewordPopover;
    EXPECT_EQ(popover->messageTextView->string(), QStringLiteral("second"));
    // The window is active again once the context menu has gone, with the focus in the subject.
    ASSERT_TRUE(tarn::test::showWithFocus(popover->window(), popover->messageTextView));
    // A question would not stop the test; none is expected, nothing was changed yet.
    int asked = 0;
    sheet->confirmDiscard = [&asked] {
        ++asked;
        return true;
    };

    QTest::keyClick(popover->messageTextView, Qt::Key_Escape);
    ASSERT_TRUE(closed(popover));
    ASSERT_EQ(sheetOf(tab), sheet);
    EXPECT_TRUE(rebasing());
    EXPECT_FALSE(sheet->run().isSubmitted());

    sheet->todoTableView->setFocus();
    ASSERT_TRUE(waitUntil([&] { return sheet->todoTableView->hasFocus(); }));
    QTest::keyClick(sheet->todoTableView, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets() && !rebasing(); }));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(git(path("repo"), {"log", "--format=%s"}), "third\nsecond\nfirst\n");
}

// Return on the popover's own button reaches that button, never the sheet's Submit: nothing is rebased.
TEST_F(RewordPopoverInTheSheetTest, ReturnInThePopoverNeverSubmitsTheSheet) {
    Window& tab = threeCommits();
    RebaseInteractiveController* sheet = quickReword(tab);
    ASSERT_TRUE(sheet);
    const QPointer<RewordPopoverController> popover = sheet->rewordPopover;
    ASSERT_TRUE(tarn::test::showWithFocus(popover->window(), popover->cancelButton));
    QTest::keyClick(popover->cancelButton, Qt::Key_Return);
    // The sheet's default key would have pressed its Submit at once.
    EXPECT_FALSE(sheet->submitButton().isDown());
    EXPECT_FALSE(sheet->run().isSubmitted());
    EXPECT_TRUE(popover);

    // Ctrl+Return submits the popover, whose message the rebase then carries out.
    popover->messageTextView->setFocus();
    popover->messageTextView->setString(QStringLiteral("second, reworded"));
    QTest::keyClick(popover->messageTextView, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(closed(popover));
    EXPECT_FALSE(sheet->run().isSubmitted());
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets() && !rebasing(); }));
    EXPECT_EQ(git(path("repo"), {"log", "--format=%s"}), "third\nsecond, reworded\nfirst\n");
}
