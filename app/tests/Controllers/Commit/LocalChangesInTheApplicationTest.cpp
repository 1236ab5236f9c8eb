// The local changes view of the composed application, reached as a user reaches it: the keys that act on rows
// after a right click elsewhere (the lists' and the sidebar's), a folder as deep as git can track, the Stage
// button after an error about a locked index, and the draft of the commit message while it is typed (when it
// cannot be written, and when the view is left while amending), a file too large to read on selection or to
// lay out, a modify/delete conflict that the Stage button leaves alone, a conflict resolved by hand staged
// from its panel the way the lists stage, unstaging while amending, a staged file's diff while amending and
// read again only once what it compares changed, the diff header's display toggles, Ctrl+Up and Ctrl+Down in
// a list stepping the diff through its changes, Quick Look with two files selected, an LFS image still being
// fetched when another image is chosen, files whose names are not UTF-8, an untracked folder moved out of the
// working tree, the menu of a row right-clicked outside the selection, a rename's rows and headers, the
// question before files are discarded, and a tab closed while its filter is pending.

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <typeinfo>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Controllers/BlameHistory/FileHistoryWindowController.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/Commit/LocalChangesDiffController.h"
#include "Controllers/Merge/MergeConflictViewController.h"
#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/RemoveTagController.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controls/FileListView/FolderRowTitles.h"
#include "Controls/FilepathLabel.h"
#include "Controls/FilterTextField.h"
#include "Controls/InputEventHandlerOutlineView.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "Git/Commands/Diff/DiffContentLoading.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "Git/GitEnvironment.h"
#include "Git/GitInstanceType.h"
#include "Git/LfsPointerRules.h"
#include "Git/RepositorySettings.h"
#include "Git/WorktreeConfig.h"
#include "Jobs/JobQueue.h"
#include "LfsServerSupport.h"
#include "Models/Diff/VisualDiffLookups.h"
#include "Models/GitModule.h"
#include "Models/RepositoryStatus.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "PngBytes.h"
#include "UI/Diff/CodeTextView.h"
#include "UI/Diff/DiffPopUpWindowController.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/FileDiffView.h"
#include "UI/Diff/FileViewHeaderController.h"
#include "UI/Diff/TextDiffView.h"
#include "UI/Diff/TextDiffViewSubview.h"
#include "UI/FileContent/BinaryContentActions.h"
#include "UI/FileContent/BinaryContentView.h"
#include "UI/FileContent/BinaryDiffView.h"
#include "UI/FileContent/FallbackView.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarItems.h"
#include "UI/Sidebar/SidebarRows.h"
#include "Utils/FileNameBytes.h"
#include "WidgetEvents.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;

class LocalChangesInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    // Chooses title in the main menu of tab's window, brought up to date as opening its menu does.
    bool chooseInMenuBar(Window& tab, const QString& title) {
        for (QAction* top : mainWindow(tab).menuBar()->actions())
            if (top->menu() && tarn::test::findItem(*top->menu(), title))
                return tarn::test::triggerItem(*top->menu(), title);
        return false;
    }
    // The local changes of tab, shown, once the unstaged list has unstaged rows.
    CommitController& localChanges(Window& tab, int unstaged) {
        controller(tab).showLocalChanges(false);
        EXPECT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
        CommitController& commit = *controller(tab).commitController();
        EXPECT_TRUE(waitUntil([&] { return unstagedList(commit).numberOfRows() == unstaged; }));
        return commit;
    }
    // The local changes of tab, shown in a window with focus, once they have one unstaged row.
    CommitController& shownLocalChanges(Window& tab) {
        EXPECT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        return localChanges(tab, 1);
    }
    // "repo" with file committed as before and changed to after, open in a shown tab on its local changes.
    CommitController& withOneChangedFile(const std::string& file, const std::string& before,
                                         const std::string& after) {
        init_repository("repo");
        commit_file("repo", file, before, "first");
        write_file("repo/" + file, after);
        return shownLocalChanges(open("repo"));
    }
    // The content the view shows a diff of; none for a failure or without content.
    static const DiffContent* shownDiffOf(const FileDiffView& view) {
        return view.content && view.content->has_value() ? view.content->value().get() : nullptr;
    }
    // Refreshes the status of "repo", which has another new file each time, so that the file list is built
    // again around the selection; true once the list shows the new file and the tab has done what the new
    // status asks of it (the shown file's diff is read again only when the file changed).
    bool refreshWithAnotherFile(Window& tab, const FileDiffView& view) {
        const std::string name = "new-" + std::to_string(++newFiles_) + ".txt";
        write_file("repo/" + name, "new\n");
        controller(tab).refresh(Subdomain::repositoryStatus);
        CommitController* commit = controller(tab).commitController();
        return commit && waitUntil([&] {
                   return rowOf(unstagedList(*commit), QString::fromStdString(name)) >= 0 && loaded(tab) &&
                          shownDiffOf(view);
               });
    }
    int newFiles_ = 0;
    // The title of the notice the view shows in place of a diff; empty when it shows none.
    static QString noticeTitleOf(const FileDiffView& view) {
        const FallbackView* notice = view.fallbackView();
        return notice && notice->title() ? *notice->title() : QString();
    }
    static FileListView& unstagedList(CommitController& commit) {
        return *commit.stageFileViewController().unstagedFileListView();
    }
    // The visible row of the file row at path, or -1.
    static int rowOf(const FileListView& list, const QString& path) {
        for (int row = 0; row < list.numberOfRows(); ++row) {
            const FileListViewItem* item = list.itemAtRow(row);
            if (item && !item->isFolder() && list.dataSource()->file(*item)->path() == path)
                return row;
        }
        return -1;
    }
    static QPoint pointOfRow(const QTreeView& view, int row) {
        return view.visualRect(itemAtRow(view, row)).center();
    }
    // The context menu open over view; null when none is.
    static QMenu* shownMenu(const QWidget& view) {
        for (QMenu* menu : view.findChildren<QMenu*>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    }
    // A right click on row of view, its menu closed again with Escape, then a left click on another row.
    void rightClickThenSelect(QTreeView& view, int rightClicked, int selected) {
        QWidget* viewport = view.viewport();
        events_.pause();
        events_.rightClick(viewport, pointOfRow(view, rightClicked));
        QMenu* menu = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            menu = shownMenu(*view.window());
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* popup = qobject_cast<QMenu*>(top); !menu && popup && popup->isVisible())
                    menu = popup;
            return menu != nullptr;
        }));
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !menu->isVisible(); }));
        events_.pause();
        events_.click(viewport, pointOfRow(view, selected));
        view.setFocus(Qt::MouseFocusReason);
    }
    std::string status() { return git(path("repo"), {"status", "--porcelain"}); }
    // The text that view's diff shows, every text view's in turn; empty while no text diff shows.
    static QString diffText(const FileDiffView& view) {
        const TextDiffView* host = view.textDiffView();
        const TextDiffViewSubview* child = host ? host->child() : nullptr;
        QString text;
        if (child)
            for (const DiffTextView* textView : child->textViews())
                text += textView->codeText();
        return text;
    }
    // The entries of "git status --porcelain -z" (every untracked file on its own), each status with the
    // name as the application holds it.
    std::set<QString> gitEntries(const std::string& repo) {
        const std::string out = git(path(repo), {"status", "--porcelain", "-z", "--untracked-files=all"});
        std::set<QString> entries;
        for (size_t at = 0; at < out.size();) {
            const size_t end = out.find('\0', at);
            const std::string entry = out.substr(at, end - at);
            entries.insert(QString::fromStdString(entry.substr(0, 3)) + name(entry.substr(3)));
            at = end + 1;
        }
        return entries;
    }
    static QString name(const std::string& bytes) {
        return FileNameBytes::decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    // The file rows' paths of list.
    static std::set<QString> rowPaths(const FileListView& list) {
        std::set<QString> paths;
        for (int row = 0; row < list.numberOfRows(); ++row)
            if (const FileListViewItem* item = list.itemAtRow(row); item && !item->isFolder())
                paths.insert(list.dataSource()->file(*item)->path());
        return paths;
    }
    // The paths of git's entries whose status (both columns) is one of statuses.
    std::set<QString> gitPaths(const std::string& repo, const std::set<QString>& statuses) {
        std::set<QString> paths;
        for (const QString& entry : gitEntries(repo))
            if (statuses.contains(entry.left(2)))
                paths.insert(entry.mid(3));
        return paths;
    }
    // A key as the window system delivers it to the focused view: first offered to the shortcuts, then
    // pressed and released.
    static void typeKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), QString(), modifiers);
    }

    struct Key {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    tarn::test::WidgetEvents events_;
};

} // namespace

// After a right click on long.txt whose menu was closed, the keys that discard act on the selected
// README.md: long.txt keeps its changes.
TEST_F(LocalChangesInTheApplicationTest, TheListsKeysActOnTheSelectionNotOnARowRightClickedBefore) {
    const Key keys[] = {{"Delete", Qt::Key_Delete, Qt::NoModifier},
                        {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
                        {"Ctrl+Shift+D", Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier}};
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        // A repository and a tab of its own for each key.
        const std::string repo = std::string("repo-") + std::to_string(&key - keys);
        init_repository(repo);
        commit_file(repo, "long.txt", "long\n", "first");
        commit_file(repo, "README.md", "readme\n", "second");
        write_file(repo + "/long.txt", "long, changed\n");
        write_file(repo + "/README.md", "readme, changed\n");
        Window& tab = open(repo);
        ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        CommitController& commit = localChanges(tab, 2);
        FileListView& list = unstagedList(commit);
        rightClickThenSelect(*list.outlineView(), rowOf(list, "long.txt"), rowOf(list, "README.md"));
        ASSERT_EQ(list.selectedFiles().size(), 1u);
        EXPECT_EQ(list.selectedFiles().front()->path(), "README.md");

        typeKey(list.outlineView(), key.key, key.modifiers);
        auto* question = dynamic_cast<AlertSheetController*>(tab.sheetPresenter().currentSheet());
        ASSERT_TRUE(question);
        EXPECT_EQ(question->buttonTitles().front(), "Discard");
        question->chooseButton(0);
        const auto status = [&] { return git(path(repo), {"status", "--porcelain"}); };
        ASSERT_TRUE(waitUntil([&] { return status() == " M long.txt\n"; })) << status();
        EXPECT_EQ(read_file(repo + "/long.txt"), "long, changed\n");
        EXPECT_FALSE(tab.sheetPresenter().hasSheets());
        ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    }
}

// The sidebar's Delete and Backspace propose the selected tag, not one right-clicked before.
TEST_F(LocalChangesInTheApplicationTest, TheSidebarsKeysActOnTheSelectionNotOnARowRightClickedBefore) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    git(path("repo"), {"tag", "v1"});
    git(path("repo"), {"tag", "v2"});
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    const auto bar = controller(tab).sidebarController();
    SidebarRows rows(*bar);
    InputEventHandlerOutlineView& outline = rows.outlineView();
    const auto& tags = bar->groupItem(SidebarGroup::tags);
    ASSERT_TRUE(tags);
    rows.expandItem(*tags);
    const auto rowOfTag = [&](const QString& name) {
        for (const SidebarItemPtr& child : tags->children())
            if (child->title().trimmed() == name)
                return rows.rowForItem(*child).value_or(-1);
        return -1;
    };
    ASSERT_GE(rowOfTag("v1"), 0);
    ASSERT_GE(rowOfTag("v2"), 0);
    for (const Key& key : {Key{"Delete", Qt::Key_Delete, Qt::NoModifier},
                           Key{"Backspace", Qt::Key_Backspace, Qt::NoModifier}}) {
        SCOPED_TRACE(key.name);
        rightClickThenSelect(outline, rowOfTag("v1"), rowOfTag("v2"));
        typeKey(&outline, key.key, key.modifiers);
        ASSERT_TRUE(waitUntil([&] {
            return dynamic_cast<RemoveTagController*>(tab.sheetPresenter().currentSheet()) != nullptr;
        }));
        auto* sheet = dynamic_cast<RemoveTagController*>(tab.sheetPresenter().currentSheet());
        EXPECT_EQ(sheet->jobName(), "Delete tag 'v2'");
        sheet->cancelAction();
        ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    }
    EXPECT_EQ(git(path("repo"), {"tag", "--list"}), "v1\nv2\n");
}

// A file below as many folders as git can track under the test's folder: its rows stop at the deepest
// folder level (the folders below it share one row titled with their path), the selection survives a
// reload, and the view shows the file.
TEST_F(LocalChangesInTheApplicationTest, AFolderAsDeepAsGitCanTrackOpensInTheLocalChanges) {
    init_repository("repo");
    commit_file("repo", "top.txt", "top\n", "first");
    // git reaches a file by its whole path, so the path must stay below the system's limit.
    const size_t room = PATH_MAX - 256 - path("repo").size();
    std::string folders;
    while (folders.size() + 2 <= room)
        folders += folders.empty() ? "d" : "/d";
    // One level after another, as a user's tools make them.
    for (size_t end = folders.find('/');; end = folders.find('/', end + 1)) {
        fs::create_directory(path("repo") + "/" + folders.substr(0, end));
        if (end == std::string::npos)
            break;
    }
    const std::string file = folders + "/f.txt";
    write_file("repo/" + file, "deep\n");
    git(path("repo"), {"add", "--", file});
    git(path("repo"), {"commit", "-q", "-m", "deep"});
    write_file("repo/" + file, "deep, changed\n");
    const qsizetype levels = qsizetype(folders.size() + 1) / 2;
    ASSERT_GT(levels, 1000);

    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    CommitController& commit = localChanges(tab, FolderRowTitles::deepestFolderLevel + 1);
    FileListView& list = unstagedList(commit);
    const QString deepPath = QString::fromStdString(file);
    const int row = rowOf(list, deepPath);
    ASSERT_GE(row, 0);
    const FileListViewItem* item = list.itemAtRow(row);
    int depth = 0;
    for (const FileListViewItem* up = item->parent(); up && up->parent(); up = up->parent())
        ++depth;
    EXPECT_EQ(depth, FolderRowTitles::deepestFolderLevel);
    ASSERT_TRUE(item->parent());
    EXPECT_EQ(item->parent()->path() + "/" + item->title(), deepPath);
    EXPECT_TRUE(item->parent()->title().startsWith("d/d/"));

    list.selectFile(deepPath);
    ASSERT_EQ(list.selectedFiles().size(), 1u);
    write_file("repo/" + file, "deep, changed again\n");
    controller(tab).refresh(Subdomain::repositoryStatus);
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    ASSERT_EQ(list.selectedFiles().size(), 1u);
    EXPECT_EQ(list.selectedFiles().front()->path(), deepPath);
}

// The Stage button is back once the error about a locked index has gone: the sheet over the tab does not
// leave it off.
TEST_F(LocalChangesInTheApplicationTest, TheStageButtonIsBackAfterTheLockedIndexErrorHasGone) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    write_file("repo/a.txt", "a, changed\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    CommitController& commit = localChanges(tab, 1);
    StageFileViewController& lists = commit.stageFileViewController();
    FileListView& list = unstagedList(commit);
    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), 0));
    ASSERT_TRUE(lists.stageButton()->isEnabled());

    write_file("repo/.git/index.lock", "");
    QTest::mouseClick(lists.stageButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [&] { return dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet()) != nullptr; },
        std::chrono::seconds(60)));
    fs::remove(path("repo/.git/index.lock"));
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    tab.sheetPresenter().currentSheet()->cancelAction();
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));

    ASSERT_EQ(list.selectedFiles().size(), 1u);
    EXPECT_TRUE(lists.stageButton()->isEnabled());
    QTest::mouseClick(lists.stageButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return status() == "M  a.txt\n"; })) << status();
}

// A lock that a crashed git of a terminal left makes the Stage button fail; the error window offers to
// remove it, which the button does, and the file stages after it.
TEST_F(LocalChangesInTheApplicationTest, TheLockedIndexErrorRemovesALockAnotherGitLeft) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    write_file("repo/a.txt", "a, changed\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    CommitController& commit = localChanges(tab, 1);
    StageFileViewController& lists = commit.stageFileViewController();
    FileListView& list = unstagedList(commit);
    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), 0));
    ASSERT_TRUE(lists.stageButton()->isEnabled());

    write_file("repo/.git/index.lock", "");
    QTest::mouseClick(lists.stageButton(), Qt::LeftButton);
    ErrorWindowController* sheet = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (sheet = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet())); },
        std::chrono::seconds(60)));
    sheet->window();
    ASSERT_FALSE(sheet->firstButton->isHidden());
    EXPECT_EQ(sheet->firstButton->text(), "Remove .git/index.lock");
    QTest::mouseClick(sheet->firstButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    EXPECT_FALSE(fs::exists(path("repo/.git/index.lock")));
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));

    ASSERT_EQ(list.selectedFiles().size(), 1u);
    QTest::mouseClick(lists.stageButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return status() == "M  a.txt\n"; })) << status();
}

// A modify/delete conflict that git's merge left is not resolved by the Stage button, whatever the working
// tree holds: the file's diff says "* Unmerged path", as its conflict view shows it, so nothing is staged.
TEST_F(LocalChangesInTheApplicationTest, TheStageButtonLeavesAModifyDeleteConflictUnresolved) {
    struct Case {
        const char* name;
        // Whether the checked-out branch deleted the file (the merged one modified it), or the other way.
        bool deletedHere;
    };
    for (const Case& test : {Case{"deleted by them", false}, Case{"deleted by us", true}}) {
        SCOPED_TRACE(test.name);
        const std::string repo = std::string("repo-") + (test.deletedHere ? "us" : "them");
        init_repository(repo);
        commit_file(repo, "a.txt", "a\n", "first");
        const auto change = [&](bool deleting, const char* text) {
            if (!deleting) {
                commit_file(repo, "a.txt", text, "change");
                return;
            }
            git(path(repo), {"rm", "-q", "a.txt"});
            git(path(repo), {"commit", "-q", "-m", "delete"});
        };
        git(path(repo), {"checkout", "-q", "-b", "side"});
        change(!test.deletedHere, "a, changed on side\n");
        git(path(repo), {"checkout", "-q", "main"});
        change(test.deletedHere, "a, changed on main\n");
        ASSERT_NE(git_result(path(repo), {"merge", "side"}).exit_code, 0);
        ASSERT_TRUE(fs::exists(path(repo) + "/a.txt"));
        ASSERT_FALSE(git(path(repo), {"ls-files", "-u", "--", "a.txt"}).empty());

        Window& tab = open(repo);
        ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        CommitController& commit = localChanges(tab, 1);
        StageFileViewController& lists = commit.stageFileViewController();
        FileListView& list = unstagedList(commit);
        events_.pause();
        events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), rowOf(list, "a.txt")));
        ASSERT_EQ(list.selectedFiles().size(), 1u);
        // The conflict view of the file shows it unresolved.
        LocalChangesDiffController& diff = *commit.diffController();
        ASSERT_TRUE(waitUntil([&] {
            return diff.shownContent() && *diff.shownContent() && **diff.shownContent() && diff.shownFile() &&
                   diff.shownFile()->path() == "a.txt";
        }));
        EXPECT_FALSE(LocalChangesFileDiffView::isResolvedConflict(***diff.shownContent()));

        ASSERT_TRUE(lists.stageButton()->isEnabled());
        QTest::mouseClick(lists.stageButton(), Qt::LeftButton);
        EXPECT_FALSE(commit.staging().stageJob());
        ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
        EXPECT_FALSE(git(path(repo), {"ls-files", "-u", "--", "a.txt"}).empty());
    }
}

// A conflict resolved by hand shows in its panel as resolved, and the panel's Stage File stages it the way
// the lists do: while git writes the index (held here by a clean filter that waits for a file, in the
// user's own configuration), the lists, the commit area and a second stage are off; then git's index holds
// the resolved file and the commit button is on.
TEST_F(LocalChangesInTheApplicationTest, TheConflictPanelsStageFileStagesAsTheListsDo) {
    init_repository("repo");
    git(path("repo"), {"config", "user.name", "Ada Author"});
    git(path("repo"), {"config", "user.email", "ada@example.com"});
    commit_file("repo", "f.txt", "base\n", "base");
    git(path("repo"), {"checkout", "-q", "-b", "theirs"});
    commit_file("repo", "f.txt", "theirs\n", "theirs");
    git(path("repo"), {"checkout", "-q", "main"});
    commit_file("repo", "f.txt", "ours\n", "ours");
    ASSERT_NE(git_result(path("repo"), {"merge", "-q", "theirs"}).exit_code, 0);
    write_file("repo/f.txt", "ours and theirs\n");
    // Only the index write waits: the diffs and status reads of the same file go through.
    write_file("hold",
               "#!/bin/sh\nif tr '\\0' ' ' </proc/$PPID/cmdline | grep -q update-index; then\n  touch '" +
                   path("started") + "'\n  while [ ! -e '" + path("release") +
                   "' ]; do sleep 0.05; done\nfi\nexec cat\n");
    fs::permissions(path("hold"), fs::perms::owner_all);
    git(root(), {"config", "--global", "filter.hold.clean", path("hold")});
    write_file("repo/.git/info/attributes", "f.txt filter=hold\n");
    const auto released = qScopeGuard([&] { write_file("release", ""); });

    Window& tab = open("repo");
    CommitController& commit = shownLocalChanges(tab);
    StageFileViewController& lists = commit.stageFileViewController();
    FileListView& list = unstagedList(commit);
    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), rowOf(list, "f.txt")));
    MergeConflictViewController* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        panel =
            dynamic_cast<MergeConflictViewController*>(commit.diffController()->fileDiffView()->subView());
        return panel && panel->conflictResolvedView()->isVisible() && panel->fileDiffView()->textDiffView();
    }));
    ASSERT_TRUE(commit.messageEditors().subjectView()->isEnabled());
    EXPECT_FALSE(commit.commitButton()->isEnabled()) << "the merge is not resolved yet";

    QTest::mouseClick(panel->stageFileButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fs::exists(path("started")); }));
    ASSERT_TRUE(commit.staging().stageJob());
    EXPECT_EQ(commit.staging().stageJob()->name(), QStringLiteral("Stage 1 File"));
    EXPECT_FALSE(lists.isEnabled());
    EXPECT_FALSE(list.outlineView()->isEnabled());
    EXPECT_FALSE(lists.stagedFileListView()->outlineView()->isEnabled());
    EXPECT_FALSE(commit.commitButton()->isEnabled());
    EXPECT_FALSE(commit.messageEditors().subjectView()->isEnabled());
    // A second press while the index is being written starts nothing beside it.
    QTest::mouseClick(panel->stageFileButton(), Qt::LeftButton);
    EXPECT_EQ(controller(tab)
                  .jobQueue()
                  ->loggedJobs([](const Job& job) { return job.name().startsWith(QStringLiteral("Stage ")); })
                  .size(),
              1u);

    write_file("release", "");
    ASSERT_TRUE(waitUntil([&] {
        return !commit.staging().stageJob() && loaded(tab) &&
               rowPaths(*lists.stagedFileListView()) == std::set<QString>{QStringLiteral("f.txt")};
    }));
    EXPECT_EQ(git(path("repo"), {"ls-files", "-u"}), "");
    EXPECT_EQ(git(path("repo"), {"show", ":0:f.txt"}), "ours and theirs\n");
    EXPECT_TRUE(lists.isEnabled());
    EXPECT_TRUE(commit.messageEditors().subjectView()->isEnabled());
    EXPECT_TRUE(commit.commitButton()->isEnabled());
}

// With Amend on, the Unstage button takes the commit's deleted executable and renamed symbolic link back
// out of it: the index holds them as the parent has them, their modes included.
TEST_F(LocalChangesInTheApplicationTest, UnstagingWhileAmendingKeepsTheParentsModes) {
    init_repository("repo");
    write_file("repo/run.sh", "#!/bin/sh\necho run\n");
    fs::permissions(path("repo/run.sh"), fs::perms::owner_exec, fs::perm_options::add);
    fs::create_symlink("run.sh", path("repo/link"));
    git(path("repo"), {"add", "-A"});
    git(path("repo"), {"commit", "-q", "-m", "first"});
    git(path("repo"), {"rm", "-q", "run.sh"});
    git(path("repo"), {"mv", "link", "link-moved"});
    git(path("repo"), {"commit", "-q", "-m", "to amend"});

    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    CommitController& commit = localChanges(tab, 0);
    StageFileViewController& lists = commit.stageFileViewController();
    FileListView& staged = *lists.stagedFileListView();
    QTest::mouseClick(commit.amendCheckBox(), Qt::LeftButton);
    ASSERT_TRUE(commit.amendCheckBox()->isChecked());
    ASSERT_TRUE(waitUntil([&] { return loaded(tab) && staged.numberOfRows() == 2; }));
    staged.outlineView()->setFocus();
    staged.outlineView()->selectAll();
    ASSERT_EQ(staged.selectedFiles().size(), 2u);
    ASSERT_TRUE(lists.unstageButton()->isEnabled());
    QTest::mouseClick(lists.unstageButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return loaded(tab) && !commit.staging().stageJob(); }));
    EXPECT_EQ(git(path("repo"), {"diff", "--cached", "HEAD^"}), "");
    const std::string entries = git(path("repo"), {"ls-files", "-s", "--", "link", "run.sh"});
    EXPECT_NE(entries.find("120000 "), std::string::npos) << entries;
    EXPECT_NE(entries.find("100755 "), std::string::npos) << entries;
    EXPECT_EQ(git(path("repo"), {"ls-files", "--", "link-moved"}), "");
}

// With Amend on, a staged file's diff is what the amended commit would change: the file of the last commit
// against its parent, or, when that commit has none, against nothing.
TEST_F(LocalChangesInTheApplicationTest, WhileAmendingAStagedFilesDiffIsTakenAgainstTheParent) {
    struct Case {
        const char* name;
        bool twoCommits;
        std::vector<const char*> shown;
    };
    const Case cases[] = {{"parent", true, {"old", "new"}}, {"no parent", false, {"old"}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string repo = std::string("repo-") + (test.twoCommits ? "two" : "one");
        init_repository(repo);
        commit_file(repo, "b.txt", "old\n", "first");
        if (test.twoCommits)
            commit_file(repo, "b.txt", "new\n", "second");
        Window& tab = open(repo);
        ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
        CommitController& commit = localChanges(tab, 0);
        FileListView& staged = *commit.stageFileViewController().stagedFileListView();
        QTest::mouseClick(commit.amendCheckBox(), Qt::LeftButton);
        ASSERT_TRUE(commit.amendCheckBox()->isChecked());
        ASSERT_TRUE(waitUntil([&] { return loaded(tab) && staged.numberOfRows() == 1; }));
        staged.selectFile("b.txt");
        LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
        ASSERT_TRUE(waitUntil([&] { return diffText(*view).contains("old"); }))
            << diffText(*view).toStdString();
        for (const char* line : test.shown)
            EXPECT_TRUE(diffText(*view).contains(line)) << line;
        // The pop-up that the lists' Quick Look button opens shows the same diff.
        QTest::mouseClick(commit.stageFileViewController().quickLookButton(), Qt::LeftButton);
        ASSERT_TRUE(commit.diffController()->popUp());
        EXPECT_TRUE(commit.diffController()->popUp()->window()->isVisible());
        EXPECT_TRUE(diffText(*commit.diffController()->popUp()->fileDiffView()).contains("old"));
        commit.diffController()->closePopUp();
    }
}

// The diff header's toggles (more context lines, ignore whitespace, entire file) read the shown file again
// at once, in the view and in the open pop-up; the selection stays.
TEST_F(LocalChangesInTheApplicationTest, TheDiffHeadersTogglesReadTheShownFileAgain) {
    std::string before;
    for (int line = 1; line <= 20; ++line)
        before += "line" + std::string(line < 10 ? "0" : "") + std::to_string(line) + "\n";
    std::string after = before;
    // A change of whitespace only at line 10, a real one at line 15.
    after.replace(after.find("line10"), 6, "line 10");
    after.replace(after.find("line15"), 6, "other");
    CommitController& commit = withOneChangedFile("t.txt", before, after);
    UserDefaults& defaults = UserDefaults::standard();
    const auto restore = qScopeGuard([&] {
        for (const char* key : {"contextSize", "diffIgnoreWhitespaces", "diffShowEntireFile"})
            byKey(defaults).removeObjectForKey(QString::fromLatin1(key));
    });
    FileListView& list = unstagedList(commit);
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), 0));
    ASSERT_TRUE(waitUntil([&] { return diffText(*view).contains("other"); }));
    QToolButton* quickLook = commit.stageFileViewController().quickLookButton();
    ASSERT_TRUE(quickLook && quickLook->isVisible());
    QTest::mouseClick(quickLook, Qt::LeftButton);
    ASSERT_TRUE(commit.diffController()->popUp());
    FileDiffView& popUp = *commit.diffController()->popUp()->fileDiffView();
    ASSERT_TRUE(waitUntil([&] { return diffText(popUp).contains("other"); }));

    struct Case {
        const char* name;
        QToolButton* FileViewHeaderController::*button;
        // More lines of the file show; a line that shows; a line that goes.
        bool longer;
        const char* appears;
        const char* goes;
    };
    const Case cases[] = {
        {"more lines", &FileViewHeaderController::increaseVisibleLinesButton, true, nullptr, nullptr},
        {"ignore whitespace", &FileViewHeaderController::ignoreWhitespacesToggleButton, false, nullptr,
         "line 10"},
        {"entire file", &FileViewHeaderController::showEntireFileToggleButton, true, "line01", nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString appears = QString::fromLatin1(test.appears ? test.appears : "");
        const QString goes = QString::fromLatin1(test.goes ? test.goes : "");
        const qsizetype linesBefore = diffText(*view).count(QLatin1Char('\n'));
        if (test.appears)
            ASSERT_FALSE(diffText(*view).contains(appears));
        if (test.goes)
            ASSERT_TRUE(diffText(*view).contains(goes));
        QToolButton* button = view->header().*test.button;
        ASSERT_TRUE(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        const FileDiffView* const shownViews[] = {view, &popUp};
        for (const FileDiffView* shown : shownViews)
            EXPECT_TRUE(waitUntil([&] {
                const QString text = diffText(*shown);
                return text.contains("other") &&
                       (!test.longer || text.count(QLatin1Char('\n')) > linesBefore) &&
                       (!test.appears || text.contains(appears)) && (!test.goes || !text.contains(goes));
            })) << diffText(*shown).toStdString();
    }
    EXPECT_EQ(view->header().filepath, "t.txt");
    commit.diffController()->closePopUp();
}

// Ctrl+Down and Ctrl+Up with the focus in the unstaged list step the diff beside it through its changes,
// each brought to the top of the diff, and leave the list's selection alone.
TEST_F(LocalChangesInTheApplicationTest, CtrlDownAndUpInTheListStepTheDiffThroughItsChanges) {
    init_repository("repo");
    std::string before;
    std::string after;
    // A change every 20 lines: hunks apart from each other, more of them than the diff shows at once.
    for (int line = 1; line <= 300; ++line) {
        before += "line " + std::to_string(line) + "\n";
        after += (line % 20 == 10 ? "changed " : "line ") + std::to_string(line) + "\n";
    }
    commit_file("repo", "a.txt", before, "first");
    commit_file("repo", "b.txt", "b\n", "second");
    write_file("repo/a.txt", after);
    write_file("repo/b.txt", "b, changed\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    CommitController& commit = localChanges(tab, 2);
    FileListView& list = unstagedList(commit);
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), rowOf(list, "a.txt")));
    ASSERT_TRUE(waitUntil([&] { return diffText(*view).contains("changed 290"); }));
    list.outlineView()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return list.outlineView()->hasFocus(); }));
    const TextDiffViewSubview* child = view->textDiffView()->child();
    DiffTextView* textView = child->textViews().back();
    const VisualDiff& visualDiff = textView->visualPatch()->visualDiff;
    ASSERT_GE(visualDiff.visualChunks.size(), 3u);
    const int64_t changes[] = {customHunkSpan(visualDiff.visualChunks[0], 0).lowerBound,
                               customHunkSpan(visualDiff.visualChunks[1], 0).lowerBound};
    const auto top = [&] { return int64_t(textView->firstVisibleCharacter().first); };
    ASSERT_LT(top(), changes[0]);

    const struct {
        const char* name;
        int key;
        int64_t change;
    } steps[] = {{"down to the first change", Qt::Key_Down, changes[0]},
                 {"down to the second change", Qt::Key_Down, changes[1]},
                 {"up to the first change", Qt::Key_Up, changes[0]}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        typeKey(list.outlineView(), step.key, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return top() == step.change; })) << top();
        ASSERT_EQ(list.selectedFiles().size(), 1u);
        EXPECT_EQ(list.selectedFiles().front()->path(), "a.txt");
        EXPECT_TRUE(list.outlineView()->hasFocus());
    }
}

// Quick Look with two files selected, when the diff beside the lists shows none, opens the pop-up on the
// first selected file's diff.
TEST_F(LocalChangesInTheApplicationTest, QuickLookWithTwoFilesSelectedShowsTheFirstFilesDiff) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    commit_file("repo", "b.txt", "b\n", "second");
    write_file("repo/a.txt", "a, changed\n");
    write_file("repo/b.txt", "b, changed\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    CommitController& commit = localChanges(tab, 2);
    FileListView& list = unstagedList(commit);
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    ASSERT_LT(rowOf(list, "a.txt"), rowOf(list, "b.txt"));
    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), rowOf(list, "a.txt")));
    ASSERT_TRUE(waitUntil([&] { return diffText(*view).contains("a, changed"); }));
    list.outlineView()->setFocus(Qt::MouseFocusReason);
    typeKey(list.outlineView(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return list.selectedFiles().size() == 2 && diffText(*view).isEmpty(); }));

    QToolButton* quickLook = commit.stageFileViewController().quickLookButton();
    ASSERT_TRUE(quickLook && quickLook->isVisible());
    QTest::mouseClick(quickLook, Qt::LeftButton);
    ASSERT_TRUE(commit.diffController()->popUp());
    FileDiffView& popUp = *commit.diffController()->popUp()->fileDiffView();
    EXPECT_TRUE(waitUntil([&] { return diffText(popUp).contains("a, changed"); }))
        << diffText(popUp).toStdString();
    EXPECT_EQ(popUp.header().filepath, "a.txt");
    EXPECT_FALSE(diffText(popUp).contains("b, changed"));
    EXPECT_EQ(list.selectedFiles().size(), 2u);
    commit.diffController()->closePopUp();
}

// The draft is written while the message is typed, without the focus leaving it; when it cannot be
// written the commit area says so, the text stays, and the next write that works takes the line away.
TEST_F(LocalChangesInTheApplicationTest, TheDraftIsWrittenWhileTypingAndAFailedWriteIsSaid) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    write_file("repo/a.txt", "a, changed\n");
    Window& tab = open("repo");
    CommitController& commit = localChanges(tab, 1);
    CommitMessageEditors& editors = commit.messageEditors();
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), editors.subjectView()));
    const std::string draftFile = controller(tab).gitModule()->worktreeConfigUrl().toStdString();
    const auto draftOnDisk = [&] {
        return fs::is_regular_file(draftFile) ? read_file(draftFile) : std::string();
    };

    QTest::keyClicks(editors.subjectView(), QStringLiteral("Typed subject"));
    ASSERT_TRUE(editors.subjectView()->hasFocus());
    EXPECT_TRUE(waitUntil([&] { return draftOnDisk().find("Typed subject") != std::string::npos; }))
        << draftOnDisk();

    // A folder where the file goes: no write can land.
    fs::remove(draftFile);
    fs::create_directory(draftFile);
    QTest::keyClicks(editors.subjectView(), QStringLiteral(" more"));
    QLabel* said = editors.draftStatusView();
    ASSERT_TRUE(said);
    ASSERT_TRUE(waitUntil([&] { return said->isVisible(); }));
    EXPECT_TRUE(said->text().contains("The draft could not be saved")) << said->text().toStdString();
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());
    EXPECT_EQ(editors.commitMessage(), "Typed subject more");
    EXPECT_TRUE(editors.subjectView()->hasFocus());

    fs::remove(draftFile);
    QTest::keyClicks(editors.subjectView(), QStringLiteral("!"));
    EXPECT_TRUE(waitUntil([&] { return !said->isVisible(); }));
    EXPECT_NE(draftOnDisk().find("Typed subject more!"), std::string::npos) << draftOnDisk();
}

// Leaving the local changes with Amend on keeps the typed draft: the editors then hold the last commit's
// message, which is no draft of the user's.
TEST_F(LocalChangesInTheApplicationTest, LeavingTheViewWhileAmendingKeepsTheTypedDraft) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "Last commit");
    write_file("repo/a.txt", "a, changed\n");
    Window& tab = open("repo");
    CommitController& commit = localChanges(tab, 1);
    CommitMessageEditors& editors = commit.messageEditors();
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), editors.subjectView()));
    const std::string draftFile = controller(tab).gitModule()->worktreeConfigUrl().toStdString();
    const auto draftOnDisk = [&] {
        return fs::is_regular_file(draftFile) ? read_file(draftFile) : std::string();
    };

    QTest::keyClicks(editors.subjectView(), QStringLiteral("Typed subject"));
    ASSERT_TRUE(waitUntil([&] { return draftOnDisk().find("Typed subject") != std::string::npos; }))
        << draftOnDisk();
    QTest::mouseClick(commit.amendCheckBox(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return editors.subject() == "Last commit"; }))
        << editors.subject().toStdString();
    ASSERT_TRUE(chooseInMenuBar(tab, QStringLiteral("All Commits")));
    EXPECT_NE(draftOnDisk().find("Typed subject"), std::string::npos) << draftOnDisk();
    EXPECT_EQ(draftOnDisk().find("Last commit"), std::string::npos) << draftOnDisk();
}

// A draft that cannot be written, with the file unwritable (as on a full disk) or with the repository's
// folder away: the commit area says so and where the copy kept in Tarn's own folder is, and the draft is
// written as soon as it can be (Repository ▸ Refresh once the file or folder is back), without another key.
TEST_F(LocalChangesInTheApplicationTest, ADraftThatCannotBeWrittenIsCopiedAndWrittenOnceItCan) {
    for (const bool folderAway : {false, true}) {
        SCOPED_TRACE(folderAway ? "folder away" : "file unwritable");
        const std::string name = folderAway ? "away" : "full";
        init_repository(name);
        commit_file(name, "a.txt", "a\n", "first");
        write_file(name + "/a.txt", "a, changed\n");
        Window& tab = open(name);
        CommitController& commit = localChanges(tab, 1);
        CommitMessageEditors& editors = commit.messageEditors();
        ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), editors.subjectView()));
        const auto module = controller(tab).gitModule();
        const std::string draftFile = module->worktreeConfigUrl().toStdString();
        const auto draftOnDisk = [&] { return WorktreeConfig::loadFromDisk(*module).config->draftMessage(); };
        const std::string copy = RepositorySettings::unsavedDraftCopyPath(*module).toStdString();

        if (folderAway) {
            fs::rename(path(name), path(name + "-moved"));
        } else {
            fs::remove(draftFile);
            fs::create_directory(draftFile);
        }
        QTest::keyClicks(editors.subjectView(), QStringLiteral("Kept subject"));
        QLabel* said = editors.draftStatusView();
        ASSERT_TRUE(waitUntil([&] { return said->isVisible(); }));
        EXPECT_TRUE(said->text().contains("The draft could not be saved")) << said->text().toStdString();
        EXPECT_TRUE(said->text().contains(QString::fromStdString(copy))) << said->text().toStdString();
        ASSERT_TRUE(fs::is_regular_file(copy));
        EXPECT_EQ(read_file(copy), "Kept subject");

        if (folderAway)
            fs::rename(path(name + "-moved"), path(name));
        else
            fs::remove(draftFile);
        ASSERT_TRUE(chooseInMenuBar(tab, QStringLiteral("Refresh")));
        EXPECT_TRUE(waitUntil([&] { return draftOnDisk() == "Kept subject"; }))
            << draftOnDisk().toStdString();
        EXPECT_TRUE(waitUntil([&] { return !said->isVisible(); }));
        EXPECT_FALSE(fs::exists(copy));
        EXPECT_EQ(editors.commitMessage(), "Kept subject");
        EXPECT_TRUE(waitUntil([&] { return loaded(tab); }));
    }
}

// A draft that can be neither written nor copied (a file where the copies' folder goes) is said to be only
// in the tab, and closing the tab (File ▸ Close Tab) asks first: Cancel keeps the tab with the draft.
TEST_F(LocalChangesInTheApplicationTest, ADraftNeitherWrittenNorCopiedIsNotClosedAwayWithoutAsking) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    write_file("repo/a.txt", "a, changed\n");
    init_repository("other");
    commit_file("other", "o.txt", "o\n", "other");
    open("other");
    Window& tab = open("repo");
    CommitController& commit = localChanges(tab, 1);
    CommitMessageEditors& editors = commit.messageEditors();
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), editors.subjectView()));
    const auto module = controller(tab).gitModule();
    const std::string draftFile = module->worktreeConfigUrl().toStdString();
    fs::remove(draftFile);
    fs::create_directory(draftFile);
    const fs::path copies =
        fs::path(RepositorySettings::unsavedDraftCopyPath(*module).toStdString()).parent_path();
    fs::create_directories(copies.parent_path());
    write_file(copies.string(), "not a folder");

    QTest::keyClicks(editors.subjectView(), QStringLiteral("Only here"));
    QLabel* said = editors.draftStatusView();
    ASSERT_TRUE(waitUntil([&] { return said->isVisible(); }));
    EXPECT_TRUE(said->text().contains("No copy could be kept")) << said->text().toStdString();

    const size_t tabs = manager_->managedWindows().size();
    QString asked;
    tarn::test::whenMessageBoxIsUp([&](QMessageBox& box) {
        asked = box.text();
        box.reject();
    });
    ASSERT_TRUE(chooseInMenuBar(tab, QStringLiteral("Close Tab")));
    ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); }));
    EXPECT_TRUE(asked.contains("discard what you typed")) << asked.toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(manager_->managedWindows().size(), tabs);
    EXPECT_EQ(editors.commitMessage(), "Only here");
    fs::remove(draftFile);
    fs::remove(copies);
}

// A one-line file over the size limit: selecting it reads only the sizes of its sides (the notice says how
// large it is); "Load Diff" reads the diff, which waits for a second "Load Diff" as every large diff does;
// then its line, longer than any text layout is given, shows as a binary file: no text view gets it. A
// refresh of the status that brings another file, which builds the list again and reads the file's diff
// again, takes back neither "Load Diff".
TEST_F(LocalChangesInTheApplicationTest, ALargeOneLineFileIsMeasuredFirstAndNeverLaidOut) {
    using GetWorkingDirectoryFileChangesGitCommand::largeUntrackedFileLimit;
    init_repository("repo");
    commit_file("repo", "big.txt", "small\n", "first");
    const size_t length = size_t(largeUntrackedFileLimit) + 1024 * 1024;
    ASSERT_GT(qsizetype(length), DiffContentLoading::longestLaidOutLine);
    write_file("repo/big.txt", std::string(length, 'x') + "\n");
    Window& tab = open("repo");
    CommitController& commit = shownLocalChanges(tab);
    FileListView& list = unstagedList(commit);
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    ASSERT_TRUE(view);
    const auto noticeTitle = [&] { return noticeTitleOf(*view); };
    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), 0));
    ASSERT_TRUE(waitUntil([&] { return noticeTitle().startsWith("Changes are too large"); }))
        << noticeTitle().toStdString();
    // No diff was read: what the view holds is the sizes' verdict.
    ASSERT_TRUE(view->content.has_value());
    ASSERT_FALSE(view->content->has_value());
    EXPECT_TRUE(view->content->error().is(ResultError::Kind::changesAreTooLarge));
    EXPECT_GT(view->content->error().fileSize(), largeUntrackedFileLimit);

    QTest::mouseClick(view->fallbackView()->button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return noticeTitle() == "Large diffs are not rendered by default"; }))
        << noticeTitle().toStdString();
    ASSERT_TRUE(refreshWithAnotherFile(tab, *view));
    ASSERT_EQ(noticeTitle(), "Large diffs are not rendered by default");
    QTest::mouseClick(view->fallbackView()->button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<BinaryDiffView*>(view->subView()) != nullptr; }));
    ASSERT_TRUE(refreshWithAnotherFile(tab, *view));
    EXPECT_NE(dynamic_cast<BinaryDiffView*>(view->subView()), nullptr) << noticeTitle().toStdString();
    for (const CodeTextView* text : view->findChildren<CodeTextView*>())
        EXPECT_LE(text->toPlainText().size(), DiffContentLoading::longestLaidOutLine);
}

// With two files selected the diff area shows none, so the pop-up that the lists' Quick Look button opens
// on the first of them, a large new file, loads that file itself when its "Load Diff" is pressed.
TEST_F(LocalChangesInTheApplicationTest, ThePopUpLoadsItsLargeFileWithSeveralFilesSelected) {
    using GetWorkingDirectoryFileChangesGitCommand::largeUntrackedFileLimit;
    init_repository("repo");
    commit_file("repo", "small.txt", "small\n", "first");
    std::string lines;
    while (lines.size() <= size_t(largeUntrackedFileLimit))
        lines += "a line of the large new file\n";
    write_file("repo/a-large.txt", lines);
    write_file("repo/small.txt", "changed\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    CommitController& commit = localChanges(tab, 2);
    FileListView& list = unstagedList(commit);
    LocalChangesFileDiffView* area = commit.diffController()->fileDiffView();
    ASSERT_LT(rowOf(list, "a-large.txt"), rowOf(list, "small.txt"));
    events_.click(list.outlineView()->viewport(),
                  pointOfRow(*list.outlineView(), rowOf(list, "a-large.txt")));
    ASSERT_TRUE(waitUntil([&] { return noticeTitleOf(*area).startsWith("Changes are too large"); }));
    list.outlineView()->setFocus(Qt::MouseFocusReason);
    typeKey(list.outlineView(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return list.selectedFiles().size() == 2 && !area->content; }));
    QTest::mouseClick(commit.stageFileViewController().quickLookButton(), Qt::LeftButton);
    DiffPopUpWindowController* popUp = commit.diffController()->popUp();
    ASSERT_TRUE(popUp && popUp->isVisible());
    const FileDiffView& shown = *popUp->fileDiffView();
    ASSERT_TRUE(waitUntil([&] { return noticeTitleOf(shown).startsWith("Changes are too large"); }))
        << noticeTitleOf(shown).toStdString();
    QTest::mouseClick(shown.fallbackView()->button, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return noticeTitleOf(shown) == "Large diffs are not rendered by default"; }))
        << noticeTitleOf(shown).toStdString();
}

// A large one-line file loaded with both "Load Diff": the view keeps the ids of its versions, not its
// text; a refresh, and going to the history and back, read nothing again while the file stays as it is.
// Changed, it is read again, and reads of the file never overlap: one that starts while an earlier one
// runs waits for its end. Git is a program of the test's own that notes each diff of the file it runs,
// and holds it while the test asks.
TEST_F(LocalChangesInTheApplicationTest, ALoadedLargeDiffIsReadOnceAndNeverTwiceAtOnce) {
    using GetWorkingDirectoryFileChangesGitCommand::largeUntrackedFileLimit;
    const std::string runs = path("diff-runs");
    const std::string hold = path("hold");
    write_file("counting-git/git", "#!/bin/sh\n"
                                   "case \" $* \" in\n"
                                   "*\" diff \"*big.txt*)\n"
                                   "  echo \"start $$\" >> '" +
                                       runs +
                                       "'\n"
                                       "  trap 'echo \"end $$\" >> \"" +
                                       runs +
                                       "\"; exit 143' TERM INT\n"
                                       "  while [ -e '" +
                                       hold +
                                       "' ]; do sleep 0.01; done\n"
                                       "  /usr/bin/git \"$@\"\n"
                                       "  status=$?\n"
                                       "  echo \"end $$\" >> '" +
                                       runs +
                                       "'\n"
                                       "  exit $status;;\n"
                                       "esac\n"
                                       "exec /usr/bin/git \"$@\"\n");
    ::chmod(path("counting-git/git").c_str(), 0755);
    const GitInstanceType before = gitInstance(defaults());
    setGitInstance(defaults(), GitInstanceType::custom(qpath("counting-git/git")));
    const auto restore = qScopeGuard([&] { setGitInstance(defaults(), before); });
    // The diffs of big.txt git ran, as "start" and "end" lines.
    const auto diffRuns = [&] {
        std::vector<std::string> lines;
        std::ifstream file(runs);
        for (std::string line; std::getline(file, line);)
            lines.push_back(line.substr(0, line.find(' ')));
        return lines;
    };
    const auto started = [&] {
        const std::vector<std::string> lines = diffRuns();
        return std::count(lines.begin(), lines.end(), "start");
    };

    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    const size_t length = size_t(largeUntrackedFileLimit) + 1024 * 1024;
    write_file("repo/big.txt", std::string(length, 'x'));
    Window& tab = open("repo");
    CommitController& commit = shownLocalChanges(tab);
    FileListView& list = unstagedList(commit);
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    const auto noticeTitle = [&] { return noticeTitleOf(*view); };
    const auto boxesShown = [&] { return dynamic_cast<BinaryDiffView*>(view->subView()) != nullptr; };
    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), rowOf(list, "big.txt")));
    ASSERT_TRUE(waitUntil([&] { return noticeTitle().startsWith("Changes are too large"); }));
    EXPECT_EQ(started(), 0);
    QTest::mouseClick(view->fallbackView()->button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return noticeTitle() == "Large diffs are not rendered by default"; }));
    QTest::mouseClick(view->fallbackView()->button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil(boxesShown));
    EXPECT_EQ(started(), 1);
    // What the view keeps of the diff: the ids of its versions.
    const auto* kept = dynamic_cast<const LongLineDiffContent*>(shownDiffOf(*view));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->ids());

    ASSERT_TRUE(refreshWithAnotherFile(tab, *view));
    ASSERT_TRUE(refreshWithAnotherFile(tab, *view));
    controller(tab).showRevisionList(false);
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    controller(tab).showLocalChanges(false);
    ASSERT_TRUE(refreshWithAnotherFile(tab, *view));
    EXPECT_TRUE(boxesShown()) << noticeTitle().toStdString();
    EXPECT_EQ(started(), 1);

    // Changed while git holds a read of it, and changed again: the newer read waits for the end of the
    // held one, which is canceled, and whose answer no longer counts. Each version replaces the file at
    // once, so that no read sees half of it.
    const auto replaceBig = [&](char filler) {
        write_file("next.txt", std::string(length, filler));
        fs::rename(path("next.txt"), path("repo/big.txt"));
    };
    write_file("hold", "");
    const auto release = qScopeGuard([&] { fs::remove(hold); });
    replaceBig('y');
    controller(tab).refresh(Subdomain::repositoryStatus);
    ASSERT_TRUE(waitUntil([&] { return started() >= 2; }));
    replaceBig('z');
    write_file("repo/later.txt", "later\n");
    controller(tab).refresh(Subdomain::repositoryStatus);
    ASSERT_TRUE(waitUntil([&] { return rowOf(list, "later.txt") >= 0 && started() >= 3; }));
    fs::remove(hold);
    ASSERT_TRUE(waitUntil([&] { return loaded(tab) && diffRuns().back() == "end"; }));
    const std::vector<std::string> all = diffRuns();
    for (size_t line = 0; line < all.size(); ++line)
        EXPECT_EQ(all[line], line % 2 == 0 ? "start" : "end") << "line " << line;
    // The latest version's diff is the one shown.
    const std::string latest = git(path("repo"), {"hash-object", "big.txt"}).substr(0, 40);
    EXPECT_TRUE(waitUntil([&] {
        const auto* shown = dynamic_cast<const LongLineDiffContent*>(shownDiffOf(*view));
        return shown && shown->ids() && shown->ids()->second.hexString().toStdString() == latest;
    }));
    EXPECT_TRUE(waitUntil(boxesShown));
}

// A staged file's diff, and with Amend on the amended commit's diff of it, is read from the two versions it
// compares: a refresh that finds them as they were runs no diff of the file again, and once the file is
// staged anew its diff is read again and shows the new version. Git is a program of the test's own that
// notes each diff of the file that it runs (a patch, with its context lines).
TEST_F(LocalChangesInTheApplicationTest, AStagedFilesDiffIsReadAgainOnlyOnceWhatItComparesChanged) {
    const std::string runs = path("diff-runs");
    write_file("counting-git/git", "#!/bin/sh\n"
                                   "case \" $* \" in\n"
                                   "*--unified=*s.txt*) echo \"$*\" >> '" +
                                       runs +
                                       "';;\n"
                                       "esac\n"
                                       "exec /usr/bin/git \"$@\"\n");
    ::chmod(path("counting-git/git").c_str(), 0755);
    const GitInstanceType before = gitInstance(defaults());
    setGitInstance(defaults(), GitInstanceType::custom(qpath("counting-git/git")));
    const auto restore = qScopeGuard([&] { setGitInstance(defaults(), before); });
    const auto diffRuns = [&] {
        std::ifstream file(runs);
        int count = 0;
        for (std::string line; std::getline(file, line);)
            ++count;
        return count;
    };

    init_repository("repo");
    commit_file("repo", "s.txt", "one\n", "first");
    commit_file("repo", "s.txt", "two\n", "second");
    const auto stage = [&](const std::string& content) {
        write_file("repo/s.txt", content);
        git(path("repo"), {"add", "s.txt"});
    };
    stage("three\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    CommitController& commit = localChanges(tab, 0);
    FileListView& staged = *commit.stageFileViewController().stagedFileListView();
    ASSERT_TRUE(waitUntil([&] { return loaded(tab) && staged.numberOfRows() == 1; }));
    staged.selectFile("s.txt");
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    const auto shows = [&](const char* removed, const char* added) {
        return waitUntil([&] {
            const QString text = diffText(*view);
            return loaded(tab) && text.contains(removed) && text.contains(added);
        });
    };
    ASSERT_TRUE(shows("two", "three")) << diffText(*view).toStdString();

    struct Step {
        const char* name;
        bool amend;
        const char* staged;
        const char* removed;
    };
    const Step steps[] = {{"staged", false, "four", "two"}, {"amended", true, "five", "one"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.amend) {
            QTest::mouseClick(commit.amendCheckBox(), Qt::LeftButton);
            ASSERT_TRUE(commit.amendCheckBox()->isChecked());
            ASSERT_TRUE(waitUntil([&] { return loaded(tab) && staged.numberOfRows() == 1; }));
            staged.selectFile("s.txt");
            ASSERT_TRUE(shows("one", "four")) << diffText(*view).toStdString();
        }
        const int read = diffRuns();
        ASSERT_GE(read, 1);
        ASSERT_TRUE(refreshWithAnotherFile(tab, *view));
        ASSERT_TRUE(refreshWithAnotherFile(tab, *view));
        EXPECT_EQ(diffRuns(), read);
        EXPECT_TRUE(diffText(*view).contains(step.removed)) << diffText(*view).toStdString();

        stage(step.staged + std::string("\n"));
        ASSERT_TRUE(refreshWithAnotherFile(tab, *view));
        EXPECT_TRUE(shows(step.removed, step.staged)) << diffText(*view).toStdString();
        EXPECT_GT(diffRuns(), read);
    }
}

// A large file of many lines, once both "Load Diff" are pressed, is shown as text, and stays shown when a
// refresh brings another file and builds the file list again.
TEST_F(LocalChangesInTheApplicationTest, ALoadedLargeDiffStaysThroughARefresh) {
    using GetWorkingDirectoryFileChangesGitCommand::largeUntrackedFileLimit;
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    std::string lines;
    while (lines.size() <= size_t(largeUntrackedFileLimit))
        lines += std::string(79, 'x') + "\n";
    write_file("repo/big.log", lines);
    Window& tab = open("repo");
    CommitController& commit = shownLocalChanges(tab);
    FileListView& list = unstagedList(commit);
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    ASSERT_TRUE(view);
    const auto noticeTitle = [&] { return noticeTitleOf(*view); };
    const auto textShown = [&] { return view->commitTextDiffView() && view->commitTextDiffView()->child(); };
    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), rowOf(list, "big.log")));
    ASSERT_TRUE(waitUntil([&] { return noticeTitle().startsWith("Changes are too large"); }));
    QTest::mouseClick(view->fallbackView()->button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return noticeTitle() == "Large diffs are not rendered by default"; }));
    QTest::mouseClick(view->fallbackView()->button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil(textShown));
    ASSERT_TRUE(refreshWithAnotherFile(tab, *view));
    EXPECT_TRUE(waitUntil([&] { return rowOf(list, "new-1.txt") >= 0; }));
    EXPECT_TRUE(textShown()) << noticeTitle().toStdString();
}

// A text that begins as a large-file pointer does but holds no pointer (the Git LFS format's own notes, say)
// is a text like any other: its change shows in the stageable diff, whose lines can be staged.
TEST_F(LocalChangesInTheApplicationTest, APointerLookalikeTextIsStagedLikeAnyText) {
    const std::string version = LfsPointerRules::versionLine().toStdString() + "\n";
    CommitController& commit = withOneChangedFile("format.txt", version + "the pointer's lines\n",
                                                  version + "the lines of a pointer\n");
    FileListView& list = unstagedList(commit);
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    ASSERT_TRUE(view);
    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), 0));
    EXPECT_TRUE(waitUntil([&] {
        const TextDiffViewSubview* child =
            view->commitTextDiffView() ? view->commitTextDiffView()->child() : nullptr;
        return child && child->diff();
    })) << noticeTitleOf(*view).toStdString();
    EXPECT_TRUE(diffText(*view).contains("the lines of a pointer")) << diffText(*view).toStdString();
}

// An LFS image that the user fetches and then leaves for another image before the LFS server has answered:
// the pane of the image chosen shows that image, also once the first fetch would have ended.
TEST_F(LocalChangesInTheApplicationTest, AnImageChosenWhileAnotherIsFetchedShowsItsOwnPicture) {
    init_repository("repo");
    const QByteArray oldA = tarn::test::pngBytes(QColor(200, 40, 40), 24);
    const QByteArray newA = tarn::test::pngBytes(QColor(40, 200, 40), 24);
    const QByteArray oldB = tarn::test::pngBytes(QColor(40, 40, 200), 32);
    const QByteArray newB = tarn::test::pngBytes(QColor(200, 200, 40), 32);
    commit_file("repo", "a.png", tarn::test::lfsPointerText(oldA), "first");
    commit_file("repo", "b.png", tarn::test::lfsPointerText(oldB), "second");
    write_file("repo/a.png", tarn::test::lfsPointerText(newA));
    write_file("repo/b.png", tarn::test::lfsPointerText(newB));
    // a.png's new version comes from the LFS server only, which keeps its answers back for now; b.png's
    // versions are in the local store.
    tarn::test::FakeHttpServer server;
    tarn::test::serveLfsObjects(server, {newA});
    git(path("repo"), {"config", "lfs.url", server.url("/lfs").toString().toStdString()});
    for (const QByteArray& stored : {oldB, newB})
        tarn::test::storeLfsObject(qpath("repo/.git"), stored);
    server.hold();
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    CommitController& commit = localChanges(tab, 2);
    FileListView& list = unstagedList(commit);
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    const auto binary = [&] { return dynamic_cast<BinaryDiffView*>(view->subView()); };
    const auto shows = [&](const char* file) {
        const BinaryDiffView* shown = binary();
        return shown && shown->binaryContent(BinaryDiffView::Side::dst) &&
               shown->binaryContent(BinaryDiffView::Side::dst)->path() == QLatin1String(file);
    };

    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), rowOf(list, "a.png")));
    ASSERT_TRUE(waitUntil(
        [&] { return shows("a.png") && binary()->newContentView->loadLfsImageButton->isVisible(); }));
    QTest::mouseClick(binary()->newContentView->loadLfsImageButton, Qt::LeftButton);
    const std::shared_ptr<Job> fetch = binary()->activeSmudgeJob(BinaryDiffView::Side::dst);
    ASSERT_TRUE(fetch);
    // git-lfs has asked for the object and waits.
    ASSERT_TRUE(waitUntil([&] { return !server.requests().empty(); }));

    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), rowOf(list, "b.png")));
    ASSERT_TRUE(waitUntil([&] { return shows("b.png") && binary()->imageData(BinaryDiffView::Side::dst); }));
    server.release();
    ASSERT_TRUE(tarn::test::waitUntilJobHeardOf(*fetch));

    ASSERT_TRUE(shows("b.png"));
    const BinaryDiffView& pane = *binary();
    ASSERT_TRUE(pane.imageData(BinaryDiffView::Side::dst));
    EXPECT_TRUE(pane.imageData(BinaryDiffView::Side::dst)->data == newB);
    EXPECT_EQ(pane.newContentView->image().size(), QSize(32, 32));
    ASSERT_TRUE(pane.imageData(BinaryDiffView::Side::src));
    EXPECT_TRUE(pane.imageData(BinaryDiffView::Side::src)->data == oldB);
    EXPECT_FALSE(tarn::test::shownWindow<QMessageBox>());
}

// "History for Selected Lines" in the diff's menu: off without a selection; with the changed line selected
// it opens the history of that line, counted in the version before the change.
TEST_F(LocalChangesInTheApplicationTest, TheDiffsMenuShowsTheHistoryOfTheSelectedLines) {
    CommitController& commit = withOneChangedFile("t.txt", "one\ntwo\nthree\n", "one\nTWO\nthree\n");
    FileListView& list = unstagedList(commit);
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    ASSERT_TRUE(view);
    events_.click(list.outlineView()->viewport(), pointOfRow(*list.outlineView(), 0));
    TextDiffViewSubview* child = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        child = view->commitTextDiffView() ? view->commitTextDiffView()->child() : nullptr;
        return child && child->diff() && !child->textViews().empty();
    }));
    DiffTextView* text = child->textViews().back();
    const auto historyItem = [&](QMenu& menu) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->text() == "History for Selected Lines")
                return action;
        return nullptr;
    };
    std::unique_ptr<QMenu> unselected = child->contextMenu()(text);
    ASSERT_TRUE(unselected && historyItem(*unselected));
    EXPECT_FALSE(historyItem(*unselected)->isEnabled());

    // The deleted line (the added one reads "TWO").
    const qsizetype changed = text->codeText().indexOf("two");
    ASSERT_GE(changed, 0);
    text->setSelection(changed, changed + 3);
    std::unique_ptr<QMenu> selected = child->contextMenu()(text);
    ASSERT_TRUE(selected && historyItem(*selected));
    ASSERT_TRUE(historyItem(*selected)->isEnabled());
    historyItem(*selected)->trigger();
    FileHistoryWindowController* history = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (history = tarn::test::shownWindowChild<FileHistoryWindowController>()) != nullptr; }));
    EXPECT_EQ(history->mode().kind, FileHistoryMode::Kind::hunk);
    EXPECT_EQ(history->mode().path, "t.txt");
    EXPECT_EQ(history->mode().firstLine, 2);
    EXPECT_EQ(history->mode().lastLine, 2);
    EXPECT_FALSE(history->mode().lineRevision.has_value());
    EXPECT_TRUE(waitUntil([&] { return history->isLoaded(); }));
    history->closeWindow();
}

// Ignore rules changed outside Tarn (the top-level ".gitignore", a folder's, the repository's
// "info/exclude") reach the unstaged list through the file-system monitor, as any other change does.
TEST_F(LocalChangesInTheApplicationTest, IgnoreRulesChangedOutsideReachTheList) {
    if (!FsMonitor::shared())
        GTEST_SKIP() << "no file-system monitor on this machine";
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    write_file("repo/notes.txt", "notes\n");
    fs::create_directories(path("repo/sub"));
    write_file("repo/sub/build.log", "log\n");
    write_file("repo/scratch.txt", "scratch\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    controller(tab).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
    ASSERT_TRUE(controller(tab).isFsMonitorActive());
    // What the unstaged list shows: the tab's status of the working tree.
    const auto listed = [&](const QString& file) {
        const auto status = controller(tab).repositoryStatus();
        return status && std::any_of(status->unstaged().begin(), status->unstaged().end(),
                                     [&](const auto& changed) { return changed->path() == file; });
    };
    ASSERT_TRUE(
        waitUntil([&] { return listed("notes.txt") && listed("sub/build.log") && listed("scratch.txt"); }));

    struct Case {
        const char* name;
        const char* file;
        const char* rules;
        QString hidden;
    };
    const Case cases[] = {
        {"top-level .gitignore", "repo/.gitignore", "notes.txt\n", "notes.txt"},
        {"a folder's .gitignore", "repo/sub/.gitignore", "*.log\n", "sub/build.log"},
        {"info/exclude", "repo/.git/info/exclude", "scratch.txt\n", "scratch.txt"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        write_file(test.file, test.rules);
        EXPECT_TRUE(waitUntil([&] { return !listed(test.hidden) && loaded(tab); }));
    }
}

// Names whose bytes are not UTF-8 are files like any other: the list has a row for every entry git has (two
// names that differ only in those bytes are two rows, and a file the file system reports as new is read
// as itself), a row shows those bytes as U+FFFD, the diff of such a file shows, and Stage, Unstage and
// Discard reach the very file, as git and the file system tell.
TEST_F(LocalChangesInTheApplicationTest, NamesThatAreNotUtf8AreFilesLikeAnyOther) {
    const std::string modified = "bad\xff\xfemodified.txt";
    const std::string untracked = "bad\xff\xfename.txt";
    const std::string twin = "bad\xfe\xffname.txt";
    init_repository("repo");
    commit_file("repo", "bad\xff\xfetracked.txt", "same\n", "tracked");
    commit_file("repo", modified, "one\n", "modified");
    write_file("repo/" + modified, "one, changed\n");
    write_file("repo/" + untracked, "x");
    write_file("repo/" + twin, "y");
    for (int i = 0; i < 8; ++i)
        write_file("repo/file" + std::to_string(i) + ".txt", "new\n");
    const std::set<QString> unstagedStatuses{" M", "??"};
    ASSERT_EQ(gitEntries("repo").size(), 11u);

    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    CommitController& commit = localChanges(tab, 11);
    FileListView& list = unstagedList(commit);
    FileListView& staged = *commit.stageFileViewController().stagedFileListView();
    EXPECT_EQ(rowPaths(list), gitPaths("repo", unstagedStatuses));
    const int untrackedRow = rowOf(list, name(untracked));
    ASSERT_GE(untrackedRow, 0);
    EXPECT_EQ(itemAtRow(*list.outlineView(), untrackedRow).data(Qt::DisplayRole).toString(),
              QStringLiteral(u"bad\uFFFD\uFFFDname.txt"));

    // A new file that the file-system monitor reports, named by its bytes.
    write_file("repo/new\xfd.txt", "new\n");
    ASSERT_TRUE(waitUntil([&] { return list.numberOfRows() == 12; })) << list.numberOfRows();
    ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
    EXPECT_EQ(rowPaths(list), gitPaths("repo", unstagedStatuses));

    list.selectFile(name(modified));
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    ASSERT_TRUE(view);
    const auto shownText = [&] {
        QString text;
        for (const CodeTextView* code : view->findChildren<CodeTextView*>())
            text += code->toPlainText();
        return text;
    };
    EXPECT_TRUE(waitUntil([&] { return shownText().contains("one, changed"); })) << shownText().toStdString();

    list.selectFile(name(untracked));
    QTest::mouseClick(commit.stageFileViewController().stageButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return gitPaths("repo", {"A "}) == std::set<QString>{name(untracked)}; }));
    ASSERT_TRUE(waitUntil([&] { return rowPaths(staged) == std::set<QString>{name(untracked)}; }));
    EXPECT_EQ(rowPaths(list), gitPaths("repo", unstagedStatuses));

    staged.selectFile(name(untracked));
    QTest::mouseClick(commit.stageFileViewController().unstageButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return gitPaths("repo", {"A "}).empty(); }));
    ASSERT_TRUE(waitUntil([&] { return rowPaths(list) == gitPaths("repo", unstagedStatuses); }));

    // Discard: the tracked file comes back as committed, the untracked twin goes, its sibling stays.
    for (const std::string& file : {modified, twin}) {
        SCOPED_TRACE(name(file).toStdString());
        ASSERT_TRUE(waitUntil([&] { return loaded(tab); }));
        list.selectFile(name(file));
        ASSERT_EQ(list.selectedFiles().size(), 1u);
        list.outlineView()->setFocus(Qt::MouseFocusReason);
        typeKey(list.outlineView(), Qt::Key_Delete, Qt::NoModifier);
        auto* question = dynamic_cast<AlertSheetController*>(tab.sheetPresenter().currentSheet());
        ASSERT_TRUE(question);
        question->chooseButton(0);
        ASSERT_TRUE(waitUntil([&] { return !gitPaths("repo", unstagedStatuses).contains(name(file)); }));
        ASSERT_TRUE(waitUntil([&] { return rowPaths(list) == gitPaths("repo", unstagedStatuses); }));
    }
    EXPECT_EQ(read_file("repo/" + modified), "one\n");
    EXPECT_FALSE(fs::exists(path("repo/" + twin)));
    EXPECT_EQ(read_file("repo/" + untracked), "x");
    EXPECT_EQ(list.numberOfRows(), 10);
}

// An untracked folder moved out of the working tree (a real "mv", which the file-system monitor sees as
// one path leaving) takes its rows with it, as a deleted one does; a folder moved out of a folder that
// stays leaves the rows of the files beside it.
TEST_F(LocalChangesInTheApplicationTest, AnUntrackedFolderMovedOutOfTheWorkingTreeLeavesTheList) {
    if (!FsMonitor::shared())
        GTEST_SKIP() << "no file-system monitor on this machine";
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    for (const char* file : {"moved/one.txt", "moved/two.txt", "moved/deep/three.txt", "keep/stays.txt",
                             "keep/gone/x.txt", "keep/gone/y.txt"})
        write_file(std::string("repo/") + file, "new\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    controller(tab).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
    FileListView& list = unstagedList(*controller(tab).commitController());
    ASSERT_TRUE(waitUntil([&] { return rowPaths(list).size() == 6; }));
    ASSERT_TRUE(controller(tab).isFsMonitorActive());
    // A file that only the monitor can bring: the working tree is watched from here on.
    write_file("repo/probe.txt", "probe\n");
    ASSERT_TRUE(waitUntil([&] { return rowPaths(list).contains("probe.txt"); }));

    struct Case {
        const char* name;
        const char* folder;
    };
    for (const Case& test :
         {Case{"a folder at the top", "moved"}, Case{"a folder in a folder", "keep/gone"}}) {
        SCOPED_TRACE(test.name);
        const QString folder = QString::fromLatin1(test.folder);
        const std::set<QString> before = rowPaths(list);
        ASSERT_TRUE(std::any_of(before.begin(), before.end(),
                                [&](const QString& row) { return row.startsWith(folder + '/'); }));
        // Beside the repository, out of the watched tree.
        QProcess move;
        move.start(QStringLiteral("mv"),
                   {QString::fromStdString(path("repo/" + folder.toStdString())),
                    QString::fromStdString(path("outside-" + folder.section('/', -1).toStdString()))});
        ASSERT_TRUE(move.waitForFinished());
        ASSERT_EQ(move.exitCode(), 0) << move.readAllStandardError().toStdString();
        EXPECT_TRUE(waitUntil([&] { return rowPaths(list) == gitPaths("repo", {"??"}); }))
            << rowPaths(list).size();
        for (const QString& row : rowPaths(list))
            EXPECT_FALSE(row.startsWith(folder + '/')) << row.toStdString();
    }
    EXPECT_TRUE(rowPaths(list).contains("keep/stays.txt"));
}

// The menu of a row right-clicked outside the selection is for that row: the row wears a ring while the
// menu is up (and not after it closes), and "Save as Patch…" saves its changes, not the selected file's,
// as "Copy Path" copies its path.
TEST_F(LocalChangesInTheApplicationTest, TheMenuOfARowRightClickedOutsideTheSelectionIsForThatRow) {
    init_repository("repo");
    commit_file("repo", "long.txt", "long\n", "first");
    commit_file("repo", "README.md", "readme\n", "second");
    write_file("repo/long.txt", "long, changed\n");
    write_file("repo/README.md", "readme, changed\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    CommitController& commit = localChanges(tab, 2);
    FileListView& list = unstagedList(commit);
    QTreeView& view = *list.outlineView();
    QWidget* viewport = view.viewport();
    events_.click(viewport, pointOfRow(view, rowOf(list, "README.md")));
    ASSERT_EQ(list.selectedFiles().size(), 1u);
    const QImage before = viewport->grab().toImage();
    const int clicked = rowOf(list, "long.txt");
    const QRect band = view.visualRect(itemAtRow(view, clicked));
    // The lines of the viewport that differ from before.
    const auto changedLines = [&] {
        const QImage now = viewport->grab().toImage();
        QList<int> lines;
        for (int y = 0; y < std::min(now.height(), before.height()); ++y)
            for (int x = 0; x < std::min(now.width(), before.width()); ++x)
                if (now.pixel(x, y) != before.pixel(x, y)) {
                    lines.append(y);
                    break;
                }
        return lines;
    };

    const auto savedPanel = BinaryContentActions::savePanel();
    const auto restorePanel = qScopeGuard([&] { BinaryContentActions::savePanel() = savedPanel; });
    const QString patchFile = QString::fromStdString(path("saved.patch"));
    BinaryContentActions::savePanel() = [&](QWidget*, const QString&, const QString&) {
        return std::optional<QString>(patchFile);
    };
    for (const QString item : {QStringLiteral("Copy Path"), QStringLiteral("Save as Patch\u2026")}) {
        SCOPED_TRACE(item.toStdString());
        events_.pause();
        events_.rightClick(viewport, pointOfRow(view, clicked));
        QMenu* menu = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        }));
        const QList<int> ringed = changedLines();
        ASSERT_FALSE(ringed.isEmpty());
        EXPECT_GE(ringed.front(), band.top());
        EXPECT_LE(ringed.back(), band.bottom());
        EXPECT_EQ(list.selectedFiles().size(), 1u);
        QAction* action = nullptr;
        for (QAction* entry : menu->actions())
            if (entry->text() == item)
                action = entry;
        ASSERT_TRUE(action && action->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        ASSERT_TRUE(waitUntil([&] { return !menu->isVisible(); }));
        EXPECT_TRUE(waitUntil([&] { return changedLines().isEmpty(); }));
    }
    EXPECT_EQ(QApplication::clipboard()->text(), "long.txt");
    ASSERT_TRUE(waitUntil([&] { return fs::exists(patchFile.toStdString()) && loaded(tab); }));
    const std::string patch = read_file("saved.patch");
    EXPECT_NE(patch.find("+long, changed"), std::string::npos) << patch;
    EXPECT_EQ(patch.find("README.md"), std::string::npos) << patch;
}

// A rename names its old path beside the new one wherever the file is shown: its row in the staged list
// and the header of its diff, and, once committed, its row in the commit's Changes tab and the header there.
TEST_F(LocalChangesInTheApplicationTest, ARenameNamesItsOldPathInTheListsAndTheHeaders) {
    init_repository("repo");
    commit_file("repo", "long.txt", "a story\nthat goes on\nand on\n", "first");
    commit_file("repo", "docs/guide.txt", "a guide\nwith steps\nand more steps\n", "second");
    git(path("repo"), {"mv", "long.txt", "story.txt"});
    fs::create_directories(path("repo/notes"));
    git(path("repo"), {"mv", "docs/guide.txt", "notes/guide.txt"});
    ASSERT_EQ(git(path("repo"), {"status", "--porcelain"}),
              "R  docs/guide.txt -> notes/guide.txt\nR  long.txt -> story.txt\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    controller(tab).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
    CommitController& commit = *controller(tab).commitController();
    FileListView& staged = *commit.stageFileViewController().stagedFileListView();
    ASSERT_TRUE(waitUntil([&] { return rowPaths(staged).size() == 2; }));
    const auto rowText = [](const FileListView& list, const QString& file) {
        const int row = rowOf(list, file);
        return row < 0 ? QString() : itemAtRow(*list.outlineView(), row).data(Qt::DisplayRole).toString();
    };
    const auto headerText = [](FileDiffView& view) { return view.header().filepathLabel->stringValue(); };
    EXPECT_EQ(rowText(staged, "story.txt"), QStringLiteral(u"long.txt\u2192story.txt"));
    EXPECT_EQ(rowText(staged, "notes/guide.txt"), QStringLiteral(u"docs/guide.txt\u2192guide.txt"));
    events_.click(staged.outlineView()->viewport(),
                  pointOfRow(*staged.outlineView(), rowOf(staged, "story.txt")));
    LocalChangesFileDiffView* view = commit.diffController()->fileDiffView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(waitUntil([&] { return headerText(*view) == QStringLiteral(u"long.txt \u2192 story.txt"); }))
        << headerText(*view).toStdString();

    git(path("repo"), {"commit", "-q", "-m", "renamed"});
    ASSERT_EQ(git(path("repo"), {"diff", "--name-status", "-M", "HEAD~1", "HEAD"}),
              "R100\tdocs/guide.txt\tnotes/guide.txt\nR100\tlong.txt\tstory.txt\n");
    controller(tab).refresh(Subdomain::all);
    ASSERT_TRUE(waitUntil([&] { return loaded(tab) && rowPaths(staged).empty(); }));
    RevisionDetailsController* pane = controller(tab).revisionDetailsController();
    ASSERT_TRUE(pane);
    controller(tab).showRevisionList(false);
    pane->showTab(RevisionDetailsController::changesTabIndex);
    controller(tab).selectHead(false);
    RevisionChangesTabController& changes = pane->changesTab();
    FileListView& files = *changes.fileListView();
    ASSERT_TRUE(waitUntil([&] { return files.dataSource()->changedFiles().size() == 2; }));
    EXPECT_EQ(rowText(files, "story.txt"), QStringLiteral(u"long.txt\u2192story.txt"));
    EXPECT_EQ(rowText(files, "notes/guide.txt"), QStringLiteral(u"docs/guide.txt\u2192guide.txt"));
    files.selectFile(QStringLiteral("story.txt"));
    EXPECT_TRUE(waitUntil([&] {
        return headerText(*changes.fileDiffView()) == QStringLiteral(u"long.txt \u2192 story.txt");
    })) << headerText(*changes.fileDiffView()).toStdString();
}

// The question before files are discarded names the one file, and says that an untracked one is deleted;
// for several files it counts those deleted. Cancel leaves every file as it was.
TEST_F(LocalChangesInTheApplicationTest, TheDiscardQuestionNamesTheFileAndSaysWhatIsDeleted) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    write_file("repo/a.txt", "a, changed\n");
    write_file("repo/new.txt", "new\n");
    Window& tab = open("repo");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));
    CommitController& commit = localChanges(tab, 2);
    FileListView& list = unstagedList(commit);
    struct Case {
        QStringList files;
        QString message;
        QString informative;
        QString button;
    };
    const Case cases[] = {
        {{"a.txt"},
         "Do you want to discard all your changes in 'a.txt'?",
         "All uncommitted changes will be lost.",
         "Discard"},
        {{"new.txt"},
         "Do you want to discard the untracked file 'new.txt'?",
         "The file will be deleted; git has no copy of it.",
         "Discard"},
        {{"a.txt", "new.txt"},
         "Do you want to discard all your changes in the selected files?",
         "All uncommitted changes will be lost, and 1 untracked file will be deleted; git has no copy of it.",
         "Discard Changes in 2 Files"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.files.join(' ').toStdString());
        QList<int> rows;
        for (const QString& file : test.files)
            rows.append(rowOf(list, file));
        list.selectRows(rows);
        list.outlineView()->setFocus(Qt::MouseFocusReason);
        typeKey(list.outlineView(), Qt::Key_Delete, Qt::NoModifier);
        auto* question = dynamic_cast<AlertSheetController*>(tab.sheetPresenter().currentSheet());
        ASSERT_TRUE(question);
        EXPECT_EQ(question->messageText(), test.message);
        EXPECT_EQ(question->informativeText(), test.informative);
        EXPECT_EQ(question->buttonTitles(), (QStringList{test.button, "Cancel"}));
        question->chooseButton(1);
        ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    }
    EXPECT_EQ(status(), " M a.txt\n?? new.txt\n");
}

// Text typed into the lists' filter (opened with the tab's Find) and the tab closed at once, before the
// filter has been applied: the pending filter goes with the tab and never reaches its gone lists.
TEST_F(LocalChangesInTheApplicationTest, ATabClosedWhileItsFilterIsPendingLeavesNothingBehind) {
    init_repository("other");
    commit_file("other", "o.txt", "o\n", "other");
    open("other");
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    write_file("repo/a.txt", "a, changed\n");
    Window& tab = open("repo");
    CommitController& commit = shownLocalChanges(tab);
    StageFileViewController& stage = commit.stageFileViewController();
    QWidget* list = unstagedList(commit).outlineView();
    list->setFocus(Qt::OtherFocusReason);
    typeKey(list, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* field = stage.filterTextField()->textField();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, QStringLiteral("a"));
    const std::weak_ptr<DelayedAction<QString>> pending = stage.updateFilter();
    ASSERT_TRUE(stage.updateFilter()->isPending());

    const size_t tabs = manager_->managedWindows().size();
    ASSERT_TRUE(chooseInMenuBar(tab, QStringLiteral("Close Tab")));
    ASSERT_TRUE(waitUntil([&] { return manager_->managedWindows().size() == tabs - 1; }));
    EXPECT_TRUE(waitUntil([&] { return pending.expired(); }));
}
