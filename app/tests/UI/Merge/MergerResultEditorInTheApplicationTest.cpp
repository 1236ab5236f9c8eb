// The built-in merger's result pane as the user types in it in the composed application: the conflicted
// file chosen in the local changes, "Merge in Tarn", a side chosen, and keys typed at the very end of the
// result, after its last line break, where they start a new last line, numbered in the gutter, and the
// caret follows them.

#include <QTest>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Merge/MergeConflictViewController.h"
#include "Controllers/Sheets/Framework/SheetPresenter.h"
#include "Controllers/Sheets/Merge/SideBySideMergeController.h"
#include "Controls/FileListView/FileListView.h"
#include "MergeConflictFixture.h"
#include "UI/Merge/MergeLineNumberRulerView.h"
#include "UI/Merge/MergeTextView.h"
#include "UI/Merge/MergerContentController.h"
#include "UI/Merge/MergerSelectAllCheckbox.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class MergerResultEditorInTheApplicationTest
    : public tarn::test::ConflictMaking<tarn::test::ComposedApplicationTest> {};

} // namespace

TEST_F(MergerResultEditorInTheApplicationTest, KeysTypedAtTheEndOfTheResultStartANewLastLine) {
    const std::string repository =
        makeConflict("repo", {"f.txt", "a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n"});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    RepositoryController& tabController = controller(tab);
    tabController.showLocalChanges(false);
    CommitController* commit = nullptr;
    // The conflicted file and the fixture's untracked README.
    ASSERT_TRUE(waitUntil([&] {
        commit = tabController.commitController();
        return commit && commit->stageFileViewController().unstagedFileListView()->numberOfRows() == 2;
    }));
    commit->stageFileViewController().unstagedFileListView()->selectFile("f.txt");
    MergeConflictViewController* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        panel = nullptr;
        for (QWidget* widget : tab.view()->findChildren<QWidget*>())
            if (auto* shown = dynamic_cast<MergeConflictViewController*>(widget); shown && shown->isVisible())
                panel = shown;
        return panel && panel->resolveButton()->text() == QStringLiteral("Merge in Tarn") &&
               panel->resolveButton()->isEnabled();
    }));
    QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
    SideBySideMergeController* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = dynamic_cast<SideBySideMergeController*>(tab.sheetPresenter().currentSheet());
        return sheet && !sheet->isLoading() && sheet->mergerContentController()->mergeMode;
    }));
    MergerContentController& merger = *sheet->mergerContentController();
    merger.allLocalCheckbox()->checkbox()->click();
    MergeTextView* result = merger.resultTextView();
    ASSERT_EQ(result->codeText(), QStringLiteral("a\nours\nc\n"));

    result->setFocus();
    QTest::keyClick(result, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(result->textCursor().position(), 9);
    QTest::keyClicks(result, "k");
    EXPECT_EQ(result->codeText(), QStringLiteral("a\nours\nc\nk"));
    EXPECT_EQ(result->textCursor().position(), 10);
    QTest::keyClicks(result, "m");
    QTest::keyClick(result, Qt::Key_Return);
    QTest::keyClicks(result, "z");
    EXPECT_EQ(result->codeText(), QStringLiteral("a\nours\nc\nkm\nz"));
    EXPECT_EQ(result->textCursor().position(), 13);
    // The gutter numbers every line, the new last one too.
    MergeLineNumberRulerView* ruler = result->mergeRuler();
    ASSERT_TRUE(ruler);
    ASSERT_EQ(result->document()->blockCount(), 5);
    for (int row = 0; row < 5; ++row) {
        const std::vector<LineNumberRulerView::DrawnText> drawn = ruler->lineNumberTexts(row, 0);
        ASSERT_EQ(drawn.size(), 1u) << "row " << row;
        EXPECT_EQ(drawn.front().text, QString::number(row + 1)) << "row " << row;
    }
    // A key typed before the final line break still goes into its line.
    result->setSelection(8, 8);
    QTest::keyClicks(result, "C");
    EXPECT_EQ(result->codeText(), QStringLiteral("a\nours\ncC\nkm\nz"));

    ASSERT_TRUE(sheet->submitButton().isEnabled());
    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets() && loaded(tab); }));
    expectResolvedAs(repository, "f.txt", StageVersion{"a\nours\ncC\nkm\nz", "100644"});
}
