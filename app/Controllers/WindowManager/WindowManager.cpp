#include "Controllers/WindowManager/WindowManager.h"

#include <algorithm>

#include <QTimer>

#include "Controllers/MainWindow/TabListSidebarController.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/WindowManager/RepositoryTabList.h"
#include "Controllers/WindowManager/TabbedWindowHost.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Models/GitModule.h"
#include "Platform/NotificationCenter.h"
#include "UI/NotificationNames.h"

WindowManager::WindowManager(WindowHost& host, std::optional<QString> sessionFilePath,
                             double tabChangeSaveDelaySeconds)
    : host_(host)
    , sessionFilePath_(std::move(sessionFilePath))
    , clock_([] { return QDateTime::currentDateTimeUtc(); })
    , workspaces_(Session::defaultSession().workspaces)
    , lastWindowFrame_(Session::defaultFrame())
    , tabCommands_(std::make_shared<TabCommands>()) {
    saveAfterTabChange_ = DelayedAction<>::create(tabChangeSaveDelaySeconds, [this](const std::monostate&) {
        if (!managedWindows_.empty() && !closeAllInProgress_)
            saveSession();
    });
    host_.setDelegate(this);
}

WindowManager::~WindowManager() {
    saveAfterTabChange_->cancel();
    // Tabs may outlive their manager in their host; they must not reach it afterwards.
    for (const auto& window : managedWindows_)
        window->setWindowManager(nullptr);
    if (host_.delegate() == this)
        host_.setDelegate(nullptr);
}

WindowManager& WindowManager::shared() {
    // Lives until the process ends, as the windows it manages do.
    static WindowManager* const manager = [] {
        auto* made = new WindowManager(TabbedWindowHost::shared(), Session::sessionFileUrl());
        // The monitor's reports go to the tabs this manager holds.
        FsMonitor::setObservers(std::make_shared<RepositoryTabList>(*made));
        return made;
    }();
    return *manager;
}

std::vector<WindowManager::Window*> WindowManager::managedWindows() const {
    std::vector<Window*> windows;
    windows.reserve(managedWindows_.size());
    for (const auto& window : managedWindows_)
        windows.push_back(window.get());
    return windows;
}

std::vector<std::shared_ptr<const GitModule>> WindowManager::tabRepositories() const {
    std::vector<std::shared_ptr<const GitModule>> repositories;
    repositories.reserve(managedWindows_.size());
    for (const auto& window : managedWindows_)
        repositories.push_back(window->gitModule());
    return repositories;
}

std::vector<std::shared_ptr<TabContext>> WindowManager::tabRepositoryControllers() const {
    std::vector<std::shared_ptr<TabContext>> controllers;
    for (const auto& window : managedWindows_) {
        if (auto controller = window->repositoryContext())
            controllers.push_back(controller);
    }
    return controllers;
}

bool WindowManager::isManaged(const Window& window) const {
    return std::any_of(managedWindows_.begin(), managedWindows_.end(),
                       [&window](const auto& managed) { return managed.get() == &window; });
}

std::optional<QString> WindowManager::tabWorkspaceId(const Window& window) const {
    const auto found = tabWorkspaceIds_.find(&window);
    if (found == tabWorkspaceIds_.end())
        return std::nullopt;
    return found->second;
}

WindowManager::Window* WindowManager::currentWindowController() const {
    for (const auto& managed : managedWindows_) {
        if (host_.isMainWindow(*managed))
            return managed.get();
    }
    for (Window* window : host_.orderedWindows()) {
        if (isManaged(*window) && host_.isVisible(*window))
            return window;
    }
    if (!managedWindows_.empty()) {
        Window* selected = host_.selectedWindow(*managedWindows_.front());
        if (selected && isManaged(*selected))
            return selected;
    }
    return nullptr;
}

WindowManager::Window& WindowManager::newWindow(std::optional<QRectF> frame) {
    const Window* current = currentWindowController();
    const bool fullScreen = current && host_.isFullScreen(*current);
    Window& window = createWindowController();
    setWorkspace(createWorkspace().id, window);
    host_.setFrame(window, frame.value_or(lastWindowFrame_));
    window.showRepositoryManager();
    host_.showWindow(window);
    if (fullScreen)
        host_.toggleFullScreen(window);
    return window;
}

WindowManager::Window& WindowManager::createWindowController() {
    auto window = std::make_shared<Window>(tabCommands_);
    window->setWindowManager(this);
    host_.createWindow(window);
    managedWindows_.push_back(window);
    setNeedsTabListReload();
    return *window;
}

void WindowManager::recordClosedWindow(Window& window, std::optional<QString> previousTabPath,
                                       std::optional<QString> nextTabPath,
                                       std::optional<QStringList> allTabPaths) {
    if (closeAllInProgress_ || !window.gitModule())
        return;
    const QString path = window.gitModule()->path();
    std::optional<QString> selectedTabPath;
    if (allTabPaths) {
        if (const Window* selected = host_.selectedWindow(window); selected && selected->gitModule())
            selectedTabPath = selected->gitModule()->path();
    }
    closedTabs_.recordUserClose(ClosedWindow{host_.frame(window), host_.isFullScreen(window), path,
                                             tabWorkspaceId(window), now(), std::move(previousTabPath),
                                             std::move(nextTabPath), std::move(allTabPaths),
                                             std::move(selectedTabPath)});
}

void WindowManager::handleWindowWillClose(Window& window) {
    // Only managed tabs are followed; a tab leaves the manager once.
    if (!isManaged(window))
        return;
    const QRectF frame = host_.frame(window);
    if (!closeAllInProgress_ && window.gitModule()) {
        const QString path = window.gitModule()->path();
        if (!closedTabs_.takeUserClose(path)) {
            closedTabs_.record(ClosedWindow{frame, host_.isFullScreen(window), path, tabWorkspaceId(window),
                                            now(), std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        }
    }
    closingWindows_.erase(&window);
    restoreRememberedTabs(window);
    tabWorkspaceIds_.erase(&window);
    removeManagedWindow(window);
    lastWindowFrame_ = frame;
}

void WindowManager::removeManagedWindow(const Window& window) {
    std::erase_if(managedWindows_, [&window](const auto& managed) { return managed.get() == &window; });
    setNeedsTabListReload();
}

WindowManager::Window* WindowManager::repositoryManagerTab(const Window& window) const {
    for (Window* tab : tabWindows(window)) {
        if (tab->showsRepositoryManager())
            return tab;
    }
    return nullptr;
}

std::unique_ptr<TabListSidebar> WindowManager::makeTabListSidebar(Window& owner) {
    return std::make_unique<TabListSidebarController>(owner);
}

void WindowManager::setTabListObserver(const void* observer, TabListObserver callback) {
    tabListObservers_[observer] = std::move(callback);
}

void WindowManager::removeTabListObserver(const void* observer) {
    tabListObservers_.erase(observer);
}

void WindowManager::setTabDotObserver(const void* observer, TabDotObserver callback) {
    tabDotObservers_[observer] = std::move(callback);
}

void WindowManager::removeTabDotObserver(const void* observer) {
    tabDotObservers_.erase(observer);
}

void WindowManager::notifyTabListObservers(Window* window) {
    // A callback may remove observers.
    const auto observers = tabListObservers_;
    for (const auto& [observer, callback] : observers)
        callback(window);
}

void WindowManager::notifyTabDotObservers(Window& window) {
    const auto observers = tabDotObservers_;
    for (const auto& [observer, callback] : observers)
        callback(window);
}

void WindowManager::setNeedsTabListReload() {
    if (needsTabListReload_)
        return;
    needsTabListReload_ = true;
    QTimer::singleShot(0, &deferredWork_, [this] { runTabListReload(); });
}

void WindowManager::runTabListReload() {
    needsTabListReload_ = false;
    lastTabOrderSignature_ = tabOrderSignature();
    reconcileWorkspaces();
    if (needsWorkspaceChangedNotification_)
        postWorkspaceDidChange();
    notifyTabListObservers(nullptr);
    scheduleSaveAfterTabChange();
}

void WindowManager::postWorkspaceDidChange() {
    needsWorkspaceChangedNotification_ = false;
    NotificationCenter::defaultCenter().post(NotificationName::workspaceDidChange());
}

std::optional<std::vector<WindowManager::Window*>> WindowManager::tabbedWindows(const Window& window) const {
    std::vector<Window*> windows = host_.tabGroupWindows(window);
    if (windows.empty())
        return std::nullopt;
    return windows;
}

// The user closes a tab: it is recorded with its neighbours and its window's repositories, and its
// window's tab list is captured before the window's tabs go one by one.
void WindowManager::windowShouldClose(Window& tab) {
    if (!isManaged(tab))
        return;
    std::optional<QString> previousPath;
    std::optional<QString> nextPath;
    std::optional<QStringList> allPaths;
    if (const auto tabbed = tabbedWindows(tab)) {
        const auto position = std::find(tabbed->begin(), tabbed->end(), &tab);
        if (position != tabbed->end()) {
            const auto index = size_t(position - tabbed->begin());
            if (index >= 1 && (*tabbed)[index - 1]->gitModule())
                previousPath = (*tabbed)[index - 1]->gitModule()->path();
            if (index + 1 < tabbed->size() && (*tabbed)[index + 1]->gitModule())
                nextPath = (*tabbed)[index + 1]->gitModule()->path();
        }
        if (tabbed->size() >= 2) {
            allPaths.emplace();
            for (const Window* window : *tabbed) {
                if (window->gitModule())
                    allPaths->push_back(window->gitModule()->path());
            }
        }
    }
    recordClosedWindow(tab, std::move(previousPath), std::move(nextPath), std::move(allPaths));
    rememberTabsOfClosingWindow(tab);
    closingWindows_.insert(&tab);
    notifyTabListObservers(nullptr);
}

void WindowManager::windowWillClose(Window& tab) {
    handleWindowWillClose(tab);
}

void WindowManager::windowDidBecomeMain(Window& tab) {
    if (!isManaged(tab))
        return;
    tab.windowDidBecomeMain();
    notifyTabListObservers(&tab);
    scheduleTabOrderCheck();
    scheduleWorkspaceReconcile();
}

void WindowManager::windowDidUpdate(Window& tab) {
    if (!isManaged(tab))
        return;
    if (const auto tabbed = tabbedWindows(tab); tabbed && tabbed->size() > 1)
        scheduleTabOrderCheck();
}
