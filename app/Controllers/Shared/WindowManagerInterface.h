#pragma once

// What the tabs and the parts of their windows (the tab list, the toolbar, a tab's repository controller
// and its file drop) ask of the window manager that holds them. WindowManager implements it; a tab gets
// it from the manager that created it (TarnWindowController::windowManager()). The manager is above the
// tabs, so the tabs reach it only through this interface. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "Controllers/Shared/WindowHost.h"
#include "Models/GitResult.h"
#include "UI/WindowManager/Workspace.h"

class GitModule;
class RepositoryTabHost;
class TabContext;
class TabListSidebar;
class TarnWindowController;

class WindowManagerInterface {
public:
    using Window = TarnWindowController;
    using TabListObserver = std::function<void(Window*)>;
    using TabDotObserver = std::function<void(Window&)>;

    struct VisibleTabs {
        std::vector<Window*> controllers;
        std::optional<size_t> selectedIndex;
    };

    virtual ~WindowManagerInterface() = default;

    // The windows on screen that show the tabs.
    virtual WindowHost& host() const = 0;

    // Tabs

    // Every tab the manager holds, in the order it took them.
    virtual std::vector<Window*> managedWindows() const = 0;
    // The tab the user works in: the main one, else the front-most visible one, else the selected tab of
    // the first managed window.
    virtual Window* currentWindowController() const = 0;
    // One list per window, in the order of each window's first tab among the managed ones.
    virtual std::vector<std::vector<Window*>> allTabGroups() const = 0;
    // What the tab list shows of window's window: its tabs that are not closing, and the selected one.
    virtual VisibleTabs visibleTabControllers(const Window& window) const = 0;
    // The repository of every managed tab (none for a tab that shows none), in managedWindows() order.
    virtual std::vector<std::shared_ptr<const GitModule>> tabRepositories() const = 0;
    // The repository controllers of the managed tabs that have one, in managedWindows() order.
    virtual std::vector<std::shared_ptr<TabContext>> tabRepositoryControllers() const = 0;
    // Opens the repository at path: selects its tab when one shows it, else adds a tab after the tab of
    // after, or to the current window, or opens a new window. The tab that shows it, or why it cannot be
    // opened.
    virtual GitResult<Window*> openRepository(const QString& path, const GitModule* after = nullptr) = 0;
    // The same with no tab to open it after, answering the tab as its commands see it.
    virtual GitResult<RepositoryTabHost*> openRepositoryTab(const QString& path) = 0;
    // For a linked worktree whose folder is gone: closes its tab (bringing its main working tree's tab
    // forward when the closed tab was the active one) and answers true. False for anything else.
    virtual bool closeTabsIfRepositoryMissing(const GitModule& module) = 0;
    // The user closes tab (its context menu); the host's close follows.
    virtual void windowShouldClose(Window& tab) = 0;
    // The tab list for owner's page: it lists the tabs of owner's window.
    virtual std::unique_ptr<TabListSidebar> makeTabListSidebar(Window& owner) = 0;

    // Observers of the tab list (a window: it became main; none: tabs or workspaces changed) and of a
    // tab's activity marker, each kept under its observer's identity.
    virtual void setTabListObserver(const void* observer, TabListObserver callback) = 0;
    virtual void removeTabListObserver(const void* observer) = 0;
    virtual void setTabDotObserver(const void* observer, TabDotObserver callback) = 0;
    virtual void removeTabDotObserver(const void* observer) = 0;
    virtual void notifyTabDotObservers(Window& window) = 0;
    virtual void setNeedsTabListReload() = 0;

    // Workspaces

    virtual const std::vector<Workspace>& workspaces() const = 0;
    // The workspace of window's tab; none for no window or a tab in no known workspace.
    virtual std::optional<Workspace> workspace(const Window* window) const = 0;
    // The number of tabs of the window that shows workspace id (only its tabs with a repository when
    // onlyRepositories); none while no window shows it.
    virtual std::optional<qsizetype> workspaceTabCount(const QString& id, bool onlyRepositories) const = 0;
    // Shows workspace id: in from's window, or with inNewWindowUnlessShown in the window that already
    // shows it, else in a new window.
    virtual void selectWorkspace(const QString& id, Window& from, bool inNewWindowUnlessShown) = 0;
    virtual void moveTab(Window& tab, const QString& workspaceId) = 0;
    // The workspace that holds a tab of the repository at path (its window's, else the first whose saved
    // tabs list it); none when no workspace holds it.
    virtual std::optional<Workspace> workspace(const QString& containingPath) const = 0;
    // Moves the repository at path to workspace id: its tab when one shows it, else its saved tab.
    virtual void moveRepository(const QString& path, const QString& workspaceId) = 0;
    // Names an unnamed workspace "Untitled" (or "Untitled 2", "Untitled 3"...); the named workspace.
    virtual std::optional<Workspace> saveWorkspace(const QString& id) = 0;
    // The workspaces that have a name, in order.
    virtual std::vector<Workspace> namedWorkspaces() const = 0;
    // Applies the workspaces sheet: edited is what it ends with, startingFrom what it began with.
    virtual void updateWorkspaces(const std::vector<Workspace>& edited,
                                  const std::vector<Workspace>& startingFrom) = 0;
};
