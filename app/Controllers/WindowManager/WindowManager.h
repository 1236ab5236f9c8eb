#pragma once

// The one owner of the application's main windows and their tabs. A top-level window shows one workspace
// through its tabs; every tab is a TarnWindowController that the manager creates and keeps until it
// closes. The manager also holds the workspaces, the recently closed tabs (ClosedTabHistory, so that they
// can be reopened) and the observers of the tab list, and it saves and restores the session. The tabs
// and the parts of their windows reach it through WindowManagerInterface, which it implements.
//
// Every tab enters the manager only through createWindowController() and leaves it only through the
// host's will-close call. Three kinds of work wait for a later turn of the main event loop, each
// coalesced so that any number of requests in one turn runs it once: the tab-list reload, the tab-order
// check and the workspace reconcile. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "Controllers/Shared/WindowHost.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Models/GitResult.h"
#include "UI/WindowManager/ClosedTabHistory.h"
#include "UI/WindowManager/Session.h"
#include "UI/WindowManager/Workspace.h"
#include "Utils/DelayedAction.h"

class GitModule;
class TarnWindowController;
struct TabCommands;

// The repositories of a window's tabs in tab order, and which of them is selected.
struct TabState {
    QStringList paths;
    int64_t activeTabIndex = 0;

    friend bool operator==(const TabState&, const TabState&) = default;
};

class WindowManager : public WindowManagerInterface, public WindowHostDelegate {
public:
    using Window = TarnWindowController;

    // How long after the last tab change (open, close, move) the session is written.
    static constexpr double tabChangeSaveDelay = 2.0;

    // A manager of host's windows that saves its session to sessionFilePath (none: never). It becomes the
    // host's delegate. Starts with the default session's workspaces.
    WindowManager(WindowHost& host, std::optional<QString> sessionFilePath,
                  double tabChangeSaveDelaySeconds = tabChangeSaveDelay);
    ~WindowManager() override;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // The application's manager of the windows on screen, saving to the session file; made on first use.
    static WindowManager& shared();

    WindowHost& host() const override { return host_; }

    // The command table that every tab made from now on is given (the composition root fills it; until
    // then, and for a manager made without one, a table with nothing in it).
    TabCommands& tabCommands() const { return *tabCommands_; }
    void setTabCommands(std::shared_ptr<TabCommands> commands) { tabCommands_ = std::move(commands); }

    // State
    std::vector<Window*> managedWindows() const override;
    bool isManaged(const Window& window) const;
    const std::vector<ClosedWindow>& closedWindows() const { return closedTabs_.records(); }
    const std::vector<Workspace>& workspaces() const override { return workspaces_; }
    QRectF lastWindowFrame() const { return lastWindowFrame_; }
    std::optional<QString> tabWorkspaceId(const Window& window) const;
    bool closeAllInProgress() const { return closeAllInProgress_; }
    bool isClosing(const Window& window) const { return closingWindows_.contains(&window); }
    // The time closed tabs are stamped with.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // Windows

    Window* currentWindowController() const override;
    // A new window with its own unnamed workspace and the repository manager, at frame or else
    // lastWindowFrame(); full screen when the current window is.
    Window& newWindow(std::optional<QRectF> frame = std::nullopt);
    // A new tab that no window shows yet, entered in the manager; its caller shows it.
    Window& createWindowController();
    // Records a tab that closes through the user's close, with its neighbours and all its window's
    // repositories (none when its window had one tab).
    void recordClosedWindow(Window& window, std::optional<QString> previousTabPath,
                            std::optional<QString> nextTabPath, std::optional<QStringList> allTabPaths);
    void handleWindowWillClose(Window& window);
    // The first tab of window's tabs that shows the repository manager.
    Window* repositoryManagerTab(const Window& window) const;

    // Observers of the tab list (a window: it became main; none: tabs or workspaces changed) and of a
    // tab's activity marker, each kept under its observer's identity.
    void setTabListObserver(const void* observer, TabListObserver callback) override;
    void removeTabListObserver(const void* observer) override;
    void setTabDotObserver(const void* observer, TabDotObserver callback) override;
    void removeTabDotObserver(const void* observer) override;
    void notifyTabListObservers(Window* window);
    void notifyTabDotObservers(Window& window) override;
    void setNeedsTabListReload() override;
    std::unique_ptr<TabListSidebar> makeTabListSidebar(Window& owner) override;

    // Tabs

    GitResult<Window*> openRepository(const QString& path, const GitModule* after = nullptr) override;
    GitResult<RepositoryTabHost*> openRepositoryTab(const QString& path) override;
    // The new-tab button of window: selects a repository-manager tab of its window, else adds one.
    void openRepositoryManagerTab(Window& window);
    // Adds module as a tab of window's window unless one of its tabs shows it.
    void openTab(const std::shared_ptr<const GitModule>& module, Window& window);
    // The managed tabs of window's window in tab order; window alone when none.
    std::vector<Window*> tabWindows(const Window& window) const;
    std::vector<std::vector<Window*>> allTabGroups() const override;
    VisibleTabs visibleTabControllers(const Window& window) const override;
    std::vector<std::shared_ptr<const GitModule>> tabRepositories() const override;
    std::vector<std::shared_ptr<TabContext>> tabRepositoryControllers() const override;
    std::vector<const Window*> tabOrderSignature() const;
    void scheduleTabOrderCheck();
    bool closeTabsIfRepositoryMissing(const GitModule& module) override;
    static bool isWorktreeMissing(const GitModule& module);

    // Workspaces

    Workspace createWorkspace();
    void setWorkspace(const QString& id, Window& window);
    std::optional<Workspace> workspace(const Window* window) const override;
    std::optional<Workspace> workspace(const QString& containingPath) const override;
    std::vector<Workspace> namedWorkspaces() const override;
    // Shows workspace id in window (none: the current window) in place of its tabs.
    void switchWorkspace(const QString& id, Window* window = nullptr);
    std::optional<qsizetype> workspaceTabCount(const QString& id, bool onlyRepositories) const override;
    void selectWorkspace(const QString& id, Window& from, bool inNewWindowUnlessShown) override;
    void openWorkspace(const Workspace& workspace, const std::vector<Window*>& replacingTabs);
    void moveTab(Window& tab, const QString& workspaceId) override;
    void moveRepository(const QString& path, const QString& workspaceId) override;
    bool addRepository(const QString& path, size_t workspaceIndex);
    // Applies the configure-workspaces dialog: edited is what it ends with, startingFrom what it began with.
    void updateWorkspaces(const std::vector<Workspace>& edited,
                          const std::vector<Workspace>& startingFrom) override;
    std::optional<Workspace> saveWorkspace(const QString& id) override;
    TabState tabState(const std::vector<Window*>& windows) const;
    void addTabPath(const QString& path, size_t workspaceIndex);
    void removeTabPath(const QString& path, size_t workspaceIndex);
    void removeTabPath(const QString& path, const Window& fromWorkspaceOf);
    void storeTabs(const std::vector<Window*>& windows);
    void recordClosedTabs(const std::vector<Window*>& windows);

    // Reconciliation

    void scheduleWorkspaceReconcile();
    void reconcileWorkspaces();
    std::optional<QString> majorityWorkspaceId(const std::vector<Window*>& windows) const;
    void rememberTabsOfClosingWindow(Window& window);
    void restoreRememberedTabs(const Window& window);

    // Reopening

    // The reopen-closed-tab command: the whole window that closed last, else the last closed tab.
    void restoreClosedTab();
    std::optional<std::vector<ClosedWindow>> lastClosedWindowGroup() const {
        return closedTabs_.lastWindowGroup();
    }
    void reopenLastClosedTab();
    void reopenClosedWindow(const std::vector<ClosedWindow>& group);
    std::optional<Session> sessionFromRecentlyClosedWindows();

    // Session

    Session makeSession();
    std::vector<Workspace> workspacesToSave(const std::vector<SessionWindow>& windows) const;
    void saveSession();
    // Replaces every window by the session's; true when a window is open afterwards.
    bool restoreSession(const Session& session);

    // WindowHostDelegate
    void windowShouldClose(Window& tab) override;
    void windowWillClose(Window& tab) override;
    void windowDidBecomeMain(Window& tab) override;
    void windowDidUpdate(Window& tab) override;
    void newWindowForTab(Window& tab) override { openRepositoryManagerTab(tab); }

private:
    using Arrangement = std::vector<std::pair<QString, QStringList>>;

    void runTabListReload();
    // A new tab above anchor in its window that shows the repository manager, in anchor's workspace (a
    // new one when that is gone).
    Window& addRepositoryManagerTab(Window& anchor);
    // The tabs that the manager is about to close by itself (a tab moved to a workspace no window shows,
    // those of a deleted workspace, that of a worktree whose folder has gone): when they are all that the
    // windows show, the repository manager comes forward in their window first, so that the last window
    // stays and the application goes on, as it does when the user opens nothing.
    void keepLastWindowWithout(const std::vector<Window*>& closing);
    void removeManagedWindow(const Window& window);
    void postWorkspaceDidChange();
    // The windows tabbed with window (itself included); none while no window shows it.
    std::optional<std::vector<Window*>> tabbedWindows(const Window& window) const;
    // The first managed tab that shows a repository equal to module.
    Window* tabShowing(const GitModule& module) const;
    // The first managed tab whose repository's working directory is path.
    Window* tabWithPath(const QString& path) const;
    // The first managed tab whose workspace is id.
    Window* tabOfWorkspace(const QString& id) const;
    std::optional<size_t> indexOfWorkspace(const QString& id) const;
    // The workspace a reopened window goes to.
    QString workspaceForReopenedWindow(const std::optional<QString>& workspaceId);
    QDateTime now() const { return clock_(); }
    // What a session save would keep of the tabs: workspace and repositories of each window.
    Arrangement tabArrangement() const;
    void scheduleSaveAfterTabChange();
    void writeSession(const Session& session);

    WindowHost& host_;
    std::optional<QString> sessionFilePath_;
    std::function<QDateTime()> clock_;

    std::vector<std::shared_ptr<Window>> managedWindows_;
    ClosedTabHistory closedTabs_;
    bool closeAllInProgress_ = false;
    std::vector<const Window*> lastTabOrderSignature_;
    std::vector<Workspace> workspaces_;
    QRectF lastWindowFrame_;
    std::shared_ptr<TabCommands> tabCommands_;
    std::unordered_map<const Window*, QString> tabWorkspaceIds_;
    bool needsWorkspaceChangedNotification_ = false;
    std::map<const void*, TabListObserver> tabListObservers_;
    bool needsTabListReload_ = false;
    std::map<const void*, TabDotObserver> tabDotObservers_;
    bool tabOrderCheckScheduled_ = false;
    bool needsWorkspaceReconcile_ = false;
    std::unordered_set<const Window*> closingWindows_;
    std::map<QString, TabState> closingWindowTabs_;

    // Tab changes are saved too, a little later, so that a crash does not lose them.
    std::shared_ptr<DelayedAction<>> saveAfterTabChange_;
    Arrangement lastSavedArrangement_;

    // Deferred work is queued against this object, so that none runs after the manager is gone.
    QObject deferredWork_;
};
