// Repository tabs: turning a repository path into a tab, the new-tab button, the views of a window's
// tabs, the tab-order check and the tab of a linked worktree whose folder has gone.

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Models/GitModule.h"
#include "Platform/Log.h"

WindowManager::Window* WindowManager::tabShowing(const GitModule& module) const {
    for (const auto& managed : managedWindows_) {
        if (managed->gitModule() && *managed->gitModule() == module)
            return managed.get();
    }
    return nullptr;
}

WindowManager::Window* WindowManager::tabWithPath(const QString& path) const {
    for (const auto& managed : managedWindows_) {
        if (managed->gitModule() && managed->gitModule()->path() == path)
            return managed.get();
    }
    return nullptr;
}

WindowManager::Window* WindowManager::tabOfWorkspace(const QString& id) const {
    for (const auto& managed : managedWindows_) {
        if (tabWorkspaceId(*managed) == id)
            return managed.get();
    }
    return nullptr;
}

GitResult<RepositoryTabHost*> WindowManager::openRepositoryTab(const QString& path) {
    const GitResult<Window*> opened = openRepository(path);
    if (!opened)
        return gitFailure(opened.error());
    RepositoryTabHost* tab = *opened;
    return tab;
}

GitResult<WindowManager::Window*> WindowManager::openRepository(const QString& path, const GitModule* after) {
    auto opened = OpenRepositoryGitCommand::execute(path);
    if (!opened) {
        TARN_LOG_ERROR("{}", opened.error().description());
        return gitFailure(opened.error());
    }
    const std::shared_ptr<const GitModule> module = *opened;
    Window* current = currentWindowController();

    Window* result = tabShowing(*module);
    if (!result && after) {
        Window* anchor = tabShowing(*after);
        if (anchor && host_.tabGroup(*anchor)) {
            Window& window = createWindowController();
            host_.addTabbedWindow(*anchor, window, WindowHost::Ordering::above);
            if (const auto id = tabWorkspaceId(*anchor))
                setWorkspace(*id, window);
            window.showRepository(module, false);
            result = &window;
        }
    }
    if (!result && current && host_.tabGroup(*current)) {
        if (Window* manager = repositoryManagerTab(*current)) {
            manager->showRepository(module, true);
            result = manager;
        } else {
            Window& window = createWindowController();
            host_.addTabbedWindow(*current, window, WindowHost::Ordering::above);
            if (const auto id = tabWorkspaceId(*current))
                setWorkspace(*id, window);
            window.showRepository(module, false);
            result = &window;
        }
    }
    if (!result) {
        Window& window = createWindowController();
        setWorkspace(createWorkspace().id, window);
        host_.setFrame(window, lastWindowFrame_);
        window.showRepository(module, true);
        host_.showWindow(window);
        result = &window;
    }

    host_.makeKeyAndOrderFront(*result);
    if (Window* manager = repositoryManagerTab(*result))
        host_.close(*manager);
    return result;
}

void WindowManager::openRepositoryManagerTab(Window& window) {
    if (window.showsRepositoryManager())
        host_.makeKeyAndOrderFront(window);
    if (const auto tabbed = tabbedWindows(window)) {
        for (Window* tab : *tabbed) {
            if (tab->showsRepositoryManager()) {
                host_.makeKeyAndOrderFront(*tab);
                return;
            }
        }
    }
    host_.makeKeyAndOrderFront(addRepositoryManagerTab(window));
}

WindowManager::Window& WindowManager::addRepositoryManagerTab(Window& anchor) {
    Window& tab = createWindowController();
    host_.addTabbedWindow(anchor, tab, WindowHost::Ordering::above);
    // The anchor's workspace, unless it is gone (the dialog deleted it): then one of its own.
    const auto id = tabWorkspaceId(anchor);
    setWorkspace(id && indexOfWorkspace(*id) ? *id : createWorkspace().id, tab);
    tab.showRepositoryManager();
    return tab;
}

void WindowManager::keepLastWindowWithout(const std::vector<Window*>& closing) {
    const std::vector<Window*> shown = host_.orderedWindows();
    const auto closes = [&closing](const Window* tab) {
        return std::find(closing.begin(), closing.end(), tab) != closing.end();
    };
    if (closing.empty() || shown.empty() || !std::all_of(shown.begin(), shown.end(), closes))
        return;
    host_.makeKeyAndOrderFront(addRepositoryManagerTab(*closing.front()));
}

void WindowManager::openTab(const std::shared_ptr<const GitModule>& module, Window& window) {
    const std::vector<Window*> tabs = tabWindows(window);
    for (const Window* tab : tabs) {
        if (tab->gitModule() && *tab->gitModule() == *module)
            return;
    }
    Window* anchor = host_.selectedWindow(*tabs.front());
    if (!anchor || !isManaged(*anchor))
        anchor = &window;
    Window& tab = createWindowController();
    host_.addTabbedWindow(*anchor, tab, WindowHost::Ordering::above);
    if (const auto id = tabWorkspaceId(*anchor))
        setWorkspace(*id, tab);
    tab.showRepository(module, false);
}

std::vector<WindowManager::Window*> WindowManager::tabWindows(const Window& window) const {
    std::vector<Window*> windows;
    for (Window* tab : host_.tabGroupWindows(window)) {
        if (isManaged(*tab))
            windows.push_back(tab);
    }
    if (windows.empty())
        windows.push_back(const_cast<Window*>(&window));
    return windows;
}

std::vector<std::vector<WindowManager::Window*>> WindowManager::allTabGroups() const {
    std::vector<std::vector<Window*>> groups;
    std::unordered_set<const Window*> seen;
    for (const auto& managed : managedWindows_) {
        if (seen.contains(managed.get()))
            continue;
        std::vector<Window*> group = tabWindows(*managed);
        for (const Window* window : group)
            seen.insert(window);
        groups.push_back(std::move(group));
    }
    return groups;
}

WindowManager::VisibleTabs WindowManager::visibleTabControllers(const Window& window) const {
    VisibleTabs visible;
    const std::vector<Window*> tabs =
        tabbedWindows(window).value_or(std::vector<Window*>{const_cast<Window*>(&window)});
    for (Window* tab : tabs) {
        if (!closingWindows_.contains(tab))
            visible.controllers.push_back(tab);
    }
    if (const Window* selected = host_.selectedWindow(window)) {
        const auto found = std::find(visible.controllers.begin(), visible.controllers.end(), selected);
        if (found != visible.controllers.end())
            visible.selectedIndex = size_t(found - visible.controllers.begin());
    }
    return visible;
}

std::vector<const WindowManager::Window*> WindowManager::tabOrderSignature() const {
    std::vector<const Window*> signature;
    std::unordered_set<const void*> seenGroups;
    for (const auto& managed : managedWindows_) {
        const void* group = host_.tabGroup(*managed);
        if (!group) {
            signature.push_back(managed.get());
        } else if (seenGroups.insert(group).second) {
            for (const Window* window : host_.tabGroupWindows(*managed))
                signature.push_back(window);
        }
    }
    return signature;
}

void WindowManager::scheduleTabOrderCheck() {
    if (tabOrderCheckScheduled_)
        return;
    tabOrderCheckScheduled_ = true;
    QTimer::singleShot(0, &deferredWork_, [this] {
        tabOrderCheckScheduled_ = false;
        if (tabOrderSignature() != lastTabOrderSignature_)
            setNeedsTabListReload();
    });
}

bool WindowManager::isWorktreeMissing(const GitModule& module) {
    if (!QFileInfo(module.path()).isDir())
        return true;
    const QString worktreeGitDir = module.worktreeGitDir().value_or(QString());
    if (!QFileInfo(worktreeGitDir).isDir())
        return true;
    return !QFileInfo::exists(worktreeGitDir + QStringLiteral("/commondir"));
}

bool WindowManager::closeTabsIfRepositoryMissing(const GitModule& module) {
    if (!module.worktreeGitDir() || !isWorktreeMissing(module))
        return false;
    // The module may belong to the tab that closes now.
    const QString path = module.path();
    Window* tab = tabWithPath(path);
    // Only a user who was looking at the vanished worktree is taken to the main working tree; one who
    // deleted it from another tab stays there.
    const QFileInfo commonGitDir(module.commonGitDir());
    if (tab && host_.isKeyWindow(*tab) && commonGitDir.fileName() == QLatin1String(".git")) {
        const QString mainWorkingTree = QDir::cleanPath(commonGitDir.absolutePath());
        for (const auto& managed : managedWindows_) {
            const auto& other = managed->gitModule();
            if (other && !other->worktreeGitDir() && other->commonGitDir() == module.commonGitDir() &&
                other->path() == mainWorkingTree) {
                host_.makeKeyAndOrderFront(*managed);
                break;
            }
        }
    }
    if (tab) {
        keepLastWindowWithout({tab});
        host_.close(*tab);
    }
    return true;
}
