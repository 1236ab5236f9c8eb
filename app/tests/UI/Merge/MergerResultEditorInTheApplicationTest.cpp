// The built-in merger's result pane as the user edits it in the composed application: the conflicted
// file chosen in the local changes, "Merge in Tarn", the local side chosen, then keys typed at the very end
// of the result, after its last line break, where they start a new last line, numbered in the gutter, and
// the caret follows them; the items of the pane's context menu; a file with CR LF line ends, whose line
// ends the caret and the edits take as one and Return types; text over a whole line that ends a conflict;
// line break characters other than the line feed inside a line. Resolve then stages what the pane shows.
// Last, a side chosen whole whose version ends without a line feed is written byte for byte.

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Merge/MergeConflictViewController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Merge/SideBySideMergeController.h"
#include "Controls/FileListView/FileListView.h"
#include "MergeConflictFixture.h"
#include "UI/Merge/MergeLineNumberRulerView.h"
#include "UI/Merge/MergeTextView.h"
#include "UI/Merge/MergerContentController.h"
#include "UI/Merge/MergerSelectAllCheckbox.h"
#include "WidgetEvents.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::ConflictSides;
using tarn::test::waitUntil;

class MergerResultEditorInTheApplicationTest
    : public tarn::test::ConflictMaking<tarn::test::ComposedApplicationTest> {
protected:
    // The merge window of the tab's f.txt as the user opens it: the file chosen in the local changes,
    // then "Merge in Tarn"; then side is taken whole with its checkbox. None when it did not open.
    SideBySideMergeController* openMerger(Window& tab, MergeConflictPart side = MergeConflictPart::local) {
        if (!tarn::test::showWithFocus(&mainWindow(tab), tab.view()))
            return nullptr;
        RepositoryController& tabController = controller(tab);
        tabController.showLocalChanges(false);
        CommitController* commit = nullptr;
        // The conflicted file and the fixture's untracked README.
        if (!waitUntil([&] {
                commit = tabController.commitController();
                return commit &&
                       commit->stageFileViewController().unstagedFileListView()->numberOfRows() == 2;
            }))
            return nullptr;
        commit->stageFileViewController().unstagedFileListView()->selectFile("f.txt");
        MergeConflictViewController* panel = nullptr;
        if (!waitUntil([&] {
                panel = nullptr;
                for (QWidget* widget : tab.view()->findChildren<QWidget*>())
                    if (auto* shown = dynamic_cast<MergeConflictViewController*>(widget);
                        shown && shown->isVisible())
                        panel = shown;
                return panel && panel->resolveButton()->text() == QStringLiteral("Merge in Tarn") &&
                       panel->resolveButton()->isEnabled();
            }))
            return nullptr;
        QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
        SideBySideMergeController* sheet = nullptr;
        if (!waitUntil([&] {
                sheet = dynamic_cast<SideBySideMergeController*>(tab.sheetPresenter().currentSheet());
                return sheet && !sheet->isLoading() && sheet->mergerContentController()->mergeMode;
            }))
            return nullptr;
        MergerContentController& merger = *sheet->mergerContentController();
        (side == MergeConflictPart::local ? merger.allLocalCheckbox() : merger.allRemoteCheckbox())
            ->checkbox()
            ->click();
        return sheet;
    }

    // Presses Resolve and waits for the sheet to end.
    bool resolve(Window& tab, SideBySideMergeController& sheet) {
        if (!sheet.submitButton().isEnabled())
            return false;
        QTest::mouseClick(&sheet.submitButton(), Qt::LeftButton);
        return waitUntil([&] { return !tab.sheetPresenter().hasSheets() && loaded(tab); });
    }
};

// Right-clicks view's text at at and clicks the item titled title (without its mnemonic and shortcut) of
// the menu that opens; whether it was there and enabled.
bool chooseFromContextMenu(MergeTextView& view, QPoint at, const QString& title) {
    bool chosen = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == title &&
                action->isEnabled()) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    chooser.start(20);
    tarn::test::WidgetEvents().rightClick(view.viewport(), at);
    const bool done = waitUntil([&] { return !QApplication::activePopupWidget(); });
    chooser.stop();
    return chosen && done;
}

// The number of display rows of each pane: aligned panes have as many.
std::vector<int> rowCounts(const MergerContentController& merger) {
    return {merger.localTextView()->document()->blockCount(),
            merger.remoteTextView()->document()->blockCount(),
            merger.resultTextView()->document()->blockCount()};
}

} // namespace

TEST_F(MergerResultEditorInTheApplicationTest, KeysTypedAtTheEndOfTheResultStartANewLastLine) {
    const std::string repository =
        makeConflict("repo", {"f.txt", "a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n"});
    Window& tab = open("repo");
    SideBySideMergeController* sheet = openMerger(tab);
    ASSERT_TRUE(sheet);
    MergerContentController& merger = *sheet->mergerContentController();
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

    ASSERT_TRUE(resolve(tab, *sheet));
    expectResolvedAs(repository, "f.txt", StageVersion{"a\nours\ncC\nkm\nz", "100644"});
}

TEST_F(MergerResultEditorInTheApplicationTest, TheContextMenusEditsReachTheResolvedFile) {
    // Each item on a selection in the chosen lines "x" and "y": what the pane shows then (the conflict's
    // filler rows too) is what Resolve stages.
    const struct {
        const char* item;
        int64_t anchor;
        int64_t position;
        const char* shown;
        const char* written;
    } cases[] = {
        {"Cut", 2, 4, "a\ny\n\nc\n", "a\ny\nc\n"},
        {"Delete", 2, 4, "a\ny\n\nc\n", "a\ny\nc\n"},
        {"Paste", 2, 3, "a\npasted\ny\nc\n", "a\npasted\ny\nc\n"},
    };
    int index = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.item);
        const std::string name = "repo" + std::to_string(index++);
        const std::string repository =
            makeConflict(name, {"f.txt", "a\nb\nc\n", "a\nx\ny\nc\n", "a\ntheirs\nc\n"});
        Window& tab = open(name);
        SideBySideMergeController* sheet = openMerger(tab);
        ASSERT_TRUE(sheet);
        MergerContentController& merger = *sheet->mergerContentController();
        MergeTextView* result = merger.resultTextView();
        ASSERT_EQ(result->codeText(), QStringLiteral("a\nx\ny\nc\n"));
        QApplication::clipboard()->setText(QStringLiteral("pasted"));

        result->setFocus();
        result->setSelection(test.anchor, test.position);
        const std::optional<QRectF> line = result->rectForCharacterRange(test.anchor, 1);
        ASSERT_TRUE(line);
        ASSERT_TRUE(chooseFromContextMenu(*result, QPoint(20, static_cast<int>(line->center().y())),
                                          QString::fromUtf8(test.item)));
        EXPECT_EQ(result->codeText(), QString::fromUtf8(test.shown));
        EXPECT_EQ(result->document()->toPlainText(), result->codeText());
        if (std::string_view(test.item) == "Cut")
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("x\n"));

        ASSERT_TRUE(resolve(tab, *sheet));
        expectResolvedAs(repository, "f.txt", StageVersion{test.written, "100644"});
    }
}

TEST_F(MergerResultEditorInTheApplicationTest, TheCaretStaysOffTheMiddleOfACrlfLineBreak) {
    const std::string repository = makeConflict(
        "repo", {"f.txt", "a\r\nb\r\nc\r\n", "a\r\nx\r\ny\r\nw\r\nc\r\n", "a\r\ntheirs\r\nc\r\n"});
    Window& tab = open("repo");
    SideBySideMergeController* sheet = openMerger(tab);
    ASSERT_TRUE(sheet);
    MergerContentController& merger = *sheet->mergerContentController();
    MergeTextView* result = merger.resultTextView();
    ASSERT_EQ(result->codeText(), QStringLiteral("a\r\nx\r\ny\r\nw\r\nc\r\n"));
    const std::vector<int> rows = rowCounts(merger);
    result->setFocus();

    // End on the line "x" stops before its carriage return, and what is typed there ends that line.
    result->setSelection(3, 3);
    QTest::keyClick(result, Qt::Key_End);
    EXPECT_EQ(result->textCursor().position(), 4);
    QTest::keyClicks(result, "!");
    EXPECT_EQ(result->codeText(), QStringLiteral("a\r\nx!\r\ny\r\nw\r\nc\r\n"));
    EXPECT_EQ(result->textCursor().position(), 5);
    EXPECT_EQ(rowCounts(merger), rows);
    // Right steps over the line break as one, Left back before it.
    QTest::keyClick(result, Qt::Key_Right);
    EXPECT_EQ(result->textCursor().position(), 7);
    QTest::keyClick(result, Qt::Key_Left);
    EXPECT_EQ(result->textCursor().position(), 5);

    // A click far right of the line "a" lands before its carriage return.
    const std::optional<QRectF> first = result->rectForCharacterRange(0, 1);
    ASSERT_TRUE(first);
    QTest::mouseClick(result->viewport(), Qt::LeftButton, {},
                      QPoint(result->viewport()->width() - 4, static_cast<int>(first->center().y())));
    EXPECT_EQ(result->textCursor().position(), 1);
    QTest::keyClicks(result, "z");
    EXPECT_EQ(result->codeText(), QStringLiteral("az\r\nx!\r\ny\r\nw\r\nc\r\n"));
    EXPECT_EQ(rowCounts(merger), rows);

    // Backspace at the start of "y" takes the whole line break before it: "y" joins "x!", and a filler row
    // keeps the conflict as tall as in the sides.
    result->setSelection(8, 8);
    QTest::keyClick(result, Qt::Key_Backspace);
    EXPECT_EQ(result->codeText(), QStringLiteral("az\r\nx!y\r\nw\r\n\nc\r\n"));
    EXPECT_EQ(result->textCursor().position(), 6);
    EXPECT_EQ(rowCounts(merger), rows);
    // Delete at the end of "x!y" takes its line break: "w" joins it.
    result->setSelection(7, 7);
    QTest::keyClick(result, Qt::Key_Delete);
    EXPECT_EQ(result->codeText(), QStringLiteral("az\r\nx!yw\r\n\n\nc\r\n"));
    EXPECT_EQ(rowCounts(merger), rows);

    ASSERT_TRUE(resolve(tab, *sheet));
    expectResolvedAs(repository, "f.txt", StageVersion{"az\r\nx!yw\r\nc\r\n", "100644"});
}

TEST_F(MergerResultEditorInTheApplicationTest, TextTypedOverAWholeLineThatEndsAConflictTakesItsPlace) {
    // The caret at the start of the conflict's last chosen line, Shift+Down to select it with its line end,
    // then keys typed or text pasted: the text stands where the line stood, with the line's own line end,
    // the conflict stays resolved, and the rows stay level.
    const ConflictSides simple{"f.txt", "a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n"};
    const struct {
        const char* name;
        ConflictSides sides;
        int64_t lineStart;
        const char* typed;
        const char* pasted;
        const char* written;
    } cases[] = {
        {"the only chosen line", simple, 2, "new", nullptr, "a\nnew\nc\n"},
        {"in a CR LF file",
         {"f.txt", "a\r\nb\r\nc\r\n", "a\r\nours\r\nc\r\n", "a\r\ntheirs\r\nc\r\n"},
         3,
         "new",
         nullptr,
         "a\r\nnew\r\nc\r\n"},
        {"lines pasted over it", simple, 2, nullptr, "p\nq\n", "a\np\nq\nc\n"},
        {"the last of two chosen lines",
         {"f.txt", "a\nb\nc\n", "a\nx\ny\nc\n", "a\nt\nu\nc\n"},
         4,
         "z",
         nullptr,
         "a\nx\nz\nc\n"},
    };
    int index = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string name = "repo" + std::to_string(index++);
        const std::string repository = makeConflict(name, test.sides);
        Window& tab = open(name);
        SideBySideMergeController* sheet = openMerger(tab);
        ASSERT_TRUE(sheet);
        MergerContentController& merger = *sheet->mergerContentController();
        MergeTextView* result = merger.resultTextView();
        ASSERT_EQ(result->codeText(), QString::fromStdString(*test.sides.ours));

        result->setFocus();
        result->setSelection(test.lineStart, test.lineStart);
        QTest::keyClick(result, Qt::Key_Down, Qt::ShiftModifier);
        const QString line = QString::fromStdString(*test.sides.ours).mid(test.lineStart);
        ASSERT_EQ(result->textCursor().selectedText().size(), line.indexOf(QLatin1Char('\n')) + 1);
        if (test.typed) {
            QTest::keyClicks(result, test.typed);
        } else {
            QApplication::clipboard()->setText(QString::fromUtf8(test.pasted));
            QTest::keyClick(result, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(result->codeText(), QString::fromUtf8(test.written));
        const std::vector<int> rows = rowCounts(merger);
        EXPECT_EQ(rows[0], rows[2]);
        EXPECT_EQ(rows[1], rows[2]);

        ASSERT_TRUE(resolve(tab, *sheet));
        expectResolvedAs(repository, "f.txt", StageVersion{test.written, "100644"});
    }
}

TEST_F(MergerResultEditorInTheApplicationTest, ReturnInACrlfFileTypesItsLineEnd) {
    const std::string repository =
        makeConflict("repo", {"f.txt", "a\r\nb\r\nc\r\n", "a\r\nours\r\nc\r\n", "a\r\ntheirs\r\nc\r\n"});
    Window& tab = open("repo");
    SideBySideMergeController* sheet = openMerger(tab);
    ASSERT_TRUE(sheet);
    MergerContentController& merger = *sheet->mergerContentController();
    MergeTextView* result = merger.resultTextView();
    ASSERT_EQ(result->codeText(), QStringLiteral("a\r\nours\r\nc\r\n"));
    result->setFocus();

    // Inside the line "ours", then at its end, before its line end.
    result->setSelection(5, 5);
    QTest::keyClick(result, Qt::Key_Return);
    EXPECT_EQ(result->codeText(), QStringLiteral("a\r\nou\r\nrs\r\nc\r\n"));
    EXPECT_EQ(result->textCursor().position(), 7);
    QTest::keyClicks(result, "X");
    QTest::keyClick(result, Qt::Key_End);
    QTest::keyClick(result, Qt::Key_Return);
    EXPECT_EQ(result->codeText(), QStringLiteral("a\r\nou\r\nXrs\r\n\r\nc\r\n"));
    const std::vector<int> rows = rowCounts(merger);
    EXPECT_EQ(rows[0], rows[2]);
    EXPECT_EQ(rows[1], rows[2]);

    ASSERT_TRUE(resolve(tab, *sheet));
    expectResolvedAs(repository, "f.txt", StageVersion{"a\r\nou\r\nXrs\r\n\r\nc\r\n", "100644"});
}

TEST_F(MergerResultEditorInTheApplicationTest, OnlyALineFeedEndsALineOfTheResult) {
    // Each of the other line break characters, pasted inside the line "ours", stays a character of that
    // line: the result keeps one row for it, level with the sides, and the file gets it as it was pasted.
    const std::string repository =
        makeConflict("repo", {"f.txt", "a\nb\nc\n", "a\nours\nc\n", "a\ntheirs\nc\n"});
    Window& tab = open("repo");
    SideBySideMergeController* sheet = openMerger(tab);
    ASSERT_TRUE(sheet);
    MergerContentController& merger = *sheet->mergerContentController();
    MergeTextView* result = merger.resultTextView();
    ASSERT_EQ(result->codeText(), QStringLiteral("a\nours\nc\n"));
    const std::vector<int> rows = rowCounts(merger);
    result->setFocus();

    QString line = QStringLiteral("ours");
    const struct {
        const char* name;
        QChar character;
    } breaks[] = {
        {"carriage return", QChar(0x0D)},
        {"line separator", QChar(0x2028)},
        {"paragraph separator", QChar(0x2029)},
        {"vertical tab", QChar(0x0B)},
        {"form feed", QChar(0x0C)},
        {"next line", QChar(0x85)},
    };
    for (const auto& test : breaks) {
        SCOPED_TRACE(test.name);
        const QString pasted = QStringLiteral("p") + test.character + QStringLiteral("q");
        QApplication::clipboard()->setText(pasted);
        // After the line's first character.
        result->setSelection(3, 3);
        QTest::keyClick(result, Qt::Key_V, Qt::ControlModifier);
        line.insert(1, pasted);
        EXPECT_EQ(result->codeText(), QStringLiteral("a\n") + line + QStringLiteral("\nc\n"));
        EXPECT_EQ(rowCounts(merger), rows);
        EXPECT_EQ(merger.mergeConflict->unresolvedConflictCount(), 0);
    }

    ASSERT_TRUE(resolve(tab, *sheet));
    expectResolvedAs(repository, "f.txt", StageVersion{"a\n" + line.toStdString() + "\nc\n", "100644"});
}

TEST_F(MergerResultEditorInTheApplicationTest, ASideChosenWholeIsWrittenWithoutTheLineFeedItLacks) {
    // git ends a side's last line with a line end inside the conflict even where the side has none: the
    // side chosen with its checkbox is written byte for byte all the same.
    const struct {
        const char* name;
        ConflictSides sides;
    } cases[] = {
        {"both sides", {"f.txt", "a\nb\nc", "a\nb\nours", "a\nb\ntheirs"}},
        {"only the local side", {"f.txt", "a\nb\nc", "a\nb\nours", "a\nb\ntheirs\n"}},
        {"two lines each", {"f.txt", "a\nb\nc\n", "a\nb\nours\nx", "a\nb\ntheirs\ny"}},
        {"crlf", {"f.txt", "a\r\nb\r\nc", "a\r\nb\r\nours", "a\r\nb\r\ntheirs"}},
        {"diff3 base", {"f.txt", "a\nb\nc", "a\nb\nours", "a\nb\ntheirs", true}},
    };
    int index = 0;
    for (const auto& test : cases) {
        for (const MergeConflictPart side : {MergeConflictPart::local, MergeConflictPart::remote}) {
            const bool local = side == MergeConflictPart::local;
            SCOPED_TRACE(std::string(test.name) + (local ? " (local)" : " (remote)"));
            const std::string name = "repo" + std::to_string(index++);
            const std::string repository = makeConflict(name, test.sides);
            const std::optional<StageVersion> chosen = stage(repository, "f.txt", local ? 2 : 3);
            ASSERT_TRUE(chosen);
            Window& tab = open(name);
            SideBySideMergeController* sheet = openMerger(tab, side);
            ASSERT_TRUE(sheet);
            ASSERT_TRUE(resolve(tab, *sheet));
            expectResolvedAs(repository, "f.txt", chosen);
        }
    }
}
