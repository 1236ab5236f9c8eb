// A commit summary's inline diff in the composed application keeps its row as high as its content: turning
// line wrapping on with the wrap button of another diff's header (a file history window's) makes the row of
// a long line taller, so that no wrapped line is cut off, and turning it off gives the row its height back;
// an LFS image fetched with its pane's load button gets a row as high as the picture asks for.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

#include "Commands/FileHistory.h"
#include "CommitSummarySupport.h"
#include "ComposedApplication.h"
#include "Controllers/BlameHistory/FileHistoryWindowController.h"
#include "LfsServerSupport.h"
#include "PngBytes.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/Diff/TextDiffView.h"
#include "UI/FileContent/BinaryContentView.h"
#include "UI/FileContent/BinaryDiffView.h"
#include "UI/FileContent/ImageViews.h"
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

TEST_F(RevisionSummaryInlineDiffTest, AnLfsImageFetchedLaterGetsARowAsHighAsThePicture) {
    init_repository("repo");
    QImage picture(160, 420, QImage::Format_ARGB32);
    picture.fill(QColor(30, 140, 200));
    const QByteArray bytes = tarn::test::pngBytes(picture);
    commit_file("repo", "readme.txt", "one\n", "first");
    commit_file("repo", "art.png", tarn::test::lfsPointerText(bytes), "second");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    RepositoryController& repository = controller(tab);
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    RevisionSummaryChangedFiles* files = tarn::test::expandedSummaryFilesOfHead(repository);
    ASSERT_TRUE(files);
    RevisionChangedFilesOutlineView& outline = *files->outlineView();
    const auto binary = [&]() -> BinaryDiffView* {
        const FileDiffView* inlineDiff = outline.diffView(0);
        return inlineDiff ? dynamic_cast<BinaryDiffView*>(inlineDiff->subView()) : nullptr;
    };
    // The object is not in the local store: the pane offers to fetch it, in a row of the notice's height.
    ASSERT_TRUE(
        waitUntil([&] { return binary() && binary()->newContentView->loadLfsImageButton->isVisible(); }));
    EXPECT_EQ(outline.diffRowHeight(0), int(FileDiffView::noticeHeight));

    // Git's smudge filter finds it in the store once it is there.
    tarn::test::storeLfsObject(repository.gitModule()->commonGitDir(), bytes);
    QTest::mouseClick(binary()->newContentView->loadLfsImageButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return binary()->imageData(BinaryDiffView::Side::dst).has_value(); }));
    const auto asked = [&] {
        return int(std::ceil(std::max<double>(FileDiffView::noticeHeight, binary()->sizeHint().height())));
    };
    EXPECT_TRUE(waitUntil([&] { return outline.diffRowHeight(0) == asked(); }))
        << outline.diffRowHeight(0) << " " << asked();
    // The whole picture shows, in its own proportions.
    const QWidget* image = binary()->newContentView->imageView;
    EXPECT_GE(image->height(), picture.height());
    EXPECT_LE(image->mapTo(binary(), QPoint(0, image->height())).y(), binary()->height());
    EXPECT_NEAR(double(image->width()) / image->height(), double(picture.width()) / picture.height(), 0.01);
}

} // namespace
