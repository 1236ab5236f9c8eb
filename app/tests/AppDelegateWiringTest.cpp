// What the composed application connects, reached the way a user reaches it: the local changes lists'
// context menus and their partial stash, the sidebar's add menu, the file tree's save, LFS, custom-command
// and history items, the commit summary's file menu and commit links, File > Open… on a folder that is no
// repository, the keys the context menus show, Control-Return in the tag sheet, the View menu's toggles and
// their states, its commit details tabs and Go to HEAD, the pane keys over the interactive rebase sheet, the
// commit list's Delete and Return keys and commit drops, the toolbar's Branch button at the start, and the
// Alt labels after another window was active.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "Commands/ApplicationSheetCommands.h"
#include "Commands/ContextMenus/ContextMenuItems.h"
#include "Commands/RunCustomCommand.h"
#include "ComposedApplication.h"
#include "Controllers/BlameHistory/FileHistoryWindowController.h"
#include "Controllers/Commit/CommitController.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/RepositoryManager/RepositoryManagerController.h"
#include "Controllers/RevisionDetails/RevisionChangesTabController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionFileTreeModel.h"
#include "Controllers/RevisionDetails/RevisionFileTreeTabController.h"
#include "Controllers/RevisionDetails/RevisionSummaryChangedFiles.h"
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Branches/CreateBranchWindowController.h"
#include "Controllers/Sheets/Branches/CreateTagController.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveController.h"
#include "Controllers/Sheets/Branches/RemoveTagController.h"
#include "Controllers/Sheets/Remotes/PushMultipleBranchesWindowController.h"
#include "Controllers/Sheets/Stashes/StashSheets.h"
#include "Controllers/Sheets/Worktrees/WorktreeSheets.h"
#include "Controls/DropdownButton.h"
#include "Controls/FileListView/FileListView.h"
#include "Extensions/Cocoa/CursorBlinkRest.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "Jobs/Job.h"
#include "Models/CollapseState.h"
#include "Models/CustomCommandManager.h"
#include "Models/GitModule.h"
#include "Models/RepositoryData.h"
#include "Models/Sha.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "ProcFiles.h"
#include "Services/MergeTool.h"
#include "Services/PreferencesStore.h"
#include "SheetTestSupport.h"
#include "SidebarMenuChoice.h"
#include "ToolEnvironment.h"
#include "UI/FileContent/BinaryContentActions.h"
#include "UI/KeyShortcuts.h"
#include "UI/MainMenuItems.h"
#include "UI/NotificationNames.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Search/ContextSearchBarView.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarItems.h"
#include "UI/Sidebar/SidebarRows.h"
#include "UI/SmallWindows/WelcomeWindowController.h"
#include "WidgetEvents.h"
#include "WidgetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;
using Action = TabAction;

using tarn::test::findItem;

template <typename Sheet> Sheet* shownSheet(TarnWindowController& tab) {
    return dynamic_cast<Sheet*>(tab.sheetPresenter().currentSheet());
}

class AppDelegateWiringTest : public tarn::test::ComposedApplicationTest {
protected:
    // A repository with two committed files, a.txt changed in the working tree and b.txt changed and staged.
    void makeChangedRepository() {
        init_repository("repo");
        commit_file("repo", "a.txt", "a\n", "first");
        commit_file("repo", "b.txt", "b\n", "second");
        write_file("repo/a.txt", "a, changed\n");
        write_file("repo/b.txt", "b, changed\n");
        git(path("repo"), {"add", "b.txt"});
    }
    // "repo" with an author and the commits "first", "second" and "third".
    void makeThreeCommits() {
        init_repository("repo");
        git(path("repo"), {"config", "user.name", "Ada Author"});
        git(path("repo"), {"config", "user.email", "ada@example.com"});
        commit_file("repo", "a.txt", "a\n", "first");
        commit_file("repo", "b.txt", "b\n", "second");
        commit_file("repo", "c.txt", "c\n", "third");
    }
    // "repo" with the submodule "lib" committed after a first commit of its own.
    void makeRepositoryWithSubmodule() {
        init_repository("lib");
        commit_file("lib", "l.txt", "l\n", "lib");
        init_repository("repo");
        commit_file("repo", "top.txt", "top\n", "first");
        git(path("repo"), {"-c", "protocol.file.allow=always", "submodule", "add", path("lib"), "lib"});
        git(path("repo"), {"commit", "-m", "lib"});
    }
    // The history window among the tab's sub-windows, loaded; null when there is none.
    static FileHistoryWindowController* loadedHistoryWindow(Window& tab) {
        FileHistoryWindowController* window = nullptr;
        for (const QPointer<QWidget>& sub : tab.subWindowControllers())
            if (sub && !window)
                window = sub->findChild<FileHistoryWindowController*>();
        if (window)
            EXPECT_TRUE(waitUntil([&] { return window->isLoaded(); }));
        return window;
    }
    // The context menu a right click opened over view; null when none is up.
    static QMenu* shownMenu(const QWidget& view) {
        QMenu* menu = nullptr;
        for (QMenu* shown : view.findChildren<QMenu*>())
            if (shown->isVisible())
                menu = shown;
        return menu;
    }
    // The custom commands' runs while it lives, recorded instead of carried out: each command's name and
    // the variables given expanded; the application's runner comes back however the test ends.
    struct RecordedCommandRuns {
        explicit RecordedCommandRuns(QString variables)
            : saved(RunCustomCommand::shared().runner) {
            RunCustomCommand::shared().runner =
                [this, variables](TabContext&, const CustomCommand& command,
                                  const std::shared_ptr<const CustomCommandEnvironment>& environment) {
                    ran.emplace_back(command.name(), environment->expandVariables(variables, false));
                };
        }
        ~RecordedCommandRuns() { RunCustomCommand::shared().runner = saved; }
        RecordedCommandRuns(const RecordedCommandRuns&) = delete;
        RecordedCommandRuns& operator=(const RecordedCommandRuns&) = delete;

        RunCustomCommand::Runner saved;
        std::vector<std::pair<QString, QString>> ran;
    };
    // Whether the tab has read its repository's count custom commands.
    bool repositoryCommandsRead(Window& tab, size_t count) {
        return waitUntil([&] {
            const auto data = controller(tab).repositoryData();
            return data && data->customCommands() && data->customCommands()->size() == count;
        });
    }
    static QPoint pointOfRow(const FileListView& list, int row) {
        return list.outlineView()->visualRect(itemAtRow(*list.outlineView(), row)).center();
    }
    // The local changes of tab, shown, with both lists filled.
    CommitController& localChanges(Window& tab) {
        controller(tab).showLocalChanges(false);
        EXPECT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
        CommitController* commit = controller(tab).commitController();
        StageFileViewController& lists = commit->stageFileViewController();
        EXPECT_TRUE(waitUntil([&] {
            return lists.unstagedFileListView()->numberOfRows() == 1 &&
                   lists.stagedFileListView()->numberOfRows() == 1;
        }));
        return *commit;
    }
};

} // namespace

// The text cursor of the running application rests after a spell without input, so that an idle window
// with a focused field does not wake twice a second.
TEST_F(AppDelegateWiringTest, TheTextCursorRestsInTheRunningApplication) {
    EXPECT_TRUE(qApp->findChild<CursorBlinkRest*>(QString(), Qt::FindDirectChildrenOnly));
}

// Find while the local changes show opens their file filter, from the tab's Find and from Ctrl+F in a list.
TEST_F(AppDelegateWiringTest, FindInTheLocalChangesOpensTheirFileFilter) {
    makeChangedRepository();
    Window& tab = open("repo");
    CommitController& commit = localChanges(tab);
    StageFileViewController& lists = commit.stageFileViewController();
    mainWindow(tab).show();
    ASSERT_FALSE(lists.isFilterPanelOpen());
    controller(tab).showFindPanel();
    EXPECT_TRUE(lists.isFilterPanelOpen());
    lists.hideFilterPanel();
    ASSERT_FALSE(lists.isFilterPanelOpen());
    tarn::test::WidgetEvents::key(lists.unstagedFileListView()->outlineView(), Qt::Key_F,
                                  Qt::ControlModifier);
    EXPECT_TRUE(lists.isFilterPanelOpen());
}

// A right click on a row opens the list's own menu, whose items reach the other parts of the application.
TEST_F(AppDelegateWiringTest, TheLocalChangesListsOpenTheirMenusAndStashTheClickedFiles) {
    makeChangedRepository();
    Window& tab = open("repo");
    CommitController& commit = localChanges(tab);
    StageFileViewController& lists = commit.stageFileViewController();
    mainWindow(tab).show();
    tarn::test::WidgetEvents events;

    struct Case {
        FileListView* list;
        QPointer<QMenu> menu;
        QStringList enabled;
    };
    const Case cases[] = {
        {lists.unstagedFileListView(),
         lists.unstagedFileListViewContextMenu,
         {QStringLiteral("Discard Changes\u2026"), QStringLiteral("Stash 1 File\u2026"),
          QStringLiteral("Ignore"), QStringLiteral("Blame/Timeline\u2026"), QStringLiteral("History\u2026"),
          QStringLiteral("Open With"), QStringLiteral("Copy Path"), QStringLiteral("Stage")}},
        {lists.stagedFileListView(),
         lists.stagedFileListViewContextMenu,
         {QStringLiteral("Stash 1 File\u2026"), QStringLiteral("Blame/Timeline\u2026"),
          QStringLiteral("History\u2026"), QStringLiteral("Copy Path"), QStringLiteral("Unstage")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        ASSERT_TRUE(c.menu);
        events.pause();
        events.rightClick(c.list->outlineView()->viewport(), pointOfRow(*c.list, 0));
        EXPECT_TRUE(waitUntil([&] { return c.menu->isVisible(); }));
        for (const QString& title : c.enabled) {
            const QAction* item = findItem(*c.menu, title);
            ASSERT_TRUE(item) << title.toStdString();
            EXPECT_TRUE(item->isEnabled()) << title.toStdString();
        }
        c.menu->hide();
    }

    // "Stash 1 File…" opens the partial stash sheet with the clicked file ticked.
    events.pause();
    events.rightClick(lists.unstagedFileListView()->outlineView()->viewport(),
                      pointOfRow(*lists.unstagedFileListView(), 0));
    QAction* stash = findItem(*lists.unstagedFileListViewContextMenu, QStringLiteral("Stash 1 File\u2026"));
    ASSERT_TRUE(stash);
    stash->trigger();
    lists.unstagedFileListViewContextMenu->hide();
    CreatePartialStashController* sheet = shownSheet<CreatePartialStashController>(tab);
    ASSERT_TRUE(sheet);
    sheet->window();
    const auto ticked = sheet->tickedFiles();
    ASSERT_EQ(ticked.size(), 1u);
    EXPECT_EQ(ticked.front()->path(), QStringLiteral("a.txt"));
    sheet->cancelAction();
}

// A right click on one changed file offers the file's custom commands, the user's own and the repository's,
// each run on the working tree's file (no commit); a folder row over several files offers none.
TEST_F(AppDelegateWiringTest, TheLocalChangesMenuOffersAndRunsTheFilesCustomCommands) {
    makeChangedRepository();
    write_file("repo/c.txt", "c\n");
    write_file("repo/.git/tarn/custom-commands.json", R"([{"version": 2},
        {"target": "file", "name": "Tools/On File", "action": {"type": "cancel"}},
        {"target": "revision", "name": "Tools/On Commit", "action": {"type": "cancel"}}])");
    CustomCommands& global = CustomCommandManager::shared().customCommands;
    const std::shared_ptr<void> restoreGlobal(nullptr, [&global, saved = global](void*) { global = saved; });
    global = CustomCommandManager::decodeList(
        nlohmann::json::parse(R"([{"target": "file", "name": "Mine", "action": {"type": "cancel"}}])"),
        false);
    RecordedCommandRuns runs(QStringLiteral("${file}|${sha}"));
    std::vector<std::pair<QString, QString>>& ran = runs.ran;
    Window& tab = open("repo");
    ASSERT_TRUE(repositoryCommandsRead(tab, 2));
    controller(tab).showLocalChanges(false);
    ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
    StageFileViewController& lists = controller(tab).commitController()->stageFileViewController();
    FileListView* unstaged = lists.unstagedFileListView();
    ASSERT_TRUE(waitUntil(
        [&] { return unstaged->numberOfRows() == 2 && lists.stagedFileListView()->numberOfRows() == 1; }));
    mainWindow(tab).show();
    tarn::test::WidgetEvents events;
    const auto rowNamed = [](FileListView& list, const QString& path) {
        for (int row = 0; row < list.numberOfRows(); ++row)
            if (const auto files = list.files(list.items({row}));
                files.size() == 1 && files[0]->path() == path)
                return row;
        return -1;
    };

    struct Case {
        FileListView* list;
        QPointer<QMenu> menu;
        QString row;
        // The other rows selected too: the menu acts on every selected file.
        bool withSelection;
        bool offered;
        QString ranWith;
    };
    for (const Case& c :
         {Case{unstaged, lists.unstagedFileListViewContextMenu, "a.txt", false, true, "a.txt|${sha}"},
          Case{lists.stagedFileListView(), lists.stagedFileListViewContextMenu, "b.txt", false, true,
               "b.txt|${sha}"},
          Case{unstaged, lists.unstagedFileListViewContextMenu, "a.txt", true, false, ""}}) {
        SCOPED_TRACE(c.row.toStdString());
        const int row = rowNamed(*c.list, c.row);
        ASSERT_GE(row, 0);
        c.list->selectRows(c.withSelection ? QList<int>{0, 1} : QList<int>{row});
        events.pause();
        events.rightClick(c.list->outlineView()->viewport(), pointOfRow(*c.list, row));
        ASSERT_TRUE(waitUntil([&] { return c.menu->isVisible(); }));
        EXPECT_FALSE(findItem(*c.menu, QStringLiteral("On Commit")));
        QAction* onFile = findItem(*c.menu, QStringLiteral("On File"));
        QAction* mine = findItem(*c.menu, QStringLiteral("Mine"));
        EXPECT_EQ(onFile != nullptr, c.offered);
        EXPECT_EQ(mine != nullptr, c.offered);
        if (c.offered) {
            ASSERT_TRUE(onFile && mine);
            ran.clear();
            onFile->trigger();
            mine->trigger();
            ASSERT_EQ(ran.size(), 2u);
            EXPECT_EQ(ran[0], std::make_pair(QStringLiteral("Tools/On File"), c.ranWith));
            EXPECT_EQ(ran[1], std::make_pair(QStringLiteral("Mine"), c.ranWith));
        }
        c.menu->hide();
    }
}

// The commit changes tab's layout menu and the local changes' one are the same items: a layout chosen in
// either lays out both the tab's list and the local changes' lists, and each menu then checks it.
TEST_F(AppDelegateWiringTest, TheChangesTabAndTheLocalChangesShareOneLayoutMenu) {
    makeChangedRepository();
    Window& tab = open("repo");
    CommitController& commit = localChanges(tab);
    StageFileViewController& lists = commit.stageFileViewController();
    RevisionDetailsController* pane = controller(tab).revisionDetailsController();
    ASSERT_TRUE(pane);
    pane->showTab(RevisionDetailsController::changesTabIndex);
    controller(tab).selectHead(false);
    RevisionChangesTabController& changes = pane->changesTab();
    ASSERT_TRUE(waitUntil([&] { return changes.fileListView()->dataSource()->changedFiles().size() == 1; }));
    QMenu* changesMenu = changes.layoutButton()->menu();
    ASSERT_TRUE(changesMenu);
    QMenu* localMenu = lists.fileListViewSettingsPopUpButton()->menu();
    ASSERT_TRUE(localMenu);
    // The menu as it opens: the titles of its visible items, "*" after the checked one.
    const auto opened = [](QMenu& menu) {
        emit menu.aboutToShow();
        QStringList titles;
        for (const QAction* item : menu.actions())
            if (item->isVisible() && !item->isSeparator() && item->text().startsWith("View as"))
                titles << item->text() + (item->isChecked() ? "*" : "");
        return titles;
    };
    const auto layouts = [&] {
        return std::vector<ChangedFileOutlineView::LayoutMode>{
            changes.fileListView()->outlineView()->layoutMode(),
            lists.unstagedFileListView()->outlineView()->layoutMode(),
            lists.stagedFileListView()->outlineView()->layoutMode()};
    };
    using Mode = ChangedFileOutlineView::LayoutMode;
    struct Case {
        QMenu* menu;
        const char* chosen;
        Mode mode;
        QStringList checked;
    };
    for (const Case& c : {Case{changesMenu,
                               "View as List",
                               Mode::list,
                               {"View as Tree", "View as List*", "View as Combined List"}},
                          Case{localMenu,
                               "View as Combined List",
                               Mode::combinedList,
                               {"View as Tree", "View as List", "View as Combined List*"}},
                          Case{changesMenu,
                               "View as Tree",
                               Mode::tree,
                               {"View as Tree*", "View as List", "View as Combined List"}}}) {
        SCOPED_TRACE(c.chosen);
        opened(*c.menu);
        QAction* item = findItem(*c.menu, QString::fromLatin1(c.chosen));
        ASSERT_TRUE(item);
        item->trigger();
        EXPECT_EQ(layouts(), std::vector<Mode>(3, c.mode));
        EXPECT_EQ(opened(*changesMenu), c.checked);
        EXPECT_EQ(opened(*localMenu), c.checked);
    }
}

// External Diff (its key in a commit's changes) starts the diff tool from the tab's job; once the tool has
// ended the application sees its end: no zombie of it is left behind.
TEST_F(AppDelegateWiringTest, TheExternalDiffToolIsReapedWhenItEnds) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    commit_file("repo", "a.txt", "a, changed\n", "second");
    const std::string record = path("tool.pid");
    std::ofstream(path("diff-tool")) << "#!/bin/sh\necho $$ > '" << record << ".part' && mv '" << record
                                     << ".part' '" << record << "'\n";
    std::filesystem::permissions(path("diff-tool"), std::filesystem::perms::owner_all);
    UserDefaults& defaults = UserDefaults::standard();
    setDiffTool(MergeTool::custom(qpath("diff-tool"), {"$REMOTE", "$LOCAL"}), defaults);
    struct Restore {
        UserDefaults& defaults;
        ~Restore() {
            defaults.reset(Settings::externalDiffTool);
            defaults.reset(Settings::externalDiffToolCustomPath);
            defaults.reset(Settings::externalDiffToolCustomArguments);
        }
    } restore{defaults};

    Window& tab = open("repo");
    RevisionDetailsController* pane = controller(tab).revisionDetailsController();
    ASSERT_TRUE(pane);
    pane->showTab(RevisionDetailsController::changesTabIndex);
    controller(tab).selectHead(false);
    RevisionChangesTabController& changes = pane->changesTab();
    FileListView& files = *changes.fileListView();
    ASSERT_TRUE(waitUntil([&] { return files.dataSource()->changedFiles().size() == 1; }));
    files.selectFile(QStringLiteral("a.txt"));
    QTest::keyClick(files.outlineView(), Qt::Key_D, Qt::ControlModifier);

    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(record); })) << "the tool did not start";
    const pid_t tool = static_cast<pid_t>(std::stol(read_file("tool.pid")));
    // A zombie keeps its /proc entry with the state Z; a reaped process has none.
    EXPECT_TRUE(waitUntil([&] { return tarn::test::readProcFile(tool, "stat").empty(); }))
        << tarn::test::readProcFile(tool, "stat");
}

// The sidebar's add menu opens the create-worktree sheet as the other ways in do.
TEST_F(AppDelegateWiringTest, TheSidebarAddMenuOpensTheWorktreeSheet) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    EXPECT_TRUE(tab.isActionEnabled(Action::showCreateWorktreeSheet));
    QAction* item = findItem(*tab.sidebarController()->addMenu(), QStringLiteral("Add Worktree\u2026"));
    ASSERT_TRUE(item);
    item->trigger();
    CreateWorktreeController* sheet = shownSheet<CreateWorktreeController>(tab);
    ASSERT_TRUE(sheet);
    sheet->cancelAction();
}

// The file tree of the tab's commit details saves a file's version and takes and releases LFS locks.
TEST_F(AppDelegateWiringTest, TheFileTreeSavesAVersionAndTakesLfsLocks) {
    tarn::test::InstalledErrorProvider errors;
    init_repository("repo");
    commit_file("repo", "a.txt", "as committed\n", "first");
    git(path("repo"), {"lfs", "install", "--local"});
    // Nothing listens there: the lock runs fail, which is enough to see them run.
    git(path("repo"), {"remote", "add", "origin", "http://127.0.0.1:9/remote.git"});
    write_file("repo/a.txt", "changed since\n");
    Window& tab = open("repo");
    RevisionDetailsController* pane = controller(tab).revisionDetailsController();
    ASSERT_TRUE(pane);
    controller(tab).selectHead(false);
    ASSERT_TRUE(
        waitUntil([&] { return pane->fullRevisionDetails() && !pane->loadFullRevisionDetailsJob(); }));
    pane->showTab(RevisionDetailsController::fileTreeTabIndex);
    RevisionFileTreeTabController& tree = pane->fileTreeTab();
    QModelIndex file;
    ASSERT_TRUE(waitUntil([&] {
        file = tree.model() ? tree.model()->child(QModelIndex(), QStringLiteral("a.txt")) : QModelIndex();
        return file.isValid();
    }));
    const int row = rowForItemIfPresent(*tree.outlineView(), file).value_or(-1);
    const auto items = tree.contextMenuItems(row);
    for (const QStringList& titles : {QStringList{QStringLiteral("Save as\u2026")},
                                      QStringList{QStringLiteral("LFS"), QStringLiteral("Lock")},
                                      QStringList{QStringLiteral("LFS"), QStringLiteral("Unlock")}}) {
        const RevisionChangesMenuItem* item = RevisionChangesMenuModel::find(items, titles);
        ASSERT_TRUE(item) << titles.join('/').toStdString();
        EXPECT_TRUE(item->enabled) << titles.join('/').toStdString();
    }

    const QString destination = qpath("saved.txt");
    auto& panel = BinaryContentActions::savePanel();
    const BinaryContentActions::SavePanel saved = panel;
    panel = [&](QWidget*, const QString&, const QString& name) {
        EXPECT_EQ(name, QStringLiteral("a.txt"));
        return std::optional(destination);
    };
    tree.runMenuAction(RevisionChangesMenuItem::of(RevisionChangesMenuItem::Action::saveAs), row);
    EXPECT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
    panel = saved;
    QFile written(destination);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("as committed\n"));

    tree.runMenuAction(RevisionChangesMenuItem::of(RevisionChangesMenuItem::Action::lfsLock), row);
    tree.runMenuAction(RevisionChangesMenuItem::of(RevisionChangesMenuItem::Action::lfsUnlock), row);
    EXPECT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
    for (const char* name : {"LFS Lock", "LFS Unlock"}) {
        const auto ran = controller(tab).jobQueue()->loggedJobs(
            [name](const Job& job) { return job.name() == QString::fromLatin1(name); });
        EXPECT_EQ(ran.size(), 1u) << name;
    }
}

// The file tree's rows offer the custom commands of their kind, each run on its row: a file's and a folder's
// commands get the path at the commit, a submodule's the submodule. History… on a folder opens the folder's
// history with the commit selected.
TEST_F(AppDelegateWiringTest, TheFileTreeOffersEachRowItsCustomCommandsAndAFolderHistoryAtTheCommit) {
    makeRepositoryWithSubmodule();
    const std::string shown = commit_file("repo", "src/a.txt", "a\n", "folder");
    commit_file("repo", "src/b.txt", "b\n", "newer");
    write_file("repo/.git/tarn/custom-commands.json", R"([{"version": 2},
        {"target": "file", "name": "Tools/On File", "action": {"type": "cancel"}},
        {"target": "submodule", "name": "Tools/On Submodule", "action": {"type": "cancel"}},
        {"target": "revision", "name": "Tools/On Commit", "action": {"type": "cancel"}},
        {"target": "reference", "name": "Tools/On Branch", "action": {"type": "cancel"}},
        {"target": "repository", "name": "Tools/On Repository", "action": {"type": "cancel"}}])");
    // The user's own commands are offered beside the repository's.
    CustomCommands& global = CustomCommandManager::shared().customCommands;
    const std::shared_ptr<void> restoreGlobal(nullptr, [&global, saved = global](void*) { global = saved; });
    global = CustomCommandManager::decodeList(
        nlohmann::json::parse(
            R"([{"target": "file", "name": "Mine/On File", "action": {"type": "cancel"}}])"),
        false);
    ASSERT_EQ(global.size(), 1u);
    RecordedCommandRuns runs(QStringLiteral("${file}|${sha}|${submodule}"));
    std::vector<std::pair<QString, QString>>& ran = runs.ran;
    Window& tab = open("repo");
    ASSERT_TRUE(repositoryCommandsRead(tab, 5));
    RevisionDetailsController* pane = controller(tab).revisionDetailsController();
    ASSERT_TRUE(pane);
    const Sha sha = *Sha::fromHexString(QString::fromStdString(shown.substr(0, 40)));
    pane->showTab(RevisionDetailsController::fileTreeTabIndex);
    pane->show(controller(tab).gitModule(), std::make_shared<RevisionDiffTarget::Revision>(sha),
               std::nullopt);
    RevisionFileTreeTabController& tree = pane->fileTreeTab();
    ASSERT_TRUE(waitUntil([&] {
        return tree.sha() == sha && tree.model() && tree.model()->child(QModelIndex(), "lib").isValid();
    }));
    const QString hex = sha.hexString();
    const QStringList kinds{"On File", "On Submodule", "On Commit", "On Branch", "On Repository"};
    struct Row {
        QString name;
        QString command;
        QString ranWith;
    };
    for (const Row& row : {Row{"top.txt", "On File", "top.txt|" + hex + "|${submodule}"},
                           Row{"src", "On File", "src|" + hex + "|${submodule}"},
                           Row{"lib", "On Submodule", "${file}|${sha}|lib"}}) {
        const QModelIndex index = tree.model()->child(QModelIndex(), row.name);
        const int at = rowForItemIfPresent(*tree.outlineView(), index).value_or(-1);
        const auto items = tree.contextMenuItems(at);
        for (const QString& kind : kinds)
            EXPECT_EQ(RevisionChangesMenuModel::find(items, {"Tools", kind}) != nullptr, kind == row.command)
                << row.name.toStdString() << ": " << kind.toStdString();
        const RevisionChangesMenuItem* item = RevisionChangesMenuModel::find(items, {"Tools", row.command});
        ASSERT_TRUE(item) << row.name.toStdString();
        ran.clear();
        tree.runMenuAction(*item, at);
        ASSERT_EQ(ran.size(), 1u) << row.name.toStdString();
        EXPECT_EQ(ran[0].first, "Tools/" + row.command);
        EXPECT_EQ(ran[0].second, row.ranWith);
        const RevisionChangesMenuItem* mine = RevisionChangesMenuModel::find(items, {"Mine", "On File"});
        EXPECT_EQ(mine != nullptr, row.command == "On File") << row.name.toStdString();
        if (!mine)
            continue;
        ran.clear();
        tree.runMenuAction(*mine, at);
        ASSERT_EQ(ran.size(), 1u) << row.name.toStdString();
        EXPECT_EQ(ran[0].first, "Mine/On File");
        EXPECT_EQ(ran[0].second, row.ranWith);
    }

    const int folder =
        rowForItemIfPresent(*tree.outlineView(), tree.model()->child(QModelIndex(), "src")).value_or(-1);
    const auto folderItems = tree.contextMenuItems(folder);
    const RevisionChangesMenuItem* history =
        RevisionChangesMenuModel::find(folderItems, {QStringLiteral("History\u2026")});
    ASSERT_TRUE(history && history->enabled);
    tree.runMenuAction(*history, folder);
    FileHistoryWindowController* window = loadedHistoryWindow(tab);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->mode().kind, FileHistoryMode::Kind::directory);
    EXPECT_EQ(window->mode().path, QStringLiteral("src"));
    ASSERT_EQ(window->revisions().size(), 2u);
    ASSERT_EQ(window->selectedRevisions().size(), 1u);
    EXPECT_EQ(window->selectedRevisions().front()->sha(), sha);
    window->closeWindow();
}

// File > Open… on a folder that is no repository offers to initialise it; accepted, the new repository
// opens as a tab. A repository opens without a question.
TEST_F(AppDelegateWiringTest, OpeningAFolderThatIsNoRepositoryOffersToInitialiseIt) {
    fs::create_directories(path("plain"));
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    AppDelegateMenu& menu = *delegate_->mainMenu();
    const auto choose = [&](const std::string& folder) {
        menu.openDocument();
        QFileDialog* chooser = menu.openPanel();
        ASSERT_TRUE(chooser);
        chooser->setDirectory(QString::fromStdString(root()));
        chooser->selectFile(qpath(folder));
        static_cast<QDialog*>(chooser)->accept();
    };
    const auto tabOf = [&](const std::string& folder) -> Window* {
        for (Window* window : manager_->managedWindows()) {
            if (window->gitModule() &&
                QDir::cleanPath(window->gitModule()->path()) == QDir::cleanPath(qpath(folder)))
                return window;
        }
        return nullptr;
    };

    choose("repo");
    EXPECT_TRUE(waitUntil([&] { return tabOf("repo") != nullptr; }));
    TarnWindowController* current = manager_->currentWindowController();
    ASSERT_TRUE(current);
    EXPECT_FALSE(current->sheetPresenter().hasSheets());

    choose("plain");
    AlertSheetController* alert = shownSheet<AlertSheetController>(*current);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->messageText().contains(qpath("plain"))) << alert->messageText().toStdString();
    alert->window();
    alert->chooseButton(0);
    EXPECT_TRUE(waitUntil([&] { return tabOf("plain") != nullptr; }));
    EXPECT_TRUE(fs::exists(path("plain/.git")));

    // In a main window the menu item asks through the window's own action, whose offer goes on that window.
    fs::create_directories(path("other"));
    TarnWindowController* asking = manager_->currentWindowController();
    ASSERT_TRUE(asking);
    QAction* openItem = findItem(*mainWindow(*asking).menuBar(), QStringLiteral("Open…"));
    ASSERT_TRUE(openItem);
    const FolderChooser saved = folderChooser();
    std::vector<QString> asked;
    folderChooser() = [&](const FolderChoice& choice) -> std::optional<QString> {
        asked.push_back(choice.title);
        return qpath("other");
    };
    openItem->trigger();
    folderChooser() = saved;
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("Open a directory that contains a Git repository")});
    AlertSheetController* offer = shownSheet<AlertSheetController>(*asking);
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offer->messageText().contains(qpath("other"))) << offer->messageText().toStdString();
    offer->chooseButton(1);
    EXPECT_TRUE(waitUntil([&] { return !asking->sheetPresenter().hasSheets(); }));
    EXPECT_FALSE(fs::exists(path("other/.git")));
}

// The repository browser of the composed application asks on its own tab before a repository leaves the
// list: Delete shows the question, Cancel keeps the repository.
TEST_F(AppDelegateWiringTest, TheRepositoryBrowserAsksOnItsTabBeforeRemoving) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    Window& tab = open("repo");
    manager_->openRepositoryManagerTab(tab);
    TarnWindowController* browser = manager_->currentWindowController();
    ASSERT_TRUE(browser && browser->repositoryManagerController());
    RepositoryManagerSidebarController* sidebar = browser->repositoryManagerController()->sidebar();
    ASSERT_TRUE(sidebar);
    sidebar->reloadItems(false);
    QTreeWidgetItem* row = sidebar->rowOf(qpath("repo"));
    ASSERT_TRUE(row);
    sidebar->outlineView()->setCurrentItem(row);
    row->setSelected(true);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(sidebar->outlineView(), &press);
    AlertSheetController* alert = shownSheet<AlertSheetController>(*browser);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageText(), "Do you want to remove the selected repository from Tarn?");
    alert->window();
    alert->chooseButton(1);
    EXPECT_TRUE(sidebar->rowOf(qpath("repo")));
}

// The keys that context menus show are those of the main menu's items, and they open their sheets.
TEST_F(AppDelegateWiringTest, TheKeysTheContextMenusShowOpenTheirSheets) {
    makeChangedRepository();
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, tab.view()));
    MenuModel shown;
    ContextMenus::newBranchAndTag(ContextMenus::menuContext(controller(tab)), shown, nullptr);
    const auto keyOf = [&](const QString& title) {
        const MenuEntry* entry = findMenuEntry(shown, title);
        return entry ? entry->shortcut : QKeySequence();
    };

    using KeyShortcuts::Command;
    const struct {
        const char* title;
        Command command;
        QKeySequence expected;
        std::function<bool()> opened;
    } cases[] = {
        {"New Branch\u2026", Command::newBranch, QKeySequence(QStringLiteral("Ctrl+Shift+B")),
         [&] { return shownSheet<CreateBranchWindowController>(tab) != nullptr; }},
        {"New Tag\u2026", Command::newTag, QKeySequence(QStringLiteral("Ctrl+Shift+G")),
         [&] { return shownSheet<CreateTagController>(tab) != nullptr; }},
        {"Save Stash\u2026", Command::saveStash, QKeySequence(QStringLiteral("Ctrl+Shift+H")),
         [&] { return shownSheet<CreateStashController>(tab) != nullptr; }},
    };
    for (const auto& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        SCOPED_TRACE(c.title);
        EXPECT_EQ(KeyShortcuts::shownKey(c.command), c.expected);
        const QAction* item = findItem(*window.menuBar(), title);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->shortcut(), c.expected);
        if (c.command != Command::saveStash)
            EXPECT_EQ(keyOf(title), c.expected);
        QTest::keyClick(&window, c.expected[0].key(), c.expected[0].keyboardModifiers());
        ASSERT_TRUE(waitUntil(c.opened));
        tab.sheetPresenter().currentSheet()->cancelAction();
        ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    }
}

// The tag sheet's message view takes Return for new lines; Control-Return creates the tag from there.
TEST_F(AppDelegateWiringTest, ControlReturnCreatesTheTagFromItsMessage) {
    makeChangedRepository();
    // An annotated tag takes its tagger from the repository.
    git(path("repo"), {"config", "user.name", "Ada Author"});
    git(path("repo"), {"config", "user.email", "ada@example.com"});
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, tab.view()));
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return shownSheet<CreateTagController>(tab) != nullptr; }));
    CreateTagController& sheet = *shownSheet<CreateTagController>(tab);
    sheet.pushCheckbox->setChecked(false);
    QTest::keyClicks(sheet.tagNameTextField.data(), QStringLiteral("v1"));
    sheet.tagMessageTextView->setFocus();
    QTest::keyClicks(sheet.tagMessageTextView.data(), QStringLiteral("One"));
    QTest::keyClick(sheet.tagMessageTextView.data(), Qt::Key_Return);
    QTest::keyClicks(sheet.tagMessageTextView.data(), QStringLiteral("Two"));
    EXPECT_TRUE(tab.sheetPresenter().hasSheets());

    QTest::keyClick(sheet.tagMessageTextView.data(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    EXPECT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
    EXPECT_EQ(git(path("repo"), {"tag", "-l", "--format=%(contents)", "v1"}), "One\nTwo\n\n");
}

// The View menu's items act on the current tab, and their titles and check marks follow it when the menu
// opens: the shared item shows the lost commits in the commit list and the ignored files in the local
// changes.
TEST_F(AppDelegateWiringTest, TheViewMenuTogglesAndShowsTheTabsState) {
    makeChangedRepository();
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, tab.view()));
    RepositoryController& repository = controller(tab);
    QMenu* view = nullptr;
    for (QAction* top : window.menuBar()->actions())
        if (top->text() == QStringLiteral("&View"))
            view = top->menu();
    ASSERT_TRUE(view);
    const auto opened = [&](int tag) -> QAction* {
        emit view->aboutToShow();
        for (QAction* item : view->actions())
            if (menuTag(item) == tag)
                return item;
        return nullptr;
    };
    const auto idle = [&] { return waitUntil([&] { return !repository.jobQueue()->hasRunningJobs(); }); };

    QAction* shared = opened(2001);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->text(), QStringLiteral("Show Lost Commits (Reflog)"));
    ASSERT_TRUE(shared->isEnabled());
    EXPECT_FALSE(shared->isChecked());
    shared->trigger();
    EXPECT_TRUE(repository.showReflogInRevisionList);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(opened(2001)->isChecked());

    QAction* filter = opened(2003);
    EXPECT_EQ(filter->text(), QStringLiteral("Filter by Active Branch"));
    filter->trigger();
    ASSERT_TRUE(waitUntil([&] { return !repository.worktreeConfig()->filterReferences().isEmpty(); }));
    EXPECT_EQ(opened(2003)->text(), QStringLiteral("Clear Branch Filter"));

    QAction* hideTags = opened(2002);
    EXPECT_FALSE(hideTags->isChecked());
    hideTags->trigger();
    ASSERT_TRUE(waitUntil([&] { return repository.worktreeConfig()->hideTags(); }));
    EXPECT_TRUE(opened(2002)->isChecked());

    QAction* collapseAll = opened(2004);
    ASSERT_TRUE(collapseAll);
    EXPECT_FALSE(collapseAll->isChecked());
    collapseAll->trigger();
    ASSERT_TRUE(waitUntil([&] { return repository.repositoryData()->collapseState()->collapseAllMode(); }));
    EXPECT_TRUE(opened(2004)->isChecked());

    ASSERT_TRUE(repository.revisionDetailsController());
    const bool collapsed = repository.revisionDetailsController()->isContentCollapsed();
    const auto detailsTitle = [](bool isCollapsed) {
        return isCollapsed ? QStringLiteral("Show Commit Details") : QStringLiteral("Hide Commit Details");
    };
    QAction* details = opened(2006);
    EXPECT_EQ(details->text(), detailsTitle(collapsed));
    details->trigger();
    EXPECT_EQ(repository.revisionDetailsController()->isContentCollapsed(), !collapsed);
    EXPECT_EQ(opened(2006)->text(), detailsTitle(!collapsed));
    ASSERT_TRUE(idle());

    // In the local changes the same item lists the ignored files and leaves the reflog alone.
    CommitController& commit = localChanges(tab);
    shared = opened(2001);
    EXPECT_EQ(shared->text(), QStringLiteral("Show Ignored Files"));
    EXPECT_FALSE(shared->isChecked());
    shared->trigger();
    EXPECT_TRUE(commit.layoutMenu().showIgnoredFiles());
    EXPECT_TRUE(repository.showReflogInRevisionList);
    EXPECT_TRUE(opened(2001)->isChecked());
    ASSERT_TRUE(idle());
}

// The commit list's keys and drops reach their sheets and windows: Delete on a stash row asks to remove the
// stash, on a tagged commit to delete the tag, Return opens the commit in a window, and a commit dropped on
// an older one opens the interactive rebase with the dragged commit as its fixup.
TEST_F(AppDelegateWiringTest, TheCommitListsDeleteKeyAndDropsOpenTheirSheets) {
    makeThreeCommits();
    git(path("repo"), {"tag", "v1", "HEAD~1"});
    write_file("repo/a.txt", "a, changed\n");
    git(path("repo"), {"stash", "-q"});
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, tab.view()));
    RepositoryController& repository = controller(tab);
    RevisionTableView* table = repository.tableView();
    ASSERT_TRUE(table);
    const auto& graph = repository.revisionsDataSource()->visualGraph();
    ASSERT_TRUE(waitUntil([&] { return graph->rowCount() == 4; }));
    const auto rowOf = [&](const char* revision) {
        const OidHandle handle = repository.commitStore()->oidHandle(*Sha::fromHexString(
            QString::fromStdString(git(path("repo"), {"rev-parse", revision})).trimmed()));
        for (int64_t row = 0; row < graph->rowCount(); ++row)
            if (!graph->isStash(row) && graph->oidHandle(row) == handle)
                return static_cast<int>(row);
        return -1;
    };
    int stashRow = -1;
    for (int64_t row = 0; row < graph->rowCount(); ++row)
        if (graph->isStash(row))
            stashRow = static_cast<int>(row);
    ASSERT_GE(stashRow, 0);
    const auto deleteRow = [&](int row) {
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Delete);
    };
    const auto cancelSheet = [&] {
        tab.sheetPresenter().currentSheet()->cancelAction();
        return waitUntil([&] { return !tab.sheetPresenter().hasSheets(); });
    };

    deleteRow(stashRow);
    ASSERT_TRUE(waitUntil([&] { return shownSheet<RemoveStashController>(tab) != nullptr; }));
    ASSERT_TRUE(cancelSheet());
    deleteRow(rowOf("v1^{commit}"));
    ASSERT_TRUE(waitUntil([&] { return shownSheet<RemoveTagController>(tab) != nullptr; }));
    ASSERT_TRUE(cancelSheet());

    // Return opens the selected commit in a window of its own.
    const size_t windowsBefore = tab.subWindowControllers().size();
    table->selectionModel()->select(table->model()->index(rowOf("HEAD"), 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return tab.subWindowControllers().size() > windowsBefore; }));

    // The view's drop handler, as a drop of the HEAD row on the row below it calls it.
    ASSERT_TRUE(table->acceptDrop);
    ASSERT_TRUE(table->acceptDrop(rowOf("HEAD"), {rowOf("HEAD~1"), RevisionTableView::DropOperation::on}));
    ASSERT_TRUE(waitUntil([&] { return shownSheet<RebaseInteractiveController>(tab) != nullptr; }));
    // Cancelling ends git's waiting rebase; whatever the tab reports about it, nothing stays open.
    tab.sheetPresenter().currentSheet()->cancelAction();
    ASSERT_TRUE(waitUntil([&] { return !repository.jobQueue()->hasRunningJobs(); }));
    for (int round = 0; round < 3 && tab.sheetPresenter().hasSheets(); ++round)
        (void)cancelSheet();
    EXPECT_FALSE(tab.sheetPresenter().hasSheets());
}

// The View menu switches the tab between the local changes and the commit list; its lost-commits item
// shows the reflog's commits in the list, and with only the local changes shown it shows the ignored files.
TEST_F(AppDelegateWiringTest, TheViewMenuSwitchesTheTabAndShowsLostCommitsOrIgnoredFiles) {
    makeChangedRepository();
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, tab.view()));
    const auto choose = [&](const char* title) {
        // As the View menu opens, its items take the tab's titles and states.
        for (QAction* top : window.menuBar()->actions())
            if (top->menu() && top->text().remove(QLatin1Char('&')) == QStringLiteral("View"))
                emit top->menu()->aboutToShow();
        QAction* item = findItem(*window.menuBar(), QString::fromUtf8(title));
        ASSERT_TRUE(item) << title;
        ASSERT_TRUE(item->isEnabled()) << title;
        item->trigger();
        QCoreApplication::processEvents();
    };

    ASSERT_NO_FATAL_FAILURE(choose("Commit View"));
    EXPECT_TRUE(waitUntil([&] { return controller(tab).isShowingLocalChanges(); }));
    ASSERT_TRUE(waitUntil([&] { return controller(tab).commitController() != nullptr; }));
    const bool ignoredShown = controller(tab).commitController()->layoutMenu().showIgnoredFiles();
    ASSERT_NO_FATAL_FAILURE(choose("Show Ignored Files"));
    EXPECT_NE(controller(tab).commitController()->layoutMenu().showIgnoredFiles(), ignoredShown);
    EXPECT_FALSE(controller(tab).showReflogInRevisionList);

    ASSERT_NO_FATAL_FAILURE(choose("All Commits"));
    EXPECT_TRUE(waitUntil([&] { return !controller(tab).isShowingLocalChanges(); }));
    ASSERT_NO_FATAL_FAILURE(choose("Show Lost Commits (Reflog)"));
    EXPECT_TRUE(controller(tab).showReflogInRevisionList);
    EXPECT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
}

// The View menu's commit details items show the commit list with the details pane expanded in their tab,
// from the local changes and a collapsed pane alike; Go to HEAD selects the HEAD commit and the current
// branch in the sidebar. The keys the items show do the same.
TEST_F(AppDelegateWiringTest, TheViewMenuOpensTheCommitDetailsTabsAndGoesToHead) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    git(path("repo"), {"branch", "topic"});
    commit_file("repo", "b.txt", "b\n", "second");
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, tab.view()));
    RepositoryController& repository = controller(tab);
    RevisionDetailsController* details = repository.revisionDetailsController();
    ASSERT_TRUE(details);
    const auto choose = [&](const QString& title) {
        for (QAction* top : window.menuBar()->actions())
            if (top->menu())
                emit top->menu()->aboutToShow();
        QAction* item = findItem(*window.menuBar(), title);
        ASSERT_TRUE(item) << title.toStdString();
        ASSERT_TRUE(item->isEnabled()) << title.toStdString();
        item->trigger();
        QCoreApplication::processEvents();
    };
    const auto idle = [&] { return waitUntil([&] { return !repository.jobQueue()->hasRunningJobs(); }); };

    const struct {
        const char* title;
        int tabIndex;
        QKeySequence key;
    } cases[] = {
        {"Commit Details", RevisionDetailsController::commitTabIndex,
         QKeySequence(QStringLiteral("Ctrl+Shift+1"))},
        {"Commit Changes", RevisionDetailsController::changesTabIndex,
         QKeySequence(QStringLiteral("Ctrl+Shift+2"))},
        {"Commit File Tree", RevisionDetailsController::fileTreeTabIndex,
         QKeySequence(QStringLiteral("Ctrl+Shift+3"))},
    };
    for (const bool byKey : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.title) + (byKey ? " by its key" : " from the menu"));
            repository.showLocalChanges(false);
            ASSERT_TRUE(waitUntil([&] { return repository.isShowingLocalChanges(); }));
            repository.setRevisionDetailsCollapsed(true);
            // Another tab than the one asked for, so that the item's own choice shows.
            details->showTab((c.tabIndex + 1) % 3);
            repository.setRevisionDetailsCollapsed(true);
            ASSERT_TRUE(details->isContentCollapsed());
            ASSERT_TRUE(idle());
            if (byKey) {
                ASSERT_EQ(findItem(*window.menuBar(), QString::fromUtf8(c.title))->shortcut(), c.key);
                QTest::keySequence(&window, c.key);
                QCoreApplication::processEvents();
            } else {
                ASSERT_NO_FATAL_FAILURE(choose(QString::fromUtf8(c.title)));
            }
            EXPECT_FALSE(repository.isShowingLocalChanges());
            EXPECT_EQ(details->activeTabIndex(), c.tabIndex);
            EXPECT_FALSE(details->isContentCollapsed());
            EXPECT_FALSE(repository.isRevisionDetailsCollapsed());
            ASSERT_TRUE(idle());
        }
    }

    // Go to HEAD, with the older branch chosen in the sidebar and its commit selected in the list.
    const auto bar = repository.sidebar.lock();
    ASSERT_TRUE(bar);
    SidebarRows rows(*bar);
    InputEventHandlerOutlineView& outline = rows.outlineView();
    const auto& branches = bar->groupItem(SidebarGroup::branches);
    ASSERT_TRUE(branches);
    rows.expandItem(*branches);
    const auto rowOfBranch = [&](const QString& name) -> std::optional<int> {
        for (const SidebarItemPtr& child : branches->children())
            if (child->title() == name)
                return rows.rowForItem(*child);
        return std::nullopt;
    };
    // The one selected row's branch name, or nothing.
    const auto selectedBranch = [&]() -> QString {
        const QModelIndexList selected = outline.selectionModel()->selectedRows();
        if (selected.size() != 1)
            return {};
        for (const SidebarItemPtr& child : branches->children())
            if (const auto row = rows.rowForItem(*child); row && itemAtRow(outline, *row) == selected.front())
                return child->title();
        return {};
    };
    const auto selectedCommitRows = [&] {
        std::vector<int> selected;
        for (const QModelIndex& index : repository.tableView()->selectionModel()->selectedRows())
            selected.push_back(index.row());
        return selected;
    };
    const std::optional<int> topicRow = rowOfBranch(QStringLiteral("topic"));
    ASSERT_TRUE(topicRow);
    outline.selectionModel()->select(itemAtRow(outline, *topicRow),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(waitUntil([&] { return selectedCommitRows() == std::vector<int>{1}; }));
    ASSERT_EQ(selectedBranch(), QStringLiteral("topic"));
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "by its key" : "from the menu");
        repository.selectRows({1}, false);
        outline.selectionModel()->select(itemAtRow(outline, *topicRow),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        repository.showLocalChanges(false);
        ASSERT_TRUE(idle());
        if (byKey)
            QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+0")));
        else
            ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Go to HEAD")));
        EXPECT_FALSE(repository.isShowingLocalChanges());
        EXPECT_TRUE(waitUntil([&] { return selectedCommitRows() == std::vector<int>{0}; }));
        EXPECT_EQ(selectedBranch(), QStringLiteral("main"));
        EXPECT_TRUE(repository.tableView()->hasFocus());
        ASSERT_TRUE(idle());
    }
}

// Over the interactive rebase sheet the View menu's pane keys belong to the sheet's own pane: Ctrl+Shift+2
// in its list shows the changes of the listed commit and leaves the tab's pane behind the sheet alone.
TEST_F(AppDelegateWiringTest, TheRebaseSheetsListKeepsThePaneKeysFromTheViewMenu) {
    makeThreeCommits();
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, tab.view()));
    RepositoryController& repository = controller(tab);
    RevisionDetailsController* tabDetails = repository.revisionDetailsController();
    ASSERT_TRUE(tabDetails);
    tabDetails->showTab(RevisionDetailsController::commitTabIndex);
    RevisionTableView* table = repository.tableView();
    ASSERT_TRUE(table && table->acceptDrop);
    ASSERT_TRUE(waitUntil([&] { return repository.revisionsDataSource()->visualGraph()->rowCount() == 3; }));
    // The HEAD commit dropped on the one below it.
    ASSERT_TRUE(table->acceptDrop(0, {1, RevisionTableView::DropOperation::on}));
    ASSERT_TRUE(waitUntil([&] { return shownSheet<RebaseInteractiveController>(tab) != nullptr; }));
    RebaseInteractiveController& sheet = *shownSheet<RebaseInteractiveController>(tab);
    ASSERT_TRUE(waitUntil([&] { return sheet.run().isLoaded() && sheet.todoTableView->rowCount() > 0; }));
    ASSERT_TRUE(sheet.revisionDetailsController());
    sheet.todoTableView->selectionModel()->select(sheet.todoTableView->model()->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    sheet.todoTableView->setFocus();
    ASSERT_TRUE(waitUntil([&] { return sheet.todoTableView->hasFocus(); }));
    QTest::keyClick(sheet.todoTableView, Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sheet.revisionDetailsController()->activeTabIndex(),
              RevisionDetailsController::changesTabIndex);
    EXPECT_EQ(tabDetails->activeTabIndex(), RevisionDetailsController::commitTabIndex);

    sheet.confirmDiscard = [] { return true; };
    sheet.cancelAction();
    ASSERT_TRUE(waitUntil([&] { return !tab.sheetPresenter().hasSheets(); }));
    EXPECT_FALSE(fs::exists(path("repo") + "/.git/rebase-merge"));
}

// Ctrl+F in the commit list opens the list's search bar with its field focused: the Edit menu's Find serves
// only a focused text, so the key reaches the list.
TEST_F(AppDelegateWiringTest, FindInTheCommitListOpensItsSearchBar) {
    makeThreeCommits();
    Window& tab = open("repo");
    TabbedMainWindow& window = mainWindow(tab);
    RepositoryController& repository = controller(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, repository.tableView()));
    ContextSearchBarView* bar = repository.contextSearchBarView();
    ASSERT_TRUE(bar);
    ASSERT_FALSE(bar->isBarVisible());
    QTest::keyClick(repository.tableView(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(bar->isBarVisible());
    EXPECT_TRUE(waitUntil([&] { return bar->searchTextField()->hasFocus(); }));
}

// From the first status on, the toolbar's Branch button and Repository > New Branch… follow one rule,
// without a refresh. The rule needs both the status and the snapshot, which a first load reads side by
// side, so either may arrive last.
TEST_F(AppDelegateWiringTest, TheBranchButtonIsOnFromTheStart) {
    init_repository("repo");
    commit_file("repo", "a.txt", "a\n", "first");
    // What the button shows each time a status or a snapshot arrives, against what the rule says then.
    std::vector<std::pair<bool, bool>> seen;
    Window* opened = nullptr;
    const auto record = [&](const Notification&) {
        if (!opened || !opened->tabRepositoryController() || !host_->windowOf(*opened))
            return;
        seen.emplace_back(mainWindow(*opened).toolbarManager()->branchDropdownButton()->isEnabled(),
                          opened->isActionEnabled(Action::createNewBranch));
    };
    const ObserverToken statusObserver =
        NotificationCenter::defaultCenter().addObserver(NotificationName::repositoryStatusUpdated(), record);
    const ObserverToken dataObserver =
        NotificationCenter::defaultCenter().addObserver(NotificationName::repositoryDataUpdated(), record);
    auto tab = manager_->openRepository(qpath("repo"));
    ASSERT_TRUE(tab.has_value());
    opened = *tab;
    ASSERT_TRUE(waitUntil([&] { return loaded(*opened); }));
    ASSERT_FALSE(seen.empty());
    for (const auto& [shown, rule] : seen)
        EXPECT_EQ(shown, rule);
    EXPECT_TRUE(seen.back().second);
    TabbedMainWindow& window = mainWindow(*opened);
    delegate_->mainMenu()->updateTabItems(window.menuBar());
    const QAction* item = findItem(*window.menuBar(), QStringLiteral("New Branch\u2026"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
}

// Alt held in another window that closed: the labels are plain again once the main window is active.
TEST_F(AppDelegateWiringTest, TheAltLabelsFollowTheKeyboardWhenAWindowBecomesActive) {
    ASSERT_FALSE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    makeChangedRepository();
    Window& tab = open("repo");
    CommitController& commit = localChanges(tab);
    StageFileViewController& lists = commit.stageFileViewController();
    TabbedMainWindow& window = mainWindow(tab);
    ASSERT_TRUE(tarn::test::showWithFocus(&window, lists.unstagedFileListView()->outlineView()));

    QWidget other;
    ASSERT_TRUE(tarn::test::showWithFocus(&other, &other));
    tarn::test::WidgetEvents::key(&other, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(lists.stageButton()->text(), QStringLiteral("Stage All"));
    EXPECT_TRUE(commit.optionKeyPressed());
    // Closed with Alt+F4: the release of Alt reaches no window of the application.
    other.close();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    EXPECT_FALSE(commit.optionKeyPressed());
    EXPECT_EQ(lists.stageButton()->text(), QStringLiteral("Stage"));
}

// Branch tips selected in the commit list are pushed together from its menu: the push sheet of several
// branches opens with them, and one atomic push creates them on the remote with their upstreams.
TEST_F(AppDelegateWiringTest, TheCommitListPushesTheBranchesOfItsSelectedRowsTogether) {
    git(root(), {"init", "-q", "--bare", "remote.git"});
    init_repository("repo");
    commit_file("repo", "a.txt", "1\n", "one");
    git(path("repo"), {"branch", "one"});
    commit_file("repo", "a.txt", "2\n", "two");
    git(path("repo"), {"branch", "two"});
    git(path("repo"), {"remote", "add", "origin", path("remote.git")});
    Window& tab = open("repo");
    mainWindow(tab).show();
    RevisionTableView* table = controller(tab).tableView();
    ASSERT_TRUE(table);
    const auto graph = controller(tab).revisionsDataSource()->visualGraph();
    ASSERT_EQ(graph->rowCount(), 2);
    tarn::test::WidgetEvents events;
    // The menu of the rows, opened with a right click on the first of them.
    auto menuOf = [&](const std::vector<int64_t>& rows) -> QMenu* {
        controller(tab).selectRows(rows, true);
        QCoreApplication::processEvents();
        events.pause();
        events.rightClick(
            table->viewport(),
            table->visualRect(table->model()->index(static_cast<int>(rows.front()), 0)).center());
        return shownMenu(*table);
    };
    struct Case {
        std::vector<int64_t> rows;
        QString offered;
    };
    for (const Case& c : {Case{{0}, "Push 2 Branches to 'origin'\u2026"}, Case{{1}, QString()},
                          Case{{0, 1}, "Push 3 Branches to 'origin'\u2026"}}) {
        SCOPED_TRACE(c.rows.size());
        QMenu* menu = menuOf(c.rows);
        ASSERT_TRUE(menu);
        QStringList pushes;
        for (QAction* item : menu->actions())
            if (item->text().startsWith(QStringLiteral("Push ")))
                pushes.push_back(item->text());
        EXPECT_EQ(pushes, c.offered.isEmpty() ? QStringList() : QStringList{c.offered});
        if (c.rows.size() < 2) {
            menu->close();
            continue;
        }
        findItem(*menu, c.offered)->trigger();
        menu->close();
        auto* sheet = shownSheet<PushMultipleBranchesWindowController>(tab);
        ASSERT_TRUE(sheet);
        sheet->window();
        EXPECT_EQ(sheet->sheetDescription->text(), QStringLiteral("Push 3 branches to remote repository"));
        sheet->submitButton().click();
    }
    ASSERT_TRUE(waitUntil([&] { return !controller(tab).jobQueue()->hasRunningJobs(); }));
    for (const char* branch : {"main", "one", "two"}) {
        EXPECT_EQ(git(path("remote.git"), {"rev-parse", std::string("refs/heads/") + branch}),
                  git(path("repo"), {"rev-parse", branch}))
            << branch;
        EXPECT_EQ(git(path("repo"), {"config", std::string("branch.") + branch + ".remote"}), "origin\n");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The sidebar's "History…" on a submodule opens the history of its path, with no commit chosen for it.
TEST_F(AppDelegateWiringTest, TheSidebarOpensTheHistoryOfASubmodule) {
    makeRepositoryWithSubmodule();
    commit_file("repo", "top.txt", "newer\n", "newer");
    Window& tab = open("repo");
    mainWindow(tab).show();
    const auto bar = controller(tab).sidebar.lock();
    ASSERT_TRUE(bar);
    SidebarRows rows(*bar);
    InputEventHandlerOutlineView& outline = rows.outlineView();
    ASSERT_TRUE(waitUntil([&] {
        const auto& group = bar->groupItem(SidebarGroup::submodules);
        return group && !group->children().empty();
    }));
    const auto& group = bar->groupItem(SidebarGroup::submodules);
    rows.expandItem(*group);
    const std::optional<int> submoduleRow = rows.rowForItem(*group->children().front());
    ASSERT_TRUE(submoduleRow);
    ASSERT_TRUE(std::dynamic_pointer_cast<SubmoduleSidebarItem>(rows.itemAtRow(*submoduleRow)));
    tarn::test::WidgetEvents events;
    events.rightClick(outline.viewport(), outline.visualRect(itemAtRow(outline, *submoduleRow)).center());
    QMenu* menu = shownMenu(outline);
    ASSERT_TRUE(menu);
    QAction* history = findItem(*menu, QStringLiteral("History\u2026"));
    ASSERT_TRUE(history);
    history->trigger();
    menu->close();
    FileHistoryWindowController* window = loadedHistoryWindow(tab);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->mode().kind, FileHistoryMode::Kind::file);
    EXPECT_EQ(window->mode().path, QStringLiteral("lib"));
    // Read from HEAD: the one commit that touched the submodule, and no reference named.
    EXPECT_EQ(window->revisions().size(), 1u);
    EXPECT_TRUE(window->targetReferenceLabel()->text().isEmpty());
    window->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A submodule's "Open <project> in Unity" opens that project, a folder inside the submodule, not the
// submodule itself; "Open in <editor>" opens the submodule's folder.
TEST_F(AppDelegateWiringTest, TheSubmoduleMenuOpensItsUnityProject) {
    makeRepositoryWithSubmodule();
    std::filesystem::create_directories(path("repo/lib/game/ProjectSettings"));
    tarn::test::ToolEnvironment environment(path("tools"));
    std::filesystem::create_directories(path("records"));
    for (const char* tool : {"unity-editor", "subl"})
        environment.recorder(environment.bin() / tool, path(std::string("records/") + tool));
    const auto recorded = [&](const std::string& name) {
        const std::string record = path("records/" + name);
        if (!waitUntil([&] { return std::filesystem::exists(record); }))
            return std::vector<std::string>{"<not started>"};
        std::vector<std::string> lines;
        std::istringstream stream(read_file("records/" + name));
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        // The first line is the tool's working folder.
        return std::vector<std::string>(lines.begin() + 1, lines.end());
    };

    Window& tab = open("repo");
    mainWindow(tab).show();
    const auto bar = controller(tab).sidebar.lock();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(waitUntil([&] {
        const auto& group = bar->groupItem(SidebarGroup::submodules);
        return group && !group->children().empty();
    }));
    for (const char* title : {"Open game in Unity", "Open in Sublime Text 4"})
        ASSERT_TRUE(tarn::test::chooseSidebarMenuItem(*bar, SidebarGroup::submodules, QStringLiteral("lib"),
                                                      QString::fromUtf8(title)))
            << title;
    EXPECT_EQ(recorded("unity-editor"), (std::vector<std::string>{"-projectPath", path("repo/lib/game")}));
    EXPECT_EQ(recorded("subl"), (std::vector<std::string>{path("repo/lib")}));
}

// "History…" on a folder of a commit's changes opens the folder's history at that commit, though the folder
// changed again later.
TEST_F(AppDelegateWiringTest, AFoldersHistoryFromTheChangesTabOpensAtTheCommit) {
    init_repository("repo");
    const Sha older = Sha::parsing(commit_file("repo", "src/x.txt", "1\n", "older"));
    commit_file("repo", "src/x.txt", "2\n", "newer");
    commit_file("repo", "top.txt", "top\n", "top");
    Window& tab = open("repo");
    RevisionDetailsController* pane = controller(tab).revisionDetailsController();
    ASSERT_TRUE(pane);
    pane->show(controller(tab).gitModule(), std::make_shared<const RevisionDiffTarget::Revision>(older),
               std::nullopt);
    ASSERT_TRUE(pane->changesTab().fileAction);
    pane->changesTab().fileAction(RevisionChangesMenuItem::of(RevisionChangesMenuItem::Action::history),
                                  {FileListView::Component::folder(QStringLiteral("src"))});
    FileHistoryWindowController* window = loadedHistoryWindow(tab);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->mode().kind, FileHistoryMode::Kind::directory);
    ASSERT_EQ(window->revisions().size(), 2u);
    ASSERT_FALSE(window->selectedRevisions().empty());
    EXPECT_EQ(window->selectedRevisions().front()->sha(), older);
    window->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The changed files under the commit summary open the changes tab's menu for the right-clicked file, whose
// items reach the rest of the application; the summary's parent link shows the parent's tooltip and a click
// on it closes the tooltip and selects the parent in the commit list.
TEST_F(AppDelegateWiringTest, TheSummarysChangedFilesOpenTheirMenuAndItsCommitLinksShowTooltips) {
    init_repository("repo");
    const std::string parent = commit_file("repo", "a.txt", "a\n", "first");
    const std::string shown = commit_file("repo", "a.txt", "a, again\n", "second");
    write_file("repo/.git/tarn/custom-commands.json", R"([{"version": 2},
        {"target": "file", "name": "Tools/On File", "action": {"type": "cancel"}}])");
    RunCustomCommand& commands = RunCustomCommand::shared();
    const std::shared_ptr<void> restore(
        nullptr, [&commands, saved = commands.runner](void*) { commands.runner = saved; });
    std::vector<QString> ran;
    commands.runner = [&ran](TabContext&, const CustomCommand&,
                             const std::shared_ptr<const CustomCommandEnvironment>& environment) {
        ran.push_back(environment->expandVariables("${file}|${sha}", false));
    };
    Window& tab = open("repo");
    ASSERT_TRUE(waitUntil([&] {
        const auto data = controller(tab).repositoryData();
        return data && data->customCommands() && data->customCommands()->size() == 1;
    }));
    RevisionDetailsController* pane = controller(tab).revisionDetailsController();
    ASSERT_TRUE(pane);
    pane->showTab(RevisionDetailsController::commitTabIndex);
    controller(tab).selectHead(false);
    const Sha sha = *Sha::fromHexString(QString::fromStdString(shown.substr(0, 40)));
    RevisionSummaryTabController& summary = pane->summaryTab();
    RevisionChangedFilesOutlineView* outline = summary.changedFiles()->outlineView();
    ASSERT_TRUE(waitUntil([&] {
        return pane->target() && pane->target()->sha() == sha && !pane->loadFullRevisionDetailsJob() &&
               outline->changedFiles().size() == 1;
    }));
    mainWindow(tab).show();

    QMenu menu;
    outline->fillContextMenu(outline->nameRect(0).center(), menu);
    for (const char* title :
         {"Open", "Open With", "Show in File Manager", "Reset File to", "State at Commit…", "Blame/Timeline…",
          "History…", "Save as…", "Show in File Tree", "On File", "Copy Path"})
        EXPECT_TRUE(findItem(menu, QString::fromUtf8(title))) << title;
    EXPECT_FALSE(findItem(menu, QStringLiteral("External Diff")));
    // "Copy Full Path" stands in for "Copy Path" while Alt is held.
    EXPECT_FALSE(findItem(menu, QStringLiteral("Copy Full Path")));
    QTest::keyPress(&menu, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(findItem(menu, QStringLiteral("Copy Full Path")));
    EXPECT_FALSE(findItem(menu, QStringLiteral("Copy Path")));
    QTest::keyRelease(&menu, Qt::Key_Alt);

    findItem(menu, QStringLiteral("Copy Path"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a.txt"));
    findItem(menu, QStringLiteral("On File"))->trigger();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], "a.txt|" + sha.hexString());
    findItem(menu, QStringLiteral("Show in File Tree"))->trigger();
    EXPECT_EQ(pane->activeTabIndex(), RevisionDetailsController::fileTreeTabIndex);
    findItem(menu, QStringLiteral("History\u2026"))->trigger();
    FileHistoryWindowController* window = nullptr;
    for (const QPointer<QWidget>& sub : tab.subWindowControllers())
        if (sub && !window)
            window = sub->findChild<FileHistoryWindowController*>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->mode().kind, FileHistoryMode::Kind::file);
    EXPECT_EQ(window->mode().path, QStringLiteral("a.txt"));
    ASSERT_TRUE(waitUntil([&] { return window->isLoaded(); }));
    ASSERT_EQ(window->selectedRevisions().size(), 1u);
    EXPECT_EQ(window->selectedRevisions().front()->sha(), sha);
    window->closeWindow();

    // Over a diff row there is no file menu: the diff's own text has its menu.
    outline->expandHeader(0);
    QMenu overDiff;
    outline->fillContextMenu(
        outline->visualRect(outline->model()->index(0, 0, outline->model()->index(0, 0))).center(), overDiff);
    EXPECT_TRUE(overDiff.isEmpty());

    pane->showTab(RevisionDetailsController::commitTabIndex);
    const QString parentId = QString::fromStdString(parent.substr(0, 40));
    TooltipTextView* parents = summary.parentsTextView;
    ASSERT_TRUE(parents->toHtml().contains(parentId));
    parents->showPopover(QRect(0, 0, 10, 10), parentId);
    ASSERT_TRUE(parents->toolTipPopover());
    EXPECT_EQ(parents->shownSha(), Sha::fromHexString(parentId));
    // The tooltip's button opens the parent in a window of its own.
    QPushButton* separate = nullptr;
    for (QPushButton* button : parents->toolTipPopover()->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Open in Separate Window"))
            separate = button;
    ASSERT_TRUE(separate);
    const size_t windowsBefore = tab.subWindowControllers().size();
    separate->click();
    EXPECT_TRUE(waitUntil([&] { return tab.subWindowControllers().size() == windowsBefore + 1; }));
    for (const QPointer<QWidget>& sub : tab.subWindowControllers())
        if (sub && sub->objectName() == QStringLiteral("RevisionDetailsWindow"))
            sub->close();
    parents->showPopover(QRect(0, 0, 10, 10), parentId);
    ASSERT_TRUE(parents->toolTipPopover());
    summary.openLink(parentId, parents);
    EXPECT_FALSE(parents->toolTipPopover());
    EXPECT_TRUE(
        waitUntil([&] { return pane->target() && pane->target()->sha() == *Sha::fromHexString(parentId); }));
}

// A first start given a folder: the welcome window waits for the folder's window and opens as its dialog,
// above it, so that it can be reached also where no window manager raises it.
TEST_F(AppDelegateWiringTest, AFirstStartWithAFolderShowsTheWelcomeWindowAboveItsWindow) {
    makeChangedRepository();
    // A first start has no window up before the folder's.
    for (TabbedMainWindow* window : host_->windows())
        window->hide();
    QApplication::setActiveWindow(nullptr);
    delegate_->handleArguments({qpath("repo")});
    delegate_->services().showWelcomeWindow();
    WelcomeWindowController* welcome = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<WelcomeWindowController*>(window); found && found->isVisible())
                welcome = found;
        return welcome != nullptr;
    }));
    ASSERT_FALSE(manager_->managedWindows().empty());
    EXPECT_EQ(welcome->parentWidget(), &mainWindow(*manager_->managedWindows().back()));
    EXPECT_EQ(welcome->windowType(), Qt::Dialog);
    delegate_->services().closeWelcomeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
