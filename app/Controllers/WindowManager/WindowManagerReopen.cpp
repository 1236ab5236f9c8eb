// Reopening closed tabs (ClosedTabHistory): a whole window when its tabs closed together, else the last
// tab next to its former neighbour; and the session of the window that closed last.

#include <algorithm>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Models/GitModule.h"

void WindowManager::restoreClosedTab() {
    if (closedTabs_.isEmpty())
        return;
    if (const auto group = lastClosedWindowGroup())
        reopenClosedWindow(*group);
    else
        reopenLastClosedTab();
}

QString WindowManager::workspaceForReopenedWindow(const std::optional<QString>& workspaceId) {
    if (!workspaceId || tabOfWorkspace(*workspaceId) || !indexOfWorkspace(*workspaceId))
        return createWorkspace().id;
    return *workspaceId;
}

void WindowManager::reopenLastClosedTab() {
    const std::optional<ClosedWindow> taken = closedTabs_.takeLast();
    if (!taken)
        return;
    const ClosedWindow& record = *taken;
    auto opened = OpenRepositoryGitCommand::execute(record.path);
    if (!opened)
        return;
    const std::shared_ptr<const GitModule> module = *opened;
    if (tabShowing(*module))
        return;

    if (!record.allTabPaths) {
        Window& window = createWindowController();
        setWorkspace(workspaceForReopenedWindow(record.workspaceId), window);
        host_.setFrame(window, record.frame);
        window.showRepository(module, false);
        host_.showWindow(window);
        if (record.isFullScreen)
            host_.toggleFullScreen(window);
        host_.makeKeyAndOrderFront(window);
        return;
    }

    Window* current = currentWindowController();
    const auto currentTabs = current ? tabbedWindows(*current) : std::nullopt;
    if (!currentTabs) {
        newWindow();
        if (Window* shown = currentWindowController())
            shown->showRepository(module, false);
        return;
    }
    Window* anchor = record.previousTabPath ? tabWithPath(*record.previousTabPath) : nullptr;
    WindowHost::Ordering ordering = WindowHost::Ordering::above;
    if (!anchor) {
        anchor = record.nextTabPath ? tabWithPath(*record.nextTabPath) : nullptr;
        ordering = WindowHost::Ordering::below;
    }
    if (!anchor)
        anchor = currentTabs->empty() ? current : currentTabs->front();
    Window& window = createWindowController();
    host_.addTabbedWindow(*anchor, window, ordering);
    window.showRepository(module, false);
    host_.makeKeyAndOrderFront(window);
}

void WindowManager::reopenClosedWindow(const std::vector<ClosedWindow>& group) {
    if (group.empty())
        return;
    QStringList paths;
    const auto withPaths = std::find_if(group.begin(), group.end(), [](const ClosedWindow& record) {
        return record.allTabPaths.has_value();
    });
    if (withPaths != group.end()) {
        paths = *withPaths->allTabPaths;
    } else {
        for (const ClosedWindow& record : group)
            paths.push_back(record.path);
    }
    closedTabs_.removeLast(group.size());
    const ClosedWindow first = group.front();

    Window* previous = nullptr;
    for (const QString& path : paths) {
        auto opened = OpenRepositoryGitCommand::execute(path);
        if (!opened || tabShowing(**opened))
            continue;
        if (!previous) {
            Window& window = createWindowController();
            setWorkspace(workspaceForReopenedWindow(first.workspaceId), window);
            host_.setFrame(window, first.frame);
            window.showRepository(*opened, false);
            host_.showWindow(window);
            if (first.isFullScreen)
                host_.toggleFullScreen(window);
            previous = &window;
            continue;
        }
        if (!isManaged(*previous))
            continue;
        Window& window = createWindowController();
        host_.addTabbedWindow(*previous, window, WindowHost::Ordering::above);
        if (const auto id = tabWorkspaceId(*previous))
            setWorkspace(*id, window);
        window.showRepository(*opened, false);
        previous = &window;
    }
    if (previous && isManaged(*previous))
        host_.makeKeyAndOrderFront(*previous);
}

std::optional<Session> WindowManager::sessionFromRecentlyClosedWindows() {
    if (closedTabs_.isEmpty())
        return std::nullopt;
    const std::optional<std::vector<ClosedWindow>> wholeWindow = closedTabs_.lastWindowGroup();
    // Closing the last window quits the application, so a window of a single tab is kept as well.
    const std::vector<ClosedWindow> collected = closedTabs_.takeRecentlyClosed();
    if (collected.empty())
        return std::nullopt;
    const ClosedWindow& last = collected.front();

    auto index = last.workspaceId ? indexOfWorkspace(*last.workspaceId) : std::nullopt;
    if (!index) {
        workspaces_.push_back(Workspace::make());
        index = workspaces_.size() - 1;
    }
    Workspace& workspace = workspaces_[*index];
    // The tabs come back as the window showed them, with the tab it showed; tabs of other windows that
    // closed with it follow in the order they closed.
    workspace.tabs.clear();
    workspace.activeTabIndex = 0;
    if (wholeWindow) {
        const ClosedWindow& first = wholeWindow->front();
        workspace.tabs = *first.allTabPaths;
        if (first.selectedTabPath)
            workspace.activeTabIndex = std::max<qsizetype>(0, workspace.tabs.indexOf(*first.selectedTabPath));
    }
    for (auto record = collected.rbegin(); record != collected.rend(); ++record) {
        if (!workspace.tabs.contains(record->path))
            workspace.tabs.push_back(record->path);
    }

    Session session;
    session.windows.push_back(SessionWindow{last.frame, last.isFullScreen, workspace.id});
    session.activeWindowIndex = 0;
    session.workspaces = workspacesToSave(session.windows);
    session.lastWindowFrame = last.frame;
    return session;
}
