// The hidden symbols of a file's line ends in the composed application's local changes, switched on with
// the diff header's button: a line feed, a carriage return and line feed, and a last line without a line
// break each show what they end with, so that a user can tell them apart.

#include <QImage>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controls/FileListView/FileListView.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/Diff/TextDiffView.h"
#include "UI/Diff/TextDiffViewSubview.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class LineEndSymbolsInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

} // namespace

TEST_F(LineEndSymbolsInTheApplicationTest, EachKindOfLineEndShowsItsOwnMark) {
    init_repository("repo");
    commit_file("repo", "README", "r\n", "first");
    // Three lines of the same text, each with another end.
    write_file("repo/ends.txt", "same\nsame\r\nsame");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    RepositoryController& repository = controller(tab);
    repository.showLocalChanges(false);
    CommitController* commit = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        commit = repository.commitController();
        return commit && commit->stageFileViewController().unstagedFileListView()->numberOfRows() == 1;
    }));
    commit->stageFileViewController().unstagedFileListView()->selectFile("ends.txt");
    LocalChangesFileDiffView* view = commit->diffController()->fileDiffView();
    DiffTextView* text = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const TextDiffView* host = view->textDiffView();
        const TextDiffViewSubview* child = host ? host->child() : nullptr;
        if (!child || child->textViews().empty())
            return false;
        text = child->textViews().front();
        return text->codeText().count(QStringLiteral("same")) == 3;
    }));
    QToolButton* button = view->header().showHiddenSymbolsToggleButton;
    ASSERT_TRUE(button && button->isVisible());
    ASSERT_FALSE(button->isChecked());

    // The place after each line's text, as wide as two symbols.
    std::vector<QRect> ends;
    qsizetype from = 0;
    for (int line = 0; line < 3; ++line) {
        const qsizetype start = text->codeText().indexOf(QStringLiteral("same"), from);
        ASSERT_GE(start, 0);
        from = start + 4;
        QTextCursor cursor(text->document());
        cursor.setPosition(static_cast<int>(start + 4));
        const QRect caret = text->cursorRect(cursor);
        ends.emplace_back(caret.left() + 1, caret.top(), 24, caret.height());
    }
    const auto render = [&] {
        QCoreApplication::processEvents();
        return text->viewport()->grab().toImage();
    };
    const auto region = [](const QImage& image, const QRect& area) { return image.copy(area); };
    const QImage off = render();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->isChecked());
    ASSERT_TRUE(text->layoutManager().showsInvisibles);
    const QImage on = render();

    const QRect& lineFeed = ends[0];
    const QRect& carriageReturn = ends[1];
    const QRect& none = ends[2];
    // How many columns of area the symbols take: from the first to the last that switching them on changed.
    const auto markWidth = [&](const QRect& area) {
        int first = -1;
        int last = -1;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (off.pixel(x, y) != on.pixel(x, y)) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    };
    EXPECT_GT(markWidth(lineFeed), 0) << "a line feed shows a mark";
    // A carriage return shows a mark of its own before the line feed's.
    EXPECT_GT(markWidth(carriageReturn), markWidth(lineFeed) + 2);
    EXPECT_EQ(region(off, none), region(on, none)) << "the last line has no line break to show";

    QTest::mouseClick(button, Qt::LeftButton);
    const QImage offAgain = render();
    for (const QRect& area : ends)
        EXPECT_EQ(region(offAgain, area), region(off, area));
}
