// The word rules of the diff text in the composed application's local changes: a double click selects one
// member of a dotted name, and Ctrl with the arrow keys moves over programmer words, so that an underscore
// joins a word and punctuation separates words.

#include <QTest>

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

class WordRulesInTheApplicationTest : public tarn::test::ComposedApplicationTest {};

} // namespace

TEST_F(WordRulesInTheApplicationTest, DoubleClicksAndWordKeysInADiffFollowProgrammerWords) {
    const QString line = QStringLiteral("call(foo.baz_qux, a);");
    init_repository("repo");
    commit_file("repo", "README", "r\n", "first");
    write_file("repo/code.c", line.toStdString() + "\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    RepositoryController& repository = controller(tab);
    repository.showLocalChanges(false);
    CommitController* commit = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        commit = repository.commitController();
        return commit && commit->stageFileViewController().unstagedFileListView()->numberOfRows() == 1;
    }));
    commit->stageFileViewController().unstagedFileListView()->selectFile("code.c");
    LocalChangesFileDiffView* view = commit->diffController()->fileDiffView();
    DiffTextView* text = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const TextDiffView* host = view->textDiffView();
        const TextDiffViewSubview* child = host ? host->child() : nullptr;
        if (!child || child->textViews().empty())
            return false;
        text = child->textViews().front();
        return text->codeText().contains(line);
    }));
    const qsizetype start = text->codeText().indexOf(line);
    const auto pointOn = [&](qsizetype position) {
        QTextCursor cursor(text->document());
        cursor.setPosition(static_cast<int>(position));
        const QRect left = text->cursorRect(cursor);
        cursor.setPosition(static_cast<int>(position + 1));
        const QRect right = text->cursorRect(cursor);
        return QPoint((left.left() + right.left()) / 2, left.center().y());
    };

    // A double click on "baz" in "foo.baz_qux" selects the member, underscore and all.
    QTest::mouseDClick(text->viewport(), Qt::LeftButton, Qt::NoModifier,
                       pointOn(start + line.indexOf("baz") + 1));
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("baz_qux"));
    QTest::mouseDClick(text->viewport(), Qt::LeftButton, Qt::NoModifier,
                       pointOn(start + line.indexOf("foo") + 1));
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("foo"));

    // Ctrl+Right stops at the end of each word, Ctrl+Left at its start; with Shift they select.
    text->setFocus();
    QTextCursor cursor(text->document());
    cursor.setPosition(static_cast<int>(start));
    text->setTextCursor(cursor);
    std::vector<qsizetype> stops;
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(text, Qt::Key_Right, Qt::ControlModifier);
        stops.push_back(text->textCursor().position() - start);
    }
    EXPECT_EQ(stops, (std::vector<qsizetype>{4, 8, 16}));
    QTest::keyClick(text, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(text->textCursor().position() - start, 9);
    QTest::keyClick(text, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("foo."));
}
