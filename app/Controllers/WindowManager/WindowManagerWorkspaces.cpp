// Workspaces: the workspace of a tab, creating and naming workspaces, the tab lists they keep, switching
// a window to another workspace, moving tabs and repositories between workspaces and applying the
// configure-workspaces dialog.

#include <algorithm>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Models/GitModule.h"
#include "Platform/Log.h"

std::optional<size_t> WindowManager::indexOfWorkspace(const QString& id) const {
    return workspaceIndex(id, workspaces_);
}

TabState WindowManager::tabState(const std::vector<Window*>& windows) const {
    TabState state;
    const Window* selected = windows.empty() ? nullptr : host_.selectedWindow(*windows.front());
    for (const Window* window : windows) {
        if (!window->gitModule())
            continue;
        if (window == selected)
            state.activeTabIndex = state.paths.size();
        state.paths.push_back(window->gitModule()->path());
    }
    return state;
}

Workspace WindowManager::createWorkspace() {
    workspaces_.push_back(Workspace::make());
    return workspaces_.back();
}

void WindowManager::setWorkspace(const QString& id, Window& window) {
    auto [entry, inserted] = tabWorkspaceIds_.try_emplace(&window, id);
    if (!inserted && entry->second == id)
        return;
    entry->second = id;
    needsWorkspaceChangedNotification_ = true;
}

std::optional<Workspace> WindowManager::workspace(const Window* window) const {
    if (!window)
        return std::nullopt;
    const auto id = tabWorkspaceId(*window);
    if (!id)
        return std::nullopt;
    if (const auto index = indexOfWorkspace(*id))
        return workspaces_[*index];
    return std::nullopt;
}

std::optional<Workspace> WindowManager::workspace(const QString& containingPath) const {
    if (Window* tab = tabWithPath(containingPath); tab && host_.tabGroup(*tab))
        return workspace(tab);
    for (const Workspace& workspace : workspaces_) {
        if (workspace.tabs.contains(containingPath))
            return workspace;
    }
    return std::nullopt;
}

std::vector<Workspace> WindowManager::namedWorkspaces() const {
    std::vector<Workspace> named;
    std::copy_if(workspaces_.begin(), workspaces_.end(), std::back_inserter(named),
                 [](const Workspace& workspace) { return workspace.isNamed(); });
    return named;
}

void WindowManager::addTabPath(const QString& path, size_t workspaceIndex) {
    Workspace& workspace = workspaces_[workspaceIndex];
    if (!workspace.tabs.contains(path))
        workspace.tabs.push_back(path);
}

void WindowManager::removeTabPath(const QString& path, size_t workspaceIndex) {
    Workspace& workspace = workspaces_[workspaceIndex];
    const qsizetype position = workspace.tabs.indexOf(path);
    if (position < 0)
        return;
    workspace.tabs.removeAt(position);
    int64_t active = workspace.activeTabIndex;
    if (position < active)
        --active;
    workspace.activeTabIndex = clampedTabIndex(active, workspace.tabs.size());
}

void WindowManager::removeTabPath(const QString& path, const Window& fromWorkspaceOf) {
    const auto id = tabWorkspaceId(fromWorkspaceOf);
    if (!id)
        return;
    if (const auto index = indexOfWorkspace(*id))
        removeTabPath(path, *index);
}

void WindowManager::storeTabs(const std::vector<Window*>& windows) {
    if (windows.empty())
        return;
    const auto id = tabWorkspaceId(*windows.front());
    if (!id)
        return;
    const auto index = indexOfWorkspace(*id);
    if (!index)
        return;
    TabState state = tabState(windows);
    workspaces_[*index].tabs = std::move(state.paths);
    workspaces_[*index].activeTabIndex = state.activeTabIndex;
}

void WindowManager::recordClosedTabs(const std::vector<Window*>& windows) {
    if (windows.empty())
        return;
    Window* anchor = host_.selectedWindow(*windows.front());
    if (!anchor)
        anchor = windows.front();
    const TabState state = tabState(windows);
    const QDateTime closeTime = now();
    const bool several = state.paths.size() != 1;
    const std::optional<QString> selected =
        several && state.activeTabIndex >= 0 && state.activeTabIndex < state.paths.size()
            ? std::optional<QString>(state.paths[qsizetype(state.activeTabIndex)])
            : std::nullopt;
    for (const QString& path : state.paths) {
        closedTabs_.record(ClosedWindow{
            host_.frame(*anchor), host_.isFullScreen(*anchor), path, std::nullopt, closeTime, std::nullopt,
            std::nullopt, several ? std::optional<QStringList>(state.paths) : std::nullopt, selected});
    }
}

void WindowManager::switchWorkspace(const QString& id, Window* window) {
    if (!window)
        window = currentWindowController();
    if (!window)
        return;
    const auto targetIndex = indexOfWorkspace(id);
    if (!targetIndex)
        return;
    const Workspace target = workspaces_[*targetIndex];
    if (tabWorkspaceId(*window) == id)
        return;
    // A workspace is never shown by two windows.
    if (Window* shown = tabOfWorkspace(id)) {
        Window* selected = host_.selectedWindow(*shown);
        host_.makeKeyAndOrderFront(selected && isManaged(*selected) ? *selected : *shown);
        return;
    }
    const std::vector<Window*> group = tabWindows(*window);
    storeTabs(group);
    if (const auto leaving = workspace(window); leaving && !leaving->isNamed()) {
        recordClosedTabs(group);
        std::erase_if(workspaces_,
                      [&leaving](const Workspace& workspace) { return workspace.id == leaving->id; });
    }
    TARN_LOG_INFO("Switch window to workspace '{}' with {} tabs", target.displayName(), target.tabs.size());
    openWorkspace(target, group);
    saveSession();
}

void WindowManager::selectWorkspace(const QString& id, Window& from, bool inNewWindowUnlessShown) {
    if (!inNewWindowUnlessShown) {
        switchWorkspace(id, &from);
        return;
    }
    if (!indexOfWorkspace(id))
        return;
    for (Window* window : managedWindows()) {
        if (tabWorkspaceId(*window) == id) {
            switchWorkspace(id, nullptr);
            return;
        }
    }
    Window& window = newWindow(lastWindowFrame());
    switchWorkspace(id, &window);
}

std::optional<qsizetype> WindowManager::workspaceTabCount(const QString& id, bool onlyRepositories) const {
    for (Window* window : managedWindows()) {
        if (tabWorkspaceId(*window) != id)
            continue;
        qsizetype count = 0;
        for (const Window* tab : tabWindows(*window)) {
            if (!onlyRepositories || tab->gitModule())
                ++count;
        }
        return count;
    }
    return std::nullopt;
}

void WindowManager::openWorkspace(const Workspace& workspace, const std::vector<Window*>& replacingTabs) {
    if (replacingTabs.empty())
        return;
    Window* anchor = host_.selectedWindow(*replacingTabs.front());
    if (!anchor || !isManaged(*anchor))
        anchor = replacingTabs.back();
    closeAllInProgress_ = true;

    std::vector<Window*> opened;
    Window* previous = anchor;
    for (const QString& path : workspace.tabs) {
        auto module = OpenRepositoryGitCommand::execute(path);
        if (!module) {
            TARN_LOG_ERROR("{}", module.error().description());
            continue;
        }
        Window& tab = createWindowController();
        host_.addTabbedWindow(*previous, tab, WindowHost::Ordering::above);
        if (const auto id = tabWorkspaceId(*previous))
            setWorkspace(*id, tab);
        tab.showRepository(*module, false);
        opened.push_back(&tab);
        previous = &tab;
    }
    if (opened.empty())
        opened.push_back(&addRepositoryManagerTab(*anchor));
    for (Window* tab : opened)
        setWorkspace(workspace.id, *tab);

    for (Window* old : replacingTabs) {
        closingWindows_.insert(old);
        notifyTabListObservers(nullptr);
        host_.close(*old);
    }

    Window* selected = opened[size_t(clampedTabIndex(workspace.activeTabIndex, int64_t(opened.size())))];
    host_.setSelectedWindow(*selected);
    host_.makeKeyAndOrderFront(*selected);
    postWorkspaceDidChange();
    notifyTabListObservers(nullptr);
    closeAllInProgress_ = false;
}

void WindowManager::moveTab(Window& tab, const QString& workspaceId) {
    const std::shared_ptr<const GitModule> module = tab.gitModule();
    const auto index = indexOfWorkspace(workspaceId);
    if (!module || !isManaged(tab) || !index || tabWorkspaceId(tab) == workspaceId)
        return;
    TARN_LOG_INFO("Move tab '{}' to workspace '{}'", module->path(), workspaces_[*index].displayName());
    closeAllInProgress_ = true;
    if (Window* shown = tabOfWorkspace(workspaceId))
        openTab(module, *shown);
    else
        addTabPath(module->path(), *index);
    removeTabPath(module->path(), tab);
    keepLastWindowWithout({&tab});
    closingWindows_.insert(&tab);
    notifyTabListObservers(nullptr);
    // The tab may be gone after this.
    host_.close(tab);
    saveSession();
    closeAllInProgress_ = false;
}

void WindowManager::moveRepository(const QString& path, const QString& workspaceId) {
    if (!indexOfWorkspace(workspaceId))
        return;
    if (Window* tab = tabWithPath(path)) {
        moveTab(*tab, workspaceId);
    } else {
        if (const auto containing = workspace(path); containing && containing->id == workspaceId)
            return;
        if (!addRepository(path, *indexOfWorkspace(workspaceId)))
            return;
        TARN_LOG_INFO("Move repository '{}' to workspace '{}'", path,
                      workspaces_[*indexOfWorkspace(workspaceId)].displayName());
    }
    const auto target = indexOfWorkspace(workspaceId);
    for (size_t other = 0; other < workspaces_.size(); ++other) {
        if (other != target)
            removeTabPath(path, other);
    }
    saveSession();
}

bool WindowManager::addRepository(const QString& path, size_t workspaceIndex) {
    const QString id = workspaces_[workspaceIndex].id;
    if (!tabOfWorkspace(id)) {
        addTabPath(path, workspaceIndex);
        return true;
    }
    auto module = OpenRepositoryGitCommand::execute(path);
    if (!module) {
        TARN_LOG_ERROR("{}", module.error().description());
        return false;
    }
    if (Window* shown = tabOfWorkspace(id))
        openTab(*module, *shown);
    else if (const auto index = indexOfWorkspace(id))
        addTabPath((*module)->path(), *index);
    return true;
}

void WindowManager::updateWorkspaces(const std::vector<Workspace>& edited,
                                     const std::vector<Workspace>& startingFrom) {
    const auto holds = [](const std::vector<Workspace>& list, const QString& id) {
        return workspaceIndex(id, list).has_value();
    };
    std::vector<Workspace> removed;
    std::vector<Workspace> kept;
    for (const Workspace& workspace : workspaces_) {
        if (holds(startingFrom, workspace.id) && !holds(edited, workspace.id)) {
            removed.push_back(workspace);
            continue;
        }
        Workspace keep = workspace;
        if (const auto index = workspaceIndex(workspace.id, edited); index && edited[*index].name)
            keep.name = edited[*index].name;
        kept.push_back(std::move(keep));
    }
    for (const Workspace& workspace : edited) {
        if (!holds(startingFrom, workspace.id))
            kept.push_back(workspace);
    }
    workspaces_ = sortedWorkspaces(std::move(kept));

    for (const Workspace& workspace : removed) {
        Window* shown = tabOfWorkspace(workspace.id);
        if (!shown)
            continue;
        const std::vector<Window*> tabs = tabWindows(*shown);
        keepLastWindowWithout(tabs);
        for (Window* tab : tabs) {
            closingWindows_.insert(tab);
            notifyTabListObservers(nullptr);
            host_.close(*tab);
        }
    }
    postWorkspaceDidChange();
    notifyTabListObservers(nullptr);
    saveSession();
}

std::optional<Workspace> WindowManager::saveWorkspace(const QString& id) {
    const auto index = indexOfWorkspace(id);
    if (!index || workspaces_[*index].isNamed())
        return std::nullopt;
    const auto taken = [this](const QString& name) {
        return std::any_of(workspaces_.begin(), workspaces_.end(),
                           [&name](const Workspace& workspace) { return workspace.name == name; });
    };
    QString name = QStringLiteral("Untitled");
    for (int number = 2; taken(name); ++number)
        name = QStringLiteral("Untitled %1").arg(number);
    workspaces_[*index].name = name;
    workspaces_ = sortedWorkspaces(std::move(workspaces_));
    postWorkspaceDidChange();
    notifyTabListObservers(nullptr);
    saveSession();
    if (const auto saved = indexOfWorkspace(id))
        return workspaces_[*saved];
    return std::nullopt;
}
