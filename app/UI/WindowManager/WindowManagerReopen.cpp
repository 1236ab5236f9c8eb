// Reopening closed tabs: a whole window when its tabs closed together, else the last tab next to its
// former neighbour; and the session of the window that closed last.

#include <algorithm>
#include <cstdlib>

#include <QSet>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Models/GitModule.h"
#include "UI/WindowManager/WindowManager.h"

namespace {

// Records closed within this many milliseconds of the last one closed together with it.
constexpr qint64 closedTogetherMilliseconds = 2000;

} // namespace

// The absolute value makes the order of the two close times irrelevant. The bound is exclusive:
// 1999 ms apart counts as together, 2000 ms does not.
bool WindowManager::closedTogether(const ClosedWindow& record, const ClosedWindow& last) const {
    return std::llabs(record.closeTime.msecsTo(last.closeTime)) < closedTogetherMilliseconds;
}

void WindowManager::restoreClosedTab() {
    if (closedWindows_.empty())
        return;
    if (const auto group = lastClosedWindowGroup())
        reopenClosedWindow(*group);
    else
        reopenLastClosedTab();
}

// Looks for the longest run at the end of closedWindows_ that makes up one whole window. The
// records are returned as copies, so they outlast their removal in reopenClosedWindow.
std::optional<std::vector<ClosedWindow>> WindowManager::lastClosedWindowGroup() const {
    const size_t count = closedWindows_.size();
    if (count < 2)
        return std::nullopt;
    const ClosedWindow& last = closedWindows_.back();
    // burst counts the trailing records by their distance from the last one, not from their
    // neighbour: with closings at 0, 1500 and 3000 ms it ends at 2, since the first is 3000 ms
    // away.
    size_t burst = 1;
    for (size_t index = count - 1; index-- > 0;) {
        if (!closedTogether(closedWindows_[index], last))
            break;
        ++burst;
    }
    // A run is a window when its first record lists exactly the run's paths, in whatever order
    // they closed. If a tab of another two-tab window closed just before A and B, burst is 3;
    // length 3 fails on the size of the list, and length 2 matches if A lists A and B.
    for (size_t length = burst; length >= 2; --length) {
        const ClosedWindow& first = closedWindows_[count - length];
        if (!first.allTabPaths || size_t(first.allTabPaths->size()) != length)
            continue;
        QSet<QString> paths;
        for (size_t index = count - length; index < count; ++index)
            paths.insert(closedWindows_[index].path);
        const QSet<QString> allPaths(first.allTabPaths->begin(), first.allTabPaths->end());
        if (paths == allPaths)
            return std::vector<ClosedWindow>(closedWindows_.end() - std::ptrdiff_t(length),
                                             closedWindows_.end());
    }
    return std::nullopt;
}

// The recorded workspace is reused only if it still exists and no tab has it; otherwise two
// windows would share one tab list.
QString WindowManager::workspaceForReopenedWindow(const std::optional<QString>& workspaceId) {
    if (!workspaceId || tabOfWorkspace(*workspaceId) || !indexOfWorkspace(*workspaceId))
        return createWorkspace().id;
    return *workspaceId;
}

void WindowManager::reopenLastClosedTab() {
    if (closedWindows_.empty())
        return;
    // Copied because the pop destroys the element. The record is used up even when the repository
    // cannot be opened or is already shown, so the next call reaches the one before it.
    const ClosedWindow record = closedWindows_.back();
    closedWindows_.pop_back();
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
    // The previous neighbour is preferred. Once it is not found, ordering becomes below, and it
    // stays so when the fallback takes the current window's first tab.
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
    // The group has to be the tail of closedWindows_, because records are dropped by number from
    // the end, not by identity.
    closedWindows_.erase(closedWindows_.end() - std::ptrdiff_t(std::min(group.size(), closedWindows_.size())),
                         closedWindows_.end());
    const ClosedWindow first = group.front();

    // The tab opened last, null until one opens. The first path that opens gets the window,
    // workspace and frame; each later one is added at previous, which keeps the order of paths.
    // With A, B and C listed and B failing to open, C joins A.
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
        // Read from the neighbour, since the first tab may have got a new workspace instead of the
        // recorded one.
        if (const auto id = tabWorkspaceId(*previous))
            setWorkspace(*id, window);
        window.showRepository(*opened, false);
        previous = &window;
    }
    if (previous && isManaged(*previous))
        host_.makeKeyAndOrderFront(*previous);
}

std::optional<Session> WindowManager::sessionFromRecentlyClosedWindows() {
    if (closedWindows_.empty())
        return std::nullopt;
    const ClosedWindow last = closedWindows_.back();
    std::vector<ClosedWindow> collected{last};
    // Unlike lastClosedWindowGroup, this scan goes on past a record outside the limit and needs no
    // matching path list.
    for (size_t index = closedWindows_.size() - 1; index-- > 0;) {
        if (closedTogether(closedWindows_[index], last))
            collected.push_back(closedWindows_[index]);
    }
    // The records go even when fewer than two were collected and no session results.
    closedWindows_.clear();
    if (collected.size() < 2)
        return std::nullopt;

    auto index = last.workspaceId ? indexOfWorkspace(*last.workspaceId) : std::nullopt;
    if (!index) {
        workspaces_.push_back(Workspace::make());
        index = workspaces_.size() - 1;
    }
    // Taken after the push_back above, which may move the elements of workspaces_.
    Workspace& workspace = workspaces_[*index];
    workspace.tabs.clear();
    // collected runs from newest to oldest: after closing A, B and C the tabs are C, B, A, and
    // index 0 makes C active.
    for (const ClosedWindow& record : collected)
        workspace.tabs.push_back(record.path);
    workspace.activeTabIndex = 0;

    Session session;
    session.windows.push_back(SessionWindow{last.frame, last.isFullScreen, workspace.id});
    session.activeWindowIndex = 0;
    session.workspaces = workspacesToSave(session.windows);
    session.lastWindowFrame = last.frame;
    return session;
}
