/*
 * Runs one tab of the main window, which shows either a repository, through a RepositoryController
 * and its sidebar, or the repository browser. showRepository and showRepositoryManager switch
 * between the two, and both put their widgets on the page through setContent, which leads to
 * arrangeSplit for the columns. An action enters at perform, is checked by isActionEnabled, and
 * runs the tab's own handler or, failing that, an installed command. Dealings with the window go
 * through windowManager_, which may be null. Callbacks that can outlive the tab hold a QPointer to
 * it and test that first.
 */
#include "Controllers/MainWindow/TarnWindowController.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWidgetAction>

#include "Controllers/Commit/CommitController.h"
#include "Controllers/MainWindow/RenameRepositorySheet.h"
#include "Controllers/MainWindow/TabListSidebar.h"
#include "Controllers/MainWindow/WorkspaceMenuItems.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/RepositoryManager/RepositoryManagerController.h"
#include "Controllers/RepositoryManager/RepositoryManagerSidebarController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/Shared/TabActionRows.h"
#include "Controllers/Shared/TabColorPaletteView.h"
#include "Controllers/Shared/TabCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/WindowHost.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controllers/SheetFramework/SheetMenuLock.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/SshKeys/ConfigureSshKeysController.h"
#include "Controllers/Sheets/Workspaces/ConfigureWorkspacesController.h"
#include "Controls/ColorLabelView.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Controls/ThemedSplitView.h"
#include "Controls/WindowFront.h"
#include "Extensions/Cocoa/FolderChooser.h"
#include "Extensions/Foundation/FinderColorLabel.h"
#include "Jobs/JobQueue.h"
#include "Models/GitModule.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStashes.h"
#include "Platform/DesktopOpen.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/RepositoryManager.h"
#include "UI/MainMenuItems.h"
#include "UI/NotificationNames.h"
#include "UI/Sidebar/SidebarController.h"

namespace {

using Action = TabAction;

// The focused field or text view the user can type into; none when the focus is elsewhere or on text
// that is only read.
QWidget* focusedTextInput() {
    QWidget* focus = QApplication::focusWidget();
    if (auto* field = qobject_cast<QLineEdit*>(focus))
        return field->isReadOnly() ? nullptr : field;
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return text->isReadOnly() ? nullptr : text;
    // QPlainTextEdit does not derive from QTextEdit, so the cast above misses it and it needs its
    // own test.
    if (auto* text = qobject_cast<QPlainTextEdit*>(focus))
        return text->isReadOnly() ? nullptr : text;
    return nullptr;
}

// A widget that holds the page's sidebar with room above it, where the tab list's column starts.
QWidget* paddedSidebar(QWidget* sidebar) {
    auto* container = new QWidget();
    container->setObjectName(QStringLiteral("PaddedSidebar"));
    auto* layout = new QVBoxLayout(container);
    // The 52 pixels at the top are the room above the sidebar; the other edges stay flush with the
    // column.
    layout->setContentsMargins(0, 52, 0, 0);
    // The layout makes the sidebar a child of the container, so deleting the container deletes the
    // sidebar too unless it is taken out first. arrangeSplit relies on that order.
    layout->addWidget(sidebar);
    return container;
}

} // namespace

// A null command set is replaced by an empty one, so commands_ can be used without a null test. An
// action that depends on a command then simply has no handler.
TarnWindowController::TarnWindowController(std::shared_ptr<TabCommands> commands)
    : commands_(commands ? std::move(commands) : std::make_shared<TabCommands>())
    , jobQueue_(JobQueue::create())
    , lockTarget_(std::make_shared<TarnWindowController*>(this)) {
    // The lock reaches the tab through a shared cell that holds a plain pointer, not through a
    // captured this. The destructor sets the cell to null, so a lock that is still held elsewhere
    // finds no tab and does nothing.
    sheetMenuLock_ = std::make_shared<SheetMenuLock>(
        [target = std::weak_ptr<TarnWindowController*>(lockTarget_)](bool enabled) {
            if (const auto tab = target.lock(); tab && *tab)
                (*tab)->lockMainMenu(enabled);
        });
    // The setting is shared by the tabs, and each one observes it. Only the main window's tab
    // rebuilds its columns at once; the others set needsTabListLayoutRebuild_ and catch up in
    // windowDidBecomeMain.
    tabListVisibilityObserver_ =
        UserDefaults::standard().observe(Settings::tabListSidebarCollapsed, [this](const Notification&) {
            // The setting stores "collapsed", so its value is turned round here: true in the
            // defaults means the tab list is hidden.
            const bool visible = !UserDefaults::standard().value(Settings::tabListSidebarCollapsed);
            if (windowManager_ && windowManager_->host().isMainWindow(*this))
                setTabListSidebarVisible(visible);
            else
                needsTabListLayoutRebuild_ = true;
        });
    // Listens for a change such as the new name posted by renameRepository. The notification's
    // object is compared with this tab's path, so tabs of other repositories ignore it.
    repositoryInfoObserver_ = NotificationCenter::defaultCenter().addObserver(
        NotificationName::repositoryInfoChanged(), [this](const Notification& notification) {
            if (gitModule_ && notification.object.toString() == gitModule_->path())
                contentDidChange();
        });
}

// A plain pointer that owns nothing. closeRepositoryController sets it to null before the
// controller is released, so callers must expect null and must not keep it.
TabContext* TarnWindowController::tabContext() const {
    return repositoryController_;
}

TarnWindowController::~TarnWindowController() {
    *lockTarget_ = nullptr;
    // Both observers call back into this object, so they are dropped before the parts they would
    // touch are taken down.
    tabListVisibilityObserver_.reset();
    repositoryInfoObserver_.reset();
    // Stops the file watching and cuts the controller's link to this window while the page still
    // exists.
    closeRepositoryController();
    for (const QPointer<QWidget>& window : subWindowControllers_) {
        if (window)
            window->close();
    }
    tabListSidebar_.reset();
    // The page goes with its tab; deleting it also takes it out of the window that showed it.
    delete view_.data();
    // The repository manager's caption waits outside the page while a repository shows.
    delete caption_.data();
    // The browser belongs to the tab and may be off the page. If it was still on it, deleting the
    // page has already deleted it, and the tracked pointer is null here, so this does nothing.
    delete repositoryManagerController_.data();
}

// Shares ownership, unlike tabContext(), so a caller can keep the controller alive beyond the
// tab's own use of it.
std::shared_ptr<TabContext> TarnWindowController::repositoryContext() const {
    return tabRepositoryController_;
}

FsMonitorObserver* TarnWindowController::fsMonitorObserver() const {
    return tabRepositoryController_.get();
}

// Turns the tab to a repository. The controller and sidebar are built on the first call and reused
// for later modules until showRepositoryManager closes them. With focus false nothing is refreshed
// here. A null module leaves an existing controller as it is.
void TarnWindowController::showRepository(std::shared_ptr<const GitModule> module, bool focus) {
    gitModule_ = std::move(module);
    showsRepositoryManager_ = false;
    if (gitModule_ && !tabRepositoryController_) {
        // Builds the page if it does not exist yet, because setContent further down needs the
        // split view.
        view();
        sidebarController_ = std::make_shared<SidebarController>();
        // The controller reaches the sidebar through a weak pointer (see the lock() call in
        // ownHandler), so sidebarController_ is what keeps the sidebar alive. Both members must
        // live and go together.
        tabRepositoryController_ =
            std::make_shared<RepositoryController>(sidebarController_, nullptr, nullptr, commands_);
        sidebarController_->repositoryController = tabRepositoryController_;
        // A submodule's link to its parent repository opens that one in this tab's window manager.
        QPointer<TarnWindowController> self(this);
        sidebarController_->navigation().actions.openRepository = [self](const QString& path) -> GitResult<> {
            if (!self || !self->windowManager_)
                return {};
            if (const auto opened = self->windowManager_->openRepository(path); !opened)
                return std::unexpected(opened.error());
            return {};
        };
        // The sidebar's add menu runs its items through the commands of the tab.
        sidebarController_->addMenuItemChosen =
            [weak = std::weak_ptr<RepositoryController>(tabRepositoryController_)](
                SidebarController::AddMenuItem item) {
                // The closure is stored in the sidebar and so holds the controller weakly. A
                // strong pointer would keep the controller alive after closeRepositoryController
                // has let go of it.
                const auto controller = weak.lock();
                if (controller && controller->commands().tab.sidebarAddMenuItem)
                    controller->commands().tab.sidebarAddMenuItem(*controller, static_cast<int>(item));
            };
        tabRepositoryController_->setWindow(this);
        repositoryController_ = tabRepositoryController_.get();
        // setContent takes the browser out of the page before it is deleted below, so the split
        // view is already arranged around the repository's widgets by then.
        setContent(sidebarController_->view(), tabRepositoryController_->view());
        // The browser left the page with the content: it goes.
        delete repositoryManagerController_.data();
    }
    if (tabRepositoryController_ && gitModule_) {
        // A tab shown without the focus reads its repository when it comes to the front (its first
        // refreshContent()), so that a restored session does not read every hidden tab at once.
        tabRepositoryController_->openRepository(gitModule_);
        // A repository with the same folder name as another tab's changes how both are named.
        if (windowManager_)
            for (TarnWindowController* other : windowManager_->managedWindows())
                if (other != this && other->tabRepositoryController_)
                    other->tabRepositoryController_->updateRepositoryNames();
    }
    // Only matters for a tab without a repository controller, whose caption shows the text;
    // otherwise updateView returns at once.
    updateView();
    if (focus) {
        refreshContent();
        if (view_)
            view_->setFocus(Qt::OtherFocusReason);
    }
    contentDidChange();
    // A submodule or a linked worktree is left out: only a repository with neither a parent path
    // nor a worktree git directory announces a change to the repository manager's data.
    if (gitModule_ && !gitModule_->parentRepoPath() && !gitModule_->worktreeGitDir())
        NotificationCenter::defaultCenter().post(NotificationName::repositoryManagerDataUpdated());
}

// Turns the tab back to the browser. The module is cleared first, so that title(), the colour
// label and the column widths set further down already see a tab without a repository.
void TarnWindowController::showRepositoryManager() {
    gitModule_.reset();
    showsRepositoryManager_ = true;
    // Puts an empty sidebar and the caption on the page, so that the controller's view is detached
    // before closeRepositoryController releases its owner. The browser then replaces both.
    if (tabRepositoryController_ && view_) {
        auto* sidebar = new QWidget();
        sidebar->setObjectName(QStringLiteral("Sidebar"));
        setContent(sidebar, caption_);
    }
    closeRepositoryController();
    showRepositoryBrowser();
    // Clears the badge and also raises the version, so a count still running for the old
    // repository is thrown away when it arrives.
    setUpstreamCounts(std::nullopt);
    updateView();
    contentDidChange();
    updateTabColorLabel(false);
}

void TarnWindowController::showRepositoryBrowser() {
    // A browser that is already on the page is kept, with its list and selection. One that exists
    // but is not the current content is replaced further down.
    if (repositoryManagerController_ && currentContent_ == repositoryManagerController_)
        return;
    view();
    RepositoryManager& list = RepositoryManager::shared();
    const RepositoryBrowserHooks& hooks = commands().repositoryBrowser;
    QPointer<TarnWindowController> self(this);
    RepositoryManagerSidebarController::Hooks sidebarHooks;
    sidebarHooks.openRepository = [self](const QString& path) -> GitResult<> {
        if (!self || !self->windowManager_)
            return std::unexpected(ResultError::notFound());
        if (const auto opened = self->windowManager_->openRepository(path); !opened)
            return std::unexpected(opened.error());
        return {};
    };
    // These two functions are copied when the browser is built, while the hook for the rescan
    // sheet below is looked up in commands() at the moment it is used.
    sidebarHooks.rescan = hooks.rescan;
    sidebarHooks.scanFolder = hooks.scanFolder;
    sidebarHooks.showRescanSheet = [self] {
        if (self && self->commands().repositoryBrowser.showRescanSheet)
            self->commands().repositoryBrowser.showRescanSheet(*self);
    };
    sidebarHooks.chooseFolders = [self] {
        // The chooser starts in the first source folder, or in the home folder when the list is
        // empty.
        const QString start = RepositoryManager::shared().sourceDirs.value(0, QDir::homePath());
        return ::chooseFolders(self ? self->view() : nullptr, QStringLiteral("Add Repository"), start);
    };
    sidebarHooks.reveal = [](const QStringList& paths) { DesktopOpen::revealInFileManager(paths); };
    sidebarHooks.showCloneSheet = [self] {
        if (self && self->isActionEnabled(Action::showCloneSheet))
            self->perform(Action::showCloneSheet);
    };
    sidebarHooks.moveToWorkspaceMenuItem = [self](QMenu& menu, const QString& path) -> QAction* {
        if (!self || !self->windowManager_)
            return nullptr;
        WindowManagerInterface* manager = self->windowManager_;
        return ::moveToWorkspaceMenuItem(&menu, *manager, manager->workspace(path), self,
                                         [self, path](const QString& id) {
                                             if (self && self->windowManager_)
                                                 self->windowManager_->moveRepository(path, id);
                                         });
    };
    sidebarHooks.colorChanged = [self](const QString& path) {
        if (!self || !self->windowManager_)
            return;
        // Every tab of the repository takes the colour, each with its own mark.
        for (TarnWindowController* tab : self->windowManager_->managedWindows()) {
            // Tabs are matched by path, not by module object, since two tabs of the same
            // repository can hold different module objects.
            if (tab->gitModule() && tab->gitModule()->path() == path) {
                tab->refreshTabColorLabel();
                self->windowManager_->notifyTabDotObservers(*tab);
            }
        }
    };
    auto* sidebar = new RepositoryManagerSidebarController(list, std::move(sidebarHooks), this);
    auto* browser = new RepositoryManagerController(*sidebar, list, hooks);
    // A browser shown before is replaced whole.
    delete repositoryManagerController_.data();
    repositoryManagerController_ = browser;
    // Must come before the focus call below: the list can take the keys only once it is part of
    // the page.
    setContent(sidebar, browser);
    sidebar->load();
    focusRepositoryBrowserList();
}

// Either focuses the list now or notes that it must be done later. eventFilter picks the note up
// on the page's next Show event and calls this again, which clears the flag if the page is visible
// by then.
void TarnWindowController::focusRepositoryBrowserList() {
    // A browser made while its tab is not on show takes the keys when the tab shows.
    focusBrowserListWhenShown_ = !view_ || !view_->isVisible();
    if (focusBrowserListWhenShown_ || !repositoryManagerController_)
        return;
    if (RepositoryManagerSidebarController* sidebar = repositoryManagerController_->sidebar())
        sidebar->outlineView()->setFocus(Qt::OtherFocusReason);
}

// Does nothing when no repository is open, so the destructor and showRepositoryManager can both
// call it without asking. The order matters: the plain pointer is cleared first, then the watching
// stops and the window link is cut, and the owners are released last.
void TarnWindowController::closeRepositoryController() {
    if (!tabRepositoryController_)
        return;
    if (repositoryController_ == tabRepositoryController_.get())
        repositoryController_ = nullptr;
    tabRepositoryController_->stopFsMonitor();
    tabRepositoryController_->setWindow(nullptr);
    tabRepositoryController_.reset();
    sidebarController_.reset();
}

bool TarnWindowController::eventFilter(QObject* watched, QEvent* event) {
    // A new browser's list has the keys from the moment its tab shows, so that arrows, Return and Delete
    // work without a click first. Once the window has shown the page, it keeps the page's own focus.
    if (watched == view_ && event->type() == QEvent::Show && focusBrowserListWhenShown_)
        QTimer::singleShot(0, this, [this] {
            // The flag is tested again because the timer fires later, and a call in between may
            // already have moved the focus.
            if (focusBrowserListWhenShown_)
                focusRepositoryBrowserList();
        });
    if (watched == view_ && tabRepositoryController_) {
        if (event->type() == QEvent::Show) {
            // The window takes the tab as its current one only after the page showed.
            QTimer::singleShot(0, this, [this] {
                // Everything is tested again when the timer fires: the repository may have been
                // closed or the page hidden since the Show event, and then the watching must stay
                // suspended.
                if (tabRepositoryController_ && view_ && view_->isVisible()) {
                    tabRepositoryController_->resumeFsMonitor();
                    tabRepositoryController_->tabDidBecomeSelected();
                }
            });
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            // Another tab took the window, or the window closed. A minimised window's tab (a hide from the
            // window system) is still the one shown and stays watched.
            tabRepositoryController_->suspendFsMonitor();
        }
    }
    // The filter only looks on. The event still goes to the page as usual.
    return QObject::eventFilter(watched, event);
}

// The single place that tells others about a new title or repository: the host updates the tab,
// the optional callback runs, and the tab list is marked for a reload. The two window manager
// steps are skipped while the tab has none.
void TarnWindowController::contentDidChange() {
    if (windowManager_)
        windowManager_->host().tabDidChange(*this);
    if (contentChanged_)
        contentChanged_();
    if (windowManager_)
        windowManager_->setNeedsTabListReload();
}

// Adds the window to the list the destructor closes, and returns a function that takes it off
// again. The caller should run that function when the window closes.
std::function<void()> TarnWindowController::keepSubWindowUntilClosed(QWidget* window) {
    subWindowControllers_.push_back(window);
    return [tab = QPointer<TarnWindowController>(this), window] {
        if (!tab)
            return;
        auto& windows = tab->subWindowControllers_;
        // The window's address is only compared, never followed, so this works even if the window
        // is already gone. An entry whose window was deleted has become null and no longer
        // matches; the list is then left as it is.
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [window](const QPointer<QWidget>& entry) { return entry == window; });
        if (found != windows.end())
            windows.erase(found);
    };
}

// With a window manager the host also selects this tab. Without one, the window that holds the
// page is raised, and nothing happens if the page was never built.
void TarnWindowController::bringTabToFront() {
    if (windowManager_)
        windowManager_->host().makeKeyAndOrderFront(*this);
    else if (view_ && view_->window())
        bringToFront(*view_->window());
}

void TarnWindowController::refreshContent() {
    // An open sheet takes the refresh in place of the tab, so the repository below it is not read
    // again until a later call.
    if (TarnSheetController* sheet = visibleSheetController()) {
        sheet->refreshContent(true);
        return;
    }
    // The browser's rows say again whether their folders still hold a repository.
    if (repositoryManagerController_) {
        if (RepositoryManagerSidebarController* sidebar = repositoryManagerController_->sidebar())
            sidebar->reloadAllRepositoryItems();
    }
    if (tabRepositoryController_)
        tabRepositoryController_->refresh(Subdomain::all);
    // The badges show as soon as they are counted; the refresh brings the same counts with its snapshot.
    if (gitModule_)
        countUpstreamInJob();
}

// Counts on a job, because reading them can take time, and hands the result to the main thread.
// The job keeps its own reference to the module, so the repository may be closed meanwhile.
void TarnWindowController::countUpstreamInJob() {
    if (!jobQueue_ || !gitModule_)
        return;
    const QPointer<TarnWindowController> self(this);
    // Notes which counts are current as the job starts. If the version is 4 here and a refresh
    // delivers counts first, setUpstreamCounts makes it 5, and the job's older result no longer
    // matches and is dropped.
    const uint64_t version = upstreamCountsVersion_;
    jobQueue_->schedule(Job::create(
        QStringLiteral("Upstream Counts"), Job::Flags{}, [self, module = gitModule_, version](JobMonitor&) {
            std::optional<UpstreamCounts> counts = readUpstreamCounts(*module);
            runOnMain([self, module, version, counts] {
                // Runs on the main thread, where the tab may be gone or show another repository.
                // Modules are compared by identity, so a module opened anew for the same path also
                // turns the old result away.
                if (self && self->gitModule_ == module && self->upstreamCountsVersion_ == version)
                    self->setUpstreamCounts(counts);
            });
        }));
}

// Called through the sheet lock. It finds the menu bar through the page's window, so a page that
// is not in a QMainWindow with a QMenuBar is passed over.
void TarnWindowController::lockMainMenu(bool enabled) {
    if (!view_)
        return;
    auto* window = qobject_cast<QMainWindow*>(view_->window());
    auto* menuBar = window ? qobject_cast<QMenuBar*>(window->menuWidget()) : nullptr;
    // Only the tab the window shows decides its menu now; another tab's menus follow when they next open.
    if (!menuBar || !view_->isVisibleTo(window))
        return;
    setMainMenuItemsEnabled(menuBar, enabled);
}

// Tests view_ first, so that merely asking for a sheet does not go on to the presenter for a tab
// that has no page yet.
TarnSheetController* TarnWindowController::visibleSheetController() {
    if (!view_)
        return nullptr;
    return sheetPresenter().currentSheet();
}

// Takes the first name it finds: the controller's title once its repository name is known, then
// the name from the repository list, then the folder name. A tab with neither a repository nor the
// browser has an empty title.
QString TarnWindowController::title() const {
    if (gitModule_ && tabRepositoryController_ && !tabRepositoryController_->repositoryName.isEmpty())
        return tabRepositoryController_->windowTitle();
    if (gitModule_) {
        if (const std::optional<QString> name = RepositoryManager::shared().displayName(gitModule_->path()))
            return *name;
        // cleanPath drops a trailing slash, after which fileName() would find nothing:
        // "/work/demo/" becomes "/work/demo" and gives "demo".
        return QFileInfo(QDir::cleanPath(gitModule_->path())).fileName();
    }
    if (showsRepositoryManager_)
        return QStringLiteral("Repository Manager");
    return QString();
}

// Builds the page on first use and returns the same one afterwards. It is const because asking for
// the view does not change what the tab shows, hence the const_cast for the calls that fill it.
QWidget* TarnWindowController::view() const {
    if (!view_) {
        auto* self = const_cast<TarnWindowController*>(this);
        // Stored before the rest is built, so that a call that comes back to view() during the
        // set-up gets this page and does not start a second one.
        view_ = new QWidget();
        // It holds the focus when nothing in the tab has it (a click on its background, the tab just
        // shown), but Tab goes past it: it shows no focus of its own.
        view_->setFocusPolicy(Qt::ClickFocus);
        view_->installEventFilter(self);
        auto* layout = new QVBoxLayout(view_);
        layout->setContentsMargins(0, 0, 0, 0);
        splitView_ = new ThemedSplitView(Qt::Horizontal, view_);
        splitView_->setAccessibleName(QStringLiteral("Sidebar and Content"));
        layout->addWidget(splitView_);
        caption_ = new QLabel();
        caption_->setAlignment(Qt::AlignCenter);
        caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* sidebar = new QWidget();
        sidebar->setObjectName(QStringLiteral("Sidebar"));
        // The caption has no parent until this call puts it in the split view. The empty sidebar
        // fills the other column until a repository or the browser arrives.
        self->setContent(sidebar, caption_);
        updateView();
    }
    return view_;
}

ToolbarManager* TarnWindowController::toolbarManager() const {
    return windowManager_ ? windowManager_->host().toolbarManager(*this) : nullptr;
}

// Puts a new pair of widgets on the page. The two old ones are treated differently: the sidebar is
// deleted, the content only detached. Passing the widget already shown keeps it.
void TarnWindowController::setContent(QWidget* sidebar, QWidget* content) {
    if (currentSidebar_ && currentSidebar_ != sidebar)
        currentSidebar_->deleteLater();
    // The content's owner keeps it; it only leaves the page.
    if (currentContent_ && currentContent_ != content)
        currentContent_->setParent(nullptr);
    currentSidebar_ = sidebar;
    currentContent_ = content;
    sidebar->setMinimumWidth(150);
    content->setMinimumWidth(300);
    // Rebuilds the columns for the new pair, using the current state of the tab list setting.
    setTabListSidebarVisible(!UserDefaults::standard().value(Settings::tabListSidebarCollapsed));
}

// The tab list is made the first time it is wanted and kept while hidden, so showing it again
// costs little. Without a window manager none can be made, and the page is arranged without it.
void TarnWindowController::setTabListSidebarVisible(bool visible) {
    if (!currentSidebar_ || !currentContent_ || !splitView_)
        return;
    if (visible && !tabListSidebar_ && windowManager_)
        tabListSidebar_ = windowManager_->makeTabListSidebar(*this);
    arrangeSplit(visible);
}

// Builds the columns afresh: tab list, padded sidebar and content, or just sidebar and content.
// The panes are moved out, the old padding is deleted, and the panes go back in order.
void TarnWindowController::arrangeSplit(bool tabListVisible) {
    // Read before the panes leave, since the sizes of the old arrangement are lost once the split
    // view is emptied.
    const QList<int> previous = splitView_->sizes();
    const int firstWidth = previous.isEmpty() ? 0 : previous.front();
    QWidget* tabList = tabListVisible && tabListSidebar_ ? tabListSidebar_->view() : nullptr;
    // Take the panes out, keeping them; the padding goes.
    for (QWidget* pane : {tabList, currentSidebar_.data(), currentContent_.data()}) {
        if (pane && pane->parentWidget())
            pane->setParent(nullptr);
    }
    if (tabListSidebar_ && !tabList)
        tabListSidebar_->view()->setParent(nullptr);
    // The sidebar may have been a child of this container. It was taken out in the loop above;
    // deleted any earlier, the container would have taken the sidebar with it.
    delete paddedSidebar_.data();
    if (tabList) {
        tabList->setMinimumWidth(40);
        tabList->setMaximumWidth(300);
        splitView_->addWidget(tabList);
        paddedSidebar_ = paddedSidebar(currentSidebar_);
        splitView_->addWidget(paddedSidebar_);
    } else {
        splitView_->addWidget(currentSidebar_);
    }
    if (currentSidebar_ && gitModule_) {
        // Wide enough for its entries with their counts ("Local Changes (1)") after the indentation.
        const int entries =
            currentSidebar_->fontMetrics().horizontalAdvance(QStringLiteral("Local Changes (1)"));
        // The minimum can only grow here. With a text width of 150 it becomes 174; with 110 the
        // sum is 134, and the 150 set in setContent stays.
        currentSidebar_->setMinimumWidth(std::max(currentSidebar_->minimumWidth(), entries + 24));
    }
    splitView_->addWidget(currentContent_);
    // Qt hides a widget when its parent changes, so the panes that were taken out have to be shown
    // again.
    for (int index = 0; index < splitView_->count(); ++index)
        splitView_->widget(index)->show();
    // The content is added last, so the last index is its own in both arrangements, and it takes
    // the extra width when the window grows.
    splitView_->setStretchFactor(splitView_->count() - 1, 1);
    // The two arrangements have different numbers of columns, so each stores its sizes under its
    // own name.
    const QString name = tabList ? QStringLiteral("RepositoryController_TabListSidebarSplitView")
                                 : QStringLiteral("RepositoryController_SidebarSplitView");
    // Asked before the name is set, so that the answer is about sizes stored earlier and not about
    // anything the naming itself may lead to.
    const bool saved = UserDefaults::standard().contains(Settings::splitViewSizes(name));
    splitView_->setAutosaveName(name);
    // The first column keeps its width when nothing was saved for the new arrangement.
    if (!saved && firstWidth > 0) {
        QList<int> sizes = splitView_->sizes();
        if (!sizes.isEmpty()) {
            // With an old first width of 220 and new sizes of 150 and 650, the list becomes 220
            // and 650. QSplitter then fits it to the room it has.
            sizes.front() = firstWidth;
            splitView_->setSizes(sizes);
        }
    }
}

// Does the column rebuild that the constructor's observer put off, then refreshes. The flag is
// cleared first and the setting read anew, so several changes made meanwhile lead to one rebuild
// with the latest value.
void TarnWindowController::windowDidBecomeMain() {
    if (needsTabListLayoutRebuild_) {
        needsTabListLayoutRebuild_ = false;
        setTabListSidebarVisible(!UserDefaults::standard().value(Settings::tabListSidebarCollapsed));
    }
    if (windowManager_ && windowManager_->host().isVisible(*this))
        refreshContent();
}

// Used both for fresh counts and, with no value, to clear them. The version goes up in either
// case, even for equal counts, which is what makes a job started earlier give way in
// countUpstreamInJob.
void TarnWindowController::setUpstreamCounts(std::optional<UpstreamCounts> counts) {
    upstreamCounts_ = counts;
    ++upstreamCountsVersion_;
    if (windowManager_)
        windowManager_->host().tabDidChange(*this);
}

void TarnWindowController::setWorkingDirectoryDirty(bool dirty) {
    // An unchanged state returns early, so repeated refreshes do not notify the observers of the
    // tab dots each time.
    if (dirty == isWorkingDirectoryDirty_)
        return;
    isWorkingDirectoryDirty_ = dirty;
    if (windowManager_)
        windowManager_->notifyTabDotObservers(*this);
}

bool TarnWindowController::isSelectedTab() const {
    return windowManager_ && windowManager_->host().selectedWindow(*this) == this;
}

bool TarnWindowController::isTabVisible() const {
    return windowManager_ && windowManager_->host().isVisible(*this);
}

Qt::KeyboardModifiers TarnWindowController::currentModifiers() {
    // Asks the window system for the keys held at this moment; keyboardModifiers() would give the
    // state as of the last event Qt received.
    return QApplication::queryKeyboardModifiers();
}

// True for an alternate menu item or for Alt held alone. The keypad bit is ignored, so Alt with a
// keypad key counts, while Alt with Shift does not.
bool TarnWindowController::quickFlag(const TabActionSender& sender) {
    if (sender.isAlternate)
        return true;
    return (sender.modifiers & ~Qt::KeypadModifier) == Qt::AltModifier;
}

bool TarnWindowController::hasHandler(Action action) const {
    return ownHandler(action) || commandHandler(action);
}

// An action needs a handler and must not be barred while the browser shows. An installed rule is
// then asked, but only for actions that commands carry out: the tab's own handlers are not subject
// to it.
bool TarnWindowController::isActionEnabled(Action action) const {
    if (!hasHandler(action) || (showsRepositoryManager_ && tabActionRow(action).disabledForRepositoryManager))
        return false;
    const TabActionRule& rule = commands_->actions.rule(action);
    return !rule || ownHandler(action) || rule(*this);
}

// The common way in for menus and buttons. The enabled state is tested again here, because a menu
// item keeps the state it had when it was made.
void TarnWindowController::perform(Action action, const TabActionSender& sender) {
    if (!isActionEnabled(action))
        return;
    const TabActionRow& row = tabActionRow(action);
    if (row.needsRepository && !gitModule_)
        return;
    // The quick flag is passed on only for actions that have such a variant, so holding Alt
    // changes nothing for the others.
    runHandler(action, row.hasQuickVariant && quickFlag(sender));
}

// A handler installed for this very action comes before the one that takes every action. The
// result is empty when there is neither, and hasHandler counts on that.
TabActionHandler TarnWindowController::commandHandler(Action action) const {
    if (const TabActionHandler& installed = commands_->actions.handler(action))
        return installed;
    if (const TabActionHandlers::EveryAction& every = commands_->actions.everyAction)
        return [every, action](RepositoryTabHost& tab, bool quick) { every(tab, action, quick); };
    return {};
}

// Chooses the handler without asking isActionEnabled; perform does that beforehand. An own handler
// wins over a command, and with neither nothing happens.
void TarnWindowController::runHandler(Action action, bool quick) {
    if (const OwnHandler own = ownHandler(action))
        own(*this, quick);
    else if (const TabActionHandler handler = commandHandler(action))
        handler(*this, quick);
}

// The actions the tab carries out itself. An action that needs a command of a higher layer has a handler
// only while that command is installed, so that its menu item and button are disabled until then.
TarnWindowController::OwnHandler TarnWindowController::ownHandler(Action action) const {
    switch (action) {
    case Action::refresh:
        return [](TarnWindowController& tab, bool) { tab.refreshContent(); };
    case Action::toggleTabSidebar:
        return [](TarnWindowController&, bool) {
            UserDefaults& defaults = UserDefaults::standard();
            // Only flips the setting. The observers made in the constructors do the rest, which is
            // how the other tabs follow as well.
            defaults.set(Settings::tabListSidebarCollapsed,
                         !defaults.value(Settings::tabListSidebarCollapsed));
        };
    case Action::toggleHideTagsInRevisionList:
        return [](TarnWindowController& tab, bool) {
            if (tab.tabRepositoryController_)
                tab.tabRepositoryController_->toggleHideTags();
        };
    case Action::toggleHideStashesInRevisionList:
        return [](TarnWindowController& tab, bool) {
            if (tab.tabRepositoryController_)
                tab.tabRepositoryController_->toggleHideStashes();
        };
    case Action::showCommitView:
        return [](TarnWindowController& tab, bool) {
            if (tab.tabRepositoryController_)
                tab.tabRepositoryController_->showLocalChanges(false);
        };
    case Action::showAllCommitsView:
        return [](TarnWindowController& tab, bool) {
            if (tab.tabRepositoryController_)
                tab.tabRepositoryController_->showRevisionList(true);
        };
    case Action::toggleShowReflogInRevisionList:
        return [](TarnWindowController& tab, bool) {
            if (tab.tabRepositoryController_)
                tab.tabRepositoryController_->toggleShowReflog();
        };
    case Action::showAllCommitsCommitDetailsView:
    case Action::showAllCommitsCommitChangesView:
    case Action::showAllCommitsCommitFileTreeView:
        return [action](TarnWindowController& tab, bool) {
            if (!tab.tabRepositoryController_)
                return;
            // The three actions share one handler, and the captured action picks the details tab.
            const int index = action == Action::showAllCommitsCommitDetailsView
                                  ? RevisionDetailsController::commitTabIndex
                              : action == Action::showAllCommitsCommitChangesView
                                  ? RevisionDetailsController::changesTabIndex
                                  : RevisionDetailsController::fileTreeTabIndex;
            // The commit list with its details pane expanded in that tab.
            tab.tabRepositoryController_->showRevisionList(false);
            if (RevisionDetailsController* details =
                    tab.tabRepositoryController_->revisionDetailsController())
                details->showTab(index);
        };
    case Action::showHeadRevision:
        return [](TarnWindowController& tab, bool) {
            // Holds a strong pointer during the calls, so the controller stays alive until the
            // handler has finished even if one of them closes the repository.
            const std::shared_ptr<RepositoryController> controller = tab.tabRepositoryController_;
            if (!controller)
                return;
            controller->showRevisionList(false);
            controller->selectHead(true);
            if (const auto sidebar = controller->sidebar.lock(); sidebar && sidebar->selectCurrentBranch)
                sidebar->selectCurrentBranch();
        };
    case Action::toggleReferenceFilter:
        // The command is tested here so that the action counts as disabled without it, and again
        // inside the handler because it may be gone by the time that runs.
        if (!commands_->tab.toggleActiveBranchFilter)
            return {};
        return [](TarnWindowController& tab, bool) {
            if (tab.tabRepositoryController_ && tab.commands_->tab.toggleActiveBranchFilter)
                tab.commands_->tab.toggleActiveBranchFilter(*tab.tabRepositoryController_);
        };
    case Action::toggleCommitDetailsPaneAction:
        return [](TarnWindowController& tab, bool) {
            if (!tab.tabRepositoryController_)
                return;
            if (RevisionDetailsController* details =
                    tab.tabRepositoryController_->revisionDetailsController())
                details->toggleDetailsPane();
        };
    case Action::performFindPanelAction:
        return [](TarnWindowController& tab, bool) {
            if (tab.tabRepositoryController_)
                tab.tabRepositoryController_->showFindPanel();
        };
    case Action::showConfigureSshKeysSheet:
        return [](TarnWindowController& tab, bool) {
            tab.showSheet(std::make_shared<ConfigureSshKeysController>(), false);
        };
    case Action::showCreateBranchSheet:
        if (!commands_->tab.showCreateBranchSheet)
            return {};
        return [](TarnWindowController& tab, bool) {
            if (tab.tabRepositoryController_ && tab.commands_->tab.showCreateBranchSheet)
                tab.commands_->tab.showCreateBranchSheet(*tab.tabRepositoryController_, &tab);
        };
    case Action::showFeedbackSheet:
        if (!commands_->tab.showFeedbackSheet)
            return {};
        return [](TarnWindowController& tab, bool) {
            if (tab.commands_->tab.showFeedbackSheet)
                tab.commands_->tab.showFeedbackSheet(tab);
        };
    case Action::paste:
        return [](TarnWindowController& tab, bool) {
            // A focused text input takes the paste first, whatever the text (the menu item chosen with the
            // mouse reaches the tab while the field keeps the focus); only elsewhere is a patch applied.
            if (QWidget* input = focusedTextInput()) {
                // Calls the paste slot by name, which works for the three input classes without
                // knowing which one has the focus.
                QMetaObject::invokeMethod(input, "paste");
                return;
            }
            if (tab.paste(QApplication::clipboard()->text()))
                return;
            // Not a patch: the focused widget pastes it.
            if (QWidget* focused = QApplication::focusWidget())
                QMetaObject::invokeMethod(focused, "paste");
        };
    case Action::revealRepositoryInFinder:
        // A command installed for it (one that selects the folder in the file manager) goes first.
        if (commands_->actions.handler(action))
            return {};
        return [](TarnWindowController& tab, bool) {
            if (tab.gitModule_)
                QDesktopServices::openUrl(QUrl::fromLocalFile(tab.gitModule_->path()));
        };
    default:
        return {};
    }
}

// Segments 0, 1 and 2 stand for fetch, pull and push; any other number is ignored. The modifiers
// travel along so that quickFlag can recognise Alt.
void TarnWindowController::pullPushButtonPressed(int segment, Qt::KeyboardModifiers modifiers) {
    static constexpr Action actions[] = {Action::showFetchSheet, Action::showPullSheet,
                                         Action::showPushSheet};
    if (segment < 0 || segment > 2)
        return;
    perform(actions[segment], TabActionSender{false, modifiers});
}

// Tells whether the text was taken as a patch. It must begin exactly with "diff " or "From ":
// "diff --git a/x b/x" qualifies, the same text after a blank does not. Without a repository the
// answer is false.
bool TarnWindowController::paste(const QString& text) {
    if (!gitModule_ || !(text.startsWith(QLatin1String("diff ")) || text.startsWith(QLatin1String("From "))))
        return false;
    if (hasHandler(Action::applyPatch)) {
        // The handler reads the text while it runs.
        pastedPatch_ = text;
        runHandler(Action::applyPatch, false);
        // Cleared as soon as the handler returns, so a handler that goes on working later must
        // take its copy while it runs.
        pastedPatch_.reset();
    }
    // True even when no handler is installed: the text is still a patch, and the caller must not
    // paste it into the focused widget.
    return true;
}

// A list set in stashes_ comes before the one from the repository data. No value means the stashes
// are not known yet, which differs from a known list that is empty.
std::optional<TarnWindowController::Stashes> TarnWindowController::stashes() const {
    if (stashes_)
        return stashes_;
    const std::shared_ptr<const RepositoryData> data =
        tabRepositoryController_ ? tabRepositoryController_->repositoryData() : nullptr;
    if (!data || !data->stashes())
        return std::nullopt;
    return data->stashes()->items();
}

// Like the three methods after it, this passes the request to an installed command with the open
// repository, and does nothing when either is missing.
void TarnWindowController::applyStash(const Sha& stash, bool immediately) {
    if (tabRepositoryController_ && commands_->tab.applyStash)
        commands_->tab.applyStash(*tabRepositoryController_, this, stash, immediately);
}

void TarnWindowController::saveSnapshot(bool immediately) {
    if (tabRepositoryController_ && commands_->tab.saveSnapshot)
        commands_->tab.saveSnapshot(*tabRepositoryController_, this, immediately);
}

void TarnWindowController::fillBranchMenu(QMenu& menu) {
    if (tabRepositoryController_ && commands_->tab.fillBranchMenu)
        commands_->tab.fillBranchMenu(*tabRepositoryController_, this, menu);
}

void TarnWindowController::fillOpenInMenu(QMenu& menu) {
    if (tabRepositoryController_ && commands_->tab.fillOpenInMenu)
        commands_->tab.fillOpenInMenu(*tabRepositoryController_, menu);
}

void TarnWindowController::selectWorkspace(const QString& id, bool inNewWindowUnlessShown) {
    if (windowManager_)
        windowManager_->selectWorkspace(id, *this, inNewWindowUnlessShown);
}

void TarnWindowController::showConfigureWorkspacesSheet(const std::optional<Workspace>& workspaceToRename) {
    if (!windowManager_)
        return;
    QPointer<TarnWindowController> self(this);
    // The sheet gets its own list of workspaces to edit. The callback hands over the edited list
    // with the previous one, and looks up the window manager again because the tab may have lost
    // it meanwhile.
    showSheet(std::make_shared<ConfigureWorkspacesController>(
                  windowManager_->namedWorkspaces(), workspaceToRename,
                  [self](const std::vector<Workspace>& edited, const std::vector<Workspace>& previous) {
                      if (self && self->windowManager_)
                          self->windowManager_->updateWorkspaces(edited, previous);
                  }),
              false);
}

void TarnWindowController::updateTabColorLabel(bool isDirty) {
    ColorLabelView* label = windowManager_ ? windowManager_->host().tabAccessoryView(*this) : nullptr;
    if (!label)
        return;
    // Without a repository the label gets no path, which is how showRepositoryManager clears the
    // colour of the repository shown before.
    label->configure(gitModule_ ? std::optional<QString>(gitModule_->path()) : std::nullopt, isDirty);
    label->update();
}

// With an open repository the controller works out the dirty mark; otherwise the last stored state
// is used.
void TarnWindowController::refreshTabColorLabel() {
    if (tabRepositoryController_)
        tabRepositoryController_->updateTabDirtyIndicator();
    else
        updateTabColorLabel(isWorkingDirectoryDirty());
}

// The menu is for tabs with a repository only. tabBarMenu itself also works without one and then
// offers just the close and move items.
QMenu* TarnWindowController::tabContextMenu(QWidget* parent) {
    return gitModule_ ? tabBarMenu(parent) : nullptr;
}

QMenu* TarnWindowController::tabBarMenu(QWidget* parent) {
    if (!windowManager_)
        return nullptr;
    auto* menu = new QMenu(parent);
    // The group includes this tab, so more than one means there is another tab to close or to
    // leave behind.
    const bool several = windowManager_->host().tabGroupWindows(*this).size() > 1;
    menu->addAction(new MenuItemWithActionHandler(
        QStringLiteral("Close Tab"), true, QString(), this, [this] { closeTabFromContextMenu(); }, menu));
    menu->addAction(new MenuItemWithActionHandler(
        QStringLiteral("Close Other Tabs"), several, QString(), this,
        [this] { closeOtherTabsFromContextMenu(); }, menu));
    menu->addAction(new MenuItemWithActionHandler(
        QStringLiteral("Move Tab to New Window"), several, QString(), this,
        [this] { moveTabToNewWindowFromContextMenu(); }, menu));
    menu->addActions(tabMenuItems(menu));
    return menu;
}

QAction* TarnWindowController::actionMenuItem(const QString& title, Action action, QObject* parent) {
    // The enabled state is fixed when the item is made. Choosing it still goes through perform,
    // which checks again.
    auto* item = new MenuItemWithActionHandler(
        title, isActionEnabled(action), QString(), this, [this, action] { perform(action); }, parent);
    // Marks the item with its action's number, so that code that has only the QAction can tell
    // which action it stands for.
    item->setProperty(tabActionProperty, int(action));
    return item;
}

// The items are created with the menu as parent, so they go with it. A tab without a repository
// gets an empty list, without even a separator.
QList<QAction*> TarnWindowController::tabMenuItems(QMenu* menu) {
    QList<QAction*> items;
    if (!gitModule_)
        return items;
    auto separator = [menu] {
        auto* item = new QAction(menu);
        item->setSeparator(true);
        return item;
    };
    items.push_back(separator());
    for (const Action action : {Action::openRepositoryInTerminal, Action::revealRepositoryInFinder})
        items.push_back(actionMenuItem(tabActionTitle(action), action, menu));
    if (QAction* move = moveToWorkspaceMenuItem(menu)) {
        items.push_back(separator());
        items.push_back(move);
    }
    // Renaming and colouring are offered for a repository of its own, not for a submodule or a
    // linked worktree.
    if (!gitModule_->parentRepoPath() && !gitModule_->worktreeGitDir()) {
        items.push_back(separator());
        items.push_back(new MenuItemWithActionHandler(
            QStringLiteral("Rename…"), true, QString(), this, [this] { showRenameTabAlert(); }, menu));
        auto* colors = new QWidgetAction(menu);
        auto* palette = new TabColorPaletteView();
        const QString path = gitModule_->path();
        palette->setSelectedColor(tabColorOfFolder(path));
        QPointer<TarnWindowController> self(this);
        // The path is captured by value, so the folder still gets its colour if the tab has gone;
        // only the updates after that need the tab.
        palette->onSelect = [self, path](TabColor color) {
            FinderColorLabel::setFinderColorLabel(path, color);
            if (!self)
                return;
            // Applies the new colour at once without a dirty mark; the next call then brings the
            // mark into line with the state of the working directory.
            self->updateTabColorLabel(false);
            self->refreshTabColorLabel();
            if (self->windowManager_)
                self->windowManager_->notifyTabDotObservers(*self);
        };
        // The action takes ownership of the palette here, so the palette is deleted with the menu.
        colors->setDefaultWidget(palette);
        colors->setObjectName(QStringLiteral("TabColorPalette"));
        items.push_back(colors);
    }
    return items;
}

QAction* TarnWindowController::moveToWorkspaceMenuItem(QMenu* menu) {
    if (!windowManager_)
        return nullptr;
    QPointer<TarnWindowController> self(this);
    return ::moveToWorkspaceMenuItem(menu, *windowManager_, windowManager_->workspace(this), this,
                                     [self](const QString& id) {
                                         // Later: moving may close this tab, and with it the menu that
                                         // runs this.
                                         QTimer::singleShot(0, qApp, [self, id] {
                                             if (self && self->windowManager_)
                                                 self->windowManager_->moveTab(*self, id);
                                         });
                                     });
}

// Used by the tab's own menu item and by closeOtherTabsFromContextMenu. The timer belongs to the
// application, not to the tab, so the tab is tested when it fires.
void TarnWindowController::closeTabFromContextMenu() {
    QPointer<TarnWindowController> self(this);
    // After the menu or button that asked has finished: the tab's page goes with it.
    QTimer::singleShot(0, qApp, [self] {
        if (!self || !self->windowManager_)
            return;
        self->windowManager_->host().userCloseTab(*self);
    });
}

void TarnWindowController::closeOtherTabsFromContextMenu() {
    if (!windowManager_)
        return;
    // The tabs are gathered first as tracked pointers. Closing one changes the group, and a loop
    // over the group itself could then meet a tab that no longer exists.
    std::vector<QPointer<TarnWindowController>> others;
    for (TarnWindowController* tab : windowManager_->host().tabGroupWindows(*this)) {
        if (tab != this)
            others.emplace_back(tab);
    }
    for (const QPointer<TarnWindowController>& other : others) {
        // This only schedules the closing, so the loop is through before the first of these timers
        // can fire.
        if (other)
            other->closeTabFromContextMenu();
    }
}

void TarnWindowController::moveTabToNewWindowFromContextMenu() {
    QPointer<TarnWindowController> self(this);
    // Put off for the same reason as closing: the menu that asked must finish before its tab
    // changes windows.
    QTimer::singleShot(0, qApp, [self] {
        if (self && self->windowManager_)
            self->windowManager_->host().moveTabToNewWindow(*self);
    });
}

void TarnWindowController::showRenameTabAlert() {
    if (!gitModule_ || !view_)
        return;
    auto sheet = std::make_shared<RenameRepositorySheet>(title());
    QPointer<TarnWindowController> self(this);
    showSheet(sheet, false, [self](RenameRepositorySheet& ended) {
        // The name is taken only if the sheet ended with its first button; any other ending leaves
        // it as it was.
        if (self && ended.response() == AlertSheetController::firstButtonReturn)
            self->renameRepository(ended.name());
    });
}

void TarnWindowController::renameRepository(const QString& name) {
    // An empty name is ignored, so it cannot be used to remove an alias.
    if (!gitModule_ || name.isEmpty())
        return;
    const QString path = gitModule_->path();
    // The name belongs to the repository list's entry, so that the browser, the recent lists and the next
    // start show it too; a path the list does not hold keeps no name.
    RepositoryManager& list = RepositoryManager::shared();
    list.setAlias(path, name);
    list.save();
    // Posted after the list is saved. The tabs listen for this notification in their constructors
    // and announce their changed title from there.
    NotificationCenter::defaultCenter().post(NotificationName::repositoryInfoChanged(), nullptr, path);
}

// Fills the caption, which stands in for the content while no repository controller exists. It
// returns at once if the page has not been built.
void TarnWindowController::updateView() const {
    if (!caption_ || tabRepositoryController_)
        return;
    if (!gitModule_) {
        caption_->setText(title());
        return;
    }
    // Both values go into one arg() call, which replaces the markers in a single pass. With two
    // calls in a row, a path that contains "%2" would be changed by the second.
    QString text = QStringLiteral("Working tree: %1\nGit directory: %2")
                       .arg(gitModule_->path(), gitModule_->commonGitDir());
    if (gitModule_->worktreeGitDir())
        text += QStringLiteral("\nWorktree git directory: %1").arg(*gitModule_->worktreeGitDir());
    caption_->setText(text);
}
