// The context menu of a diff's text wherever the composed application shows a file's diff outside the
// changes tab: a commit summary's inline diff, the diff of a file history window and the local changes'
// diff pop-up. Each menu offers the installed editor at the line under the pointer and "History for Selected
// Lines", which opens the history of the selected lines, counted in the shown commit (or, for a local change,
// in the version before the change).

#include <filesystem>
#include <optional>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "Commands/FileHistory.h"
#include "CommitSummarySupport.h"
#include "ComposedApplication.h"
#include "Controllers/BlameHistory/FileHistoryWindowController.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionSummaryChangedFiles.h"
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"
#include "UI/Diff/DiffPopUpWindowController.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/Diff/TextDiffView.h"
#include "UI/Diff/TextDiffViewSubview.h"
#include "UI/RevisionDetails/RevisionChangedFilesOutlineView.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

class DiffTextMenuInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // The text view of view's diff whose text holds word; null until one does.
    static DiffTextView* textHolding(const FileDiffView& view, const QString& word) {
        const TextDiffView* host = view.textDiffView();
        const TextDiffViewSubview* child = host ? host->child() : nullptr;
        if (!child)
            return nullptr;
        for (DiffTextView* text : child->textViews())
            if (text->codeText().contains(word))
                return text;
        return nullptr;
    }
    static QAction* item(const QMenu& menu, const QString& prefix) {
        for (QAction* action : menu.actions())
            if (action->text().startsWith(prefix))
                return action;
        return nullptr;
    }
    // The shown history windows of selected lines.
    static std::vector<FileHistoryWindowController*> lineHistories() {
        std::vector<FileHistoryWindowController*> found;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                // Not every controller declares its meta-object: the search goes by the type itself.
                for (QObject* child : window->findChildren<QObject*>())
                    if (auto* controller = dynamic_cast<FileHistoryWindowController*>(child);
                        controller && controller->mode().kind == FileHistoryMode::Kind::hunk)
                        found.push_back(controller);
        return found;
    }
};

} // namespace

TEST_F(DiffTextMenuInTheApplicationTest, EveryDiffsTextMenuOpensTheEditorAndTheSelectedLinesHistory) {
    init_repository("repo");
    commit_file("repo", "t.txt", "one\ntwo\nthree\n", "first");
    commit_file("repo", "t.txt", "one\nTWO\nthree\n", "second");
    const Sha head = Sha::parsing(git(path("repo"), {"rev-parse", "HEAD"}));
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    RepositoryController& repository = controller(tab);
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));

    struct Case {
        const char* owner;
        // Shows the owner's diff and gives its view.
        std::function<FileDiffView*()> show;
        const char* selected;
        int line;
        std::optional<Sha> lineRevision;
    };
    FileHistoryWindowController* history = nullptr;
    const Case cases[] = {
        {"commit summary",
         [&]() -> FileDiffView* {
             RevisionSummaryChangedFiles* files = tarn::test::expandedSummaryFilesOfHead(repository);
             return files ? files->outlineView()->diffView(0) : nullptr;
         },
         "TWO", 2, head},
        {"file history",
         [&]() -> FileDiffView* {
             history = FileHistory::shared().show(repository, FileHistoryMode::file("t.txt"), std::nullopt);
             if (!history || !waitUntil([&] { return history->isLoaded() && !history->revisions().empty(); }))
                 return nullptr;
             history->selectItems({history->revisions().front()});
             return history->fileDiffView();
         },
         "TWO", 2, head},
        {"local changes pop-up",
         [&]() -> FileDiffView* {
             write_file("repo/t.txt", "one\nTWO\nTHREE\n");
             repository.showLocalChanges(false);
             CommitController* commit = nullptr;
             if (!waitUntil([&] {
                     commit = repository.commitController();
                     return commit &&
                            commit->stageFileViewController().unstagedFileListView()->numberOfRows() == 1;
                 }))
                 return nullptr;
             commit->stageFileViewController().unstagedFileListView()->selectFile("t.txt");
             commit->showQuickLook();
             DiffPopUpWindowController* popUp = commit->diffController()->popUp();
             return popUp ? popUp->fileDiffView() : nullptr;
         },
         "three", 3, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.owner);
        FileDiffView* view = test.show();
        ASSERT_TRUE(view);
        const QString word = QString::fromLatin1(test.selected);
        DiffTextView* text = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (text = textHolding(*view, word)) != nullptr; }));
        const TextDiffViewSubview* child = view->textDiffView()->child();
        ASSERT_TRUE(child->contextMenu());
        const qsizetype at = text->codeText().indexOf(word);
        text->setSelection(at, at + word.size());
        // The editor items come from the owner: they open the file at the line under the pointer.
        EXPECT_TRUE(view->addEditorMenuItems);
        std::unique_ptr<QMenu> menu = child->contextMenu()(text);
        ASSERT_TRUE(menu);
        QAction* lines = item(*menu, "History for Selected Lines");
        ASSERT_TRUE(lines);
        ASSERT_TRUE(lines->isEnabled());
        lines->trigger();
        FileHistoryWindowController* opened = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            const auto shown = lineHistories();
            opened = shown.empty() ? nullptr : shown.front();
            return opened != nullptr;
        }));
        EXPECT_EQ(opened->mode().path, "t.txt");
        EXPECT_EQ(opened->mode().firstLine, test.line);
        EXPECT_EQ(opened->mode().lastLine, test.line);
        EXPECT_EQ(opened->mode().lineRevision, test.lineRevision);
        EXPECT_TRUE(waitUntil([&] { return opened->isLoaded(); }));
        opened->closeWindow();
    }
    if (history)
        history->closeWindow();
    if (CommitController* commit = repository.commitController())
        commit->diffController()->closePopUp();
}

// A path holding "b/" (lib/b/x.c) is where git's usual prefixes and the path run together: every patch of the
// history of selected lines still names the file, and "Copy as Patch" on its newest one copies a patch that
// git applies.
TEST_F(DiffTextMenuInTheApplicationTest, TheSelectedLinesHistoryOfAPathHoldingBSlashNamesItAndCopiesAPatch) {
    init_repository("repo");
    std::filesystem::create_directories(path("repo/lib/b"));
    commit_file("repo", "lib/b/x.c", "int one;\nint two;\nint three;\n", "first");
    commit_file("repo", "lib/b/x.c", "int one;\nint TWO;\nint three;\n", "second");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    RepositoryController& repository = controller(tab);
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));

    // "History for Selected Lines" on the changed line of the commit summary's diff.
    RevisionSummaryChangedFiles* files = tarn::test::expandedSummaryFilesOfHead(repository);
    ASSERT_TRUE(files);
    DiffTextView* summaryText = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        FileDiffView* summaryDiff = files->outlineView()->diffView(0);
        return summaryDiff && (summaryText = textHolding(*summaryDiff, "TWO")) != nullptr;
    }));
    const qsizetype at = summaryText->codeText().indexOf("TWO");
    summaryText->setSelection(at, at + 3);
    std::unique_ptr<QMenu> menu =
        files->outlineView()->diffView(0)->textDiffView()->child()->contextMenu()(summaryText);
    ASSERT_TRUE(menu);
    QAction* lines = item(*menu, "History for Selected Lines");
    ASSERT_TRUE(lines && lines->isEnabled());
    lines->trigger();
    FileHistoryWindowController* opened = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const auto shown = lineHistories();
        opened = shown.empty() ? nullptr : shown.front();
        return opened && opened->isLoaded() && opened->revisions().size() == 2;
    }));
    EXPECT_EQ(opened->mode().path, "lib/b/x.c");

    // Each commit's patch, the change and the file's creation, names the whole path on both sides.
    FileDiffView* historyDiff = opened->fileDiffView();
    ASSERT_TRUE(historyDiff);
    // Shown in turn: the file's creation, which adds "two", and the change of "two" into "TWO".
    const auto namesThePath = [&](size_t row, const char* shows, const char* lacks) {
        SCOPED_TRACE(row);
        opened->selectItems({opened->revisions()[row]});
        ASSERT_TRUE(waitUntil([&] {
            const DiffTextView* text = textHolding(*historyDiff, shows);
            return text && !(lacks && text->codeText().contains(lacks));
        }));
        const std::shared_ptr<const Diff> shown = historyDiff->textDiffView()->child()->diff();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->oldFilepath().value_or(QString()), QString("lib/b/x.c"));
        EXPECT_EQ(shown->newFilepath().value_or(QString()), QString("lib/b/x.c"));
    };
    namesThePath(1, "two", "TWO");
    namesThePath(0, "TWO", nullptr);

    // The newest commit's diff, all of it selected, copied as a patch: it undoes on the checked-out tree and
    // applies on its parent. The history's hunks hold the selected lines alone, without context lines.
    DiffTextView* text = textHolding(*historyDiff, "TWO");
    ASSERT_TRUE(text);
    text->setSelection(0, text->codeText().size());
    QGuiApplication::clipboard()->clear();
    std::unique_ptr<QMenu> historyMenu = historyDiff->textDiffView()->child()->contextMenu()(text);
    ASSERT_TRUE(historyMenu);
    QAction* copyPatch = item(*historyMenu, "Copy as Patch");
    ASSERT_TRUE(copyPatch);
    copyPatch->trigger();
    const QString patch = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(patch.startsWith("diff --git a/lib/b/x.c b/lib/b/x.c\n")) << patch.toStdString();
    write_file("change.patch", patch.toStdString());
    const auto check =
        git_result(path("repo"), {"apply", "--check", "--unidiff-zero", "-R", path("change.patch")});
    EXPECT_EQ(check.exit_code, 0) << check.err << patch.toStdString();
    git(path("repo"), {"checkout", "-q", "HEAD~1"});
    const auto forward =
        git_result(path("repo"), {"apply", "--check", "--unidiff-zero", path("change.patch")});
    EXPECT_EQ(forward.exit_code, 0) << forward.err;
    opened->closeWindow();
}
