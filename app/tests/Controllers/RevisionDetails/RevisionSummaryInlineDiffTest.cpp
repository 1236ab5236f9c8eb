// A commit summary's inline diff in the composed application keeps its row as high as its text: turning line
// wrapping on with the wrap button of another diff's header (a file history window's) makes the row of a
// long line taller, so that no wrapped line is cut off, and turning it off gives the row its height back.

#include <optional>
#include <string>

#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Commands/FileHistory.h"
#include "CommitSummarySupport.h"
#include "ComposedApplication.h"
#include "Controllers/BlameHistory/FileHistoryWindowController.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/Diff/TextDiffView.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class RevisionSummaryInlineDiffTest : public tarn::test::ComposedApplicationTest {
protected:
    // Whether the bottom of the text's last screen line lies within the view's text area.
    static bool lastLineShows(const DiffTextView& text) {
        QTextCursor end(text.document());
        end.movePosition(QTextCursor::End);
        return text.cursorRect(end).bottom() < text.viewport()->height();
    }
};

TEST_F(RevisionSummaryInlineDiffTest, WrappingLinesResizesTheRowOfALongLine) {
    init_repository("repo");
    std::string longLine;
    for (int word = 0; word < 80; ++word)
        longLine += "word" + std::to_string(word) + " ";
    commit_file("repo", "t.txt", "one\n", "first");
    commit_file("repo", "t.txt", "one\n" + longLine + "\n", "second");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    RepositoryController& repository = controller(tab);
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    RevisionSummaryChangedFiles* files = tarn::test::expandedSummaryFilesOfHead(repository);
    ASSERT_TRUE(files);
    RevisionChangedFilesOutlineView& outline = *files->outlineView();
    ASSERT_TRUE(outline.diffView(0));
    // The inline diff's text view, looked up anew each time: the outline may build its rows again.
    const auto text = [&]() -> DiffTextView* {
        const FileDiffView* inlineDiff = outline.diffView(0);
        const TextDiffView* host = inlineDiff ? inlineDiff->textDiffView() : nullptr;
        return host && host->child() && !host->child()->textViews().empty()
                   ? host->child()->textViews().front()
                   : nullptr;
    };
    // Unwrapped, the long line needs the horizontal scroll bar, and the row makes room for it too.
    const auto fits = [&] { return text() && lastLineShows(*text()); };
    ASSERT_TRUE(waitUntil([&] {
        return text() && text()->codeText().contains("word79") &&
               text()->horizontalScrollBar()->isVisible() && fits();
    }));
    const int unwrapped = outline.diffRowHeight(0);

    FileHistoryWindowController* history =
        FileHistory::shared().show(repository, FileHistoryMode::file("t.txt"), std::nullopt);
    ASSERT_TRUE(history);
    ASSERT_TRUE(waitUntil([&] { return history->isLoaded() && !history->revisions().empty(); }));
    QToolButton* wrap = history->fileDiffView()->header().wordWrapToggleButton;
    ASSERT_TRUE(wrap && wrap->isEnabled());
    ASSERT_FALSE(wrap->isChecked());
    wrap->click();
    // The long line takes several screen lines of the inline diff, and the row all of them.
    EXPECT_TRUE(waitUntil([&] {
        return fits() && !text()->horizontalScrollBar()->isVisible() &&
               outline.diffRowHeight(0) >= unwrapped + 2 * text()->lineHeight();
    })) << unwrapped
        << " " << outline.diffRowHeight(0);
    wrap->click();
    EXPECT_TRUE(waitUntil([&] { return fits() && outline.diffRowHeight(0) == unwrapped; }))
        << unwrapped << " " << outline.diffRowHeight(0);
    history->closeWindow();
}

} // namespace
