// Find in the side-by-side layout of the composed application's local changes: one bar over both texts,
// which searches the old and the new side and keeps them line against line as it moves between matches.

#include <string>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controllers/Commit/StageFileViewController.h"
#include "Controls/FileListView/FileListView.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaultsByKey.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/Diff/FileViewHeaderController.h"
#include "UI/Diff/FindBar.h"
#include "UI/Diff/SideBySideFind.h"
#include "UI/Diff/SideBySideTextDiffView.h"
#include "UI/Diff/TextDiffView.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class SideBySideFindTest : public tarn::test::ComposedApplicationTest {
protected:
    void TearDown() override {
        // The layout the header's button chose is the whole program's setting; later tests start split.
        byKey(UserDefaults::standard())
            .set(TextDiffView::layoutModeSetting(TextDiffView::Target::commit).key, QVariant());
        ComposedApplicationTest::TearDown();
    }
};

// Every line of a long file replaced: the old side holds "needle" near its top, the new side near its end.
TEST_F(SideBySideFindTest, TheBarSearchesBothSidesAndKeepsThemLevel) {
    std::string before;
    std::string after;
    for (int line = 0; line < 200; ++line) {
        before += line == 5 ? "old needle\n" : "old " + std::to_string(line) + "\n";
        after += line == 190 ? "new needle\n" : "new " + std::to_string(line) + "\n";
    }
    init_repository("repo");
    commit_file("repo", "t.txt", before, "first");
    write_file("repo/t.txt", after);
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    controller(tab).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
    CommitController& commit = *controller(tab).commitController();
    FileListView& list = *commit.stageFileViewController().unstagedFileListView();
    ASSERT_TRUE(waitUntil([&] { return list.numberOfRows() == 1; }));
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    ASSERT_TRUE(view);
    QTest::mouseClick(list.outlineView()->viewport(), Qt::LeftButton, {},
                      list.outlineView()->visualRect(list.outlineView()->model()->index(0, 0)).center());
    ASSERT_TRUE(waitUntil([&] {
        return view->commitTextDiffView() && view->commitTextDiffView()->child() &&
               view->commitTextDiffView()->child()->diff();
    }));
    // The header's layout button turns the diff side by side.
    QTest::mouseClick(view->header().diffLayoutModeToggleButton, Qt::LeftButton);
    SideBySideTextDiffView* sides = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sides = view->commitTextDiffView()
                    ? dynamic_cast<SideBySideTextDiffView*>(view->commitTextDiffView()->child())
                    : nullptr;
        return sides && sides->diff() && sides->isVisible();
    }));
    DiffTextView* left = sides->leftTextView();
    DiffTextView* right = sides->rightTextView();
    const auto level = [&] {
        return left->verticalScrollBar()->value() == right->verticalScrollBar()->value() &&
               left->viewport()->mapToGlobal(QPoint()).y() == right->viewport()->mapToGlobal(QPoint()).y();
    };

    right->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(right, Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = sides->find().bar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar->field());
    EXPECT_TRUE(level());

    // Typing goes to the first match from the right side's top: the old side's line 5.
    QTest::keyClicks(bar->field(), QStringLiteral("needle"));
    ASSERT_TRUE(waitUntil([&] { return bar->matchCountText() == QStringLiteral("2 matches"); }))
        << bar->matchCountText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return left->textCursor().hasSelection(); }));
    EXPECT_EQ(left->textCursor().selectedText(), QStringLiteral("needle"));
    EXPECT_TRUE(left->textCursor().block().text().contains("old needle"));
    EXPECT_TRUE(level());

    // Return: the new side's match far below; both sides go there.
    const int top = right->verticalScrollBar()->value();
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_TRUE(right->textCursor().hasSelection());
    EXPECT_TRUE(right->textCursor().block().text().contains("new needle"));
    EXPECT_FALSE(left->textCursor().hasSelection());
    EXPECT_GT(right->verticalScrollBar()->value(), top);
    EXPECT_TRUE(right->viewport()->rect().contains(right->cursorRect().center()));
    EXPECT_TRUE(level());

    // Round again to the old side's match, and back with Find Previous.
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_EQ(left->textCursor().selectedText(), QStringLiteral("needle"));
    EXPECT_TRUE(left->viewport()->rect().contains(left->cursorRect().center()));
    EXPECT_TRUE(level());
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(right->textCursor().selectedText(), QStringLiteral("needle"));
    EXPECT_TRUE(level());

    // Escape closes the one bar; neither side paints matches any more.
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(left->isSearchShown());
    EXPECT_FALSE(right->isSearchShown());
    EXPECT_TRUE(level());
}

} // namespace
