// Keeping the workspaces in step with the windows as they really are after the user dragged a tab out,
// into another window, merged windows or closed tabs one by one: every window shows exactly one
// workspace and no two windows share one.

#include <algorithm>

#include <QTimer>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/WindowManager/WindowManager.h"

void WindowManager::scheduleWorkspaceReconcile() {
    if (needsWorkspaceReconcile_)
        return;
    needsWorkspaceReconcile_ = true;
    QTimer::singleShot(0, &deferredWork_, [this] {
        needsWorkspaceReconcile_ = false;
        reconcileWorkspaces();
        if (needsWorkspaceChangedNotification_) {
            postWorkspaceDidChange();
            notifyTabListObservers(nullptr);
        }
    });
}

void WindowManager::reconcileWorkspaces() {
    std::vector<std::vector<Window*>> groups = allTabGroups();
    const auto holdsKeyWindow = [this](const std::vector<Window*>& group) {
        return std::any_of(group.begin(), group.end(),
                           [this](const Window* window) { return host_.isKeyWindow(*window); });
    };
    // The larger part of a split keeps its workspace; of two equal parts, the one in the background.
    std::stable_sort(groups.begin(), groups.end(), [&](const auto& left, const auto& right) {
        if (left.size() != right.size())
            return left.size() > right.size();
        return !holdsKeyWindow(left) && holdsKeyWindow(right);
    });

    std::set<QString> used;
    for (const std::vector<Window*>& group : groups) {
        std::optional<QString> id = majorityWorkspaceId(group);
        if (!id || used.contains(*id))
            id = createWorkspace().id;
        used.insert(*id);
        for (Window* window : group)
            setWorkspace(*id, *window);
    }
    std::erase_if(tabWorkspaceIds_, [this](const auto& entry) { return !isManaged(*entry.first); });
    std::erase_if(workspaces_, [&used](const Workspace& workspace) {
        return !workspace.isNamed() && !used.contains(workspace.id);
    });
}

std::optional<QString> WindowManager::majorityWorkspaceId(const std::vector<Window*>& windows) const {
    std::map<QString, int> counts;
    for (const Window* window : windows) {
        const auto id = tabWorkspaceId(*window);
        if (id && indexOfWorkspace(*id))
            ++counts[*id];
    }
    std::optional<QString> candidate;
    for (const Window* window : windows) {
        const auto id = tabWorkspaceId(*window);
        if (!id || !counts.contains(*id))
            continue;
        if (!candidate || counts[*id] > counts[*candidate])
            candidate = id;
    }
    return candidate;
}

void WindowManager::rememberTabsOfClosingWindow(Window& window) {
    const auto id = tabWorkspaceId(window);
    if (closeAllInProgress_ || !id || closingWindowTabs_.contains(*id))
        return;
    std::vector<Window*> tabs;
    for (Window* tab : tabWindows(window)) {
        if (tabWorkspaceId(*tab) == id && !closingWindows_.contains(tab))
            tabs.push_back(tab);
    }
    closingWindowTabs_[*id] = tabState(tabs);
    QTimer::singleShot(0, &deferredWork_, [this, id = *id] { closingWindowTabs_.erase(id); });
}

void WindowManager::restoreRememberedTabs(const Window& window) {
    const auto id = tabWorkspaceId(window);
    if (!id)
        return;
    for (const auto& managed : managedWindows_) {
        if (managed.get() != &window && tabWorkspaceId(*managed) == id)
            return;
    }
    const auto remembered = closingWindowTabs_.find(*id);
    if (remembered == closingWindowTabs_.end())
        return;
    const TabState state = remembered->second;
    closingWindowTabs_.erase(remembered);
    if (const auto index = indexOfWorkspace(*id)) {
        workspaces_[*index].tabs = state.paths;
        workspaces_[*index].activeTabIndex = state.activeTabIndex;
    }
}
