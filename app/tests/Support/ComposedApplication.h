#pragma once

// The application as main composes it (AppDelegateComposition, with every installer the delegate calls),
// launched over real windows on the offscreen platform (a window manager on the Qt window host, with the main
// menu on each window), on a profile and a session bus of the test's own. Tests of wiring open their
// repositories here and reach a feature the way a user does (the main menu and its keys, the toolbar, a tab's
// own views and menus), so that what they find is what the running application has.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QThreadPool>

#include "AppDelegate.h"
#include "AppDelegateComposition.h"
#include "AppDelegateMenu.h"
#include "AppTestSupport.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Preferences/CCNPreferencesWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/SheetFramework/ErrorSheetProvider.h"
#include "Controllers/WindowManager/RepositoryTabList.h"
#include "Controllers/WindowManager/TabbedMainWindow.h"
#include "Controllers/WindowManager/TabbedWindowHost.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Extensions/Bt/FsMonitor.h"
#include "GitRunSupport.h"
#include "IsolatedProfile.h"
#include "Jobs/JobQueue.h"
#include "Platform/UserDefaults.h"
#include "PrivateSessionBus.h"
#include "Services/RepositoryManager.h"

namespace tarn::test {

// The repository browser's rescans of the source folder (the window of a launch shows the browser) end,
// their changes to the repository list applied: a test that reads names from the list calls it before the
// list is put back, so that no rescan adds its repositories during a later test. A rescan hands its changes
// to the main thread, which goes on with its events meanwhile.
inline void endRescans() {
    EXPECT_TRUE(waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
    QCoreApplication::sendPostedEvents();
}

// The item titled title in menu or its submenus; null when there is none.
inline QAction* findItem(const QMenu& menu, const QString& title) {
    for (QAction* item : menu.actions()) {
        if (item->text() == title)
            return item;
        if (item->menu()) {
            if (QAction* inner = findItem(*item->menu(), title))
                return inner;
        }
    }
    return nullptr;
}

inline QAction* findItem(const QMenuBar& bar, const QString& title) {
    for (QAction* top : bar.actions()) {
        if (QAction* item = top->menu() ? findItem(*top->menu(), title) : nullptr)
            return item;
    }
    return nullptr;
}

// The menu of the bar titled title ("&Repository"); null when there is none.
inline QMenu* topMenu(const QMenuBar& bar, const QString& title) {
    for (QAction* top : bar.actions()) {
        if (top->menu() && top->text() == title)
            return top->menu();
    }
    return nullptr;
}

// The first object of kind below a shown top-level window (the controller a window owns); null when none.
template <typename Kind> Kind* shownWindowChild() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        // Not every controller declares its meta-object, so the search goes by the type itself.
        for (QObject* child : window->findChildren<QObject*>())
            if (auto* found = dynamic_cast<Kind*>(child))
                return found;
    }
    return nullptr;
}

// Brings menu up to date as opening it does, then triggers its item titled title; false when there is none.
inline bool triggerItem(QMenu& menu, const QString& title) {
    emit menu.aboutToShow();
    QAction* item = findItem(menu, title);
    if (!item)
        return false;
    item->trigger();
    return true;
}

// The top-level window of kind that is shown, or none.
template <typename Kind> Kind* shownWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<Kind*>(window); found && found->isVisible())
            return found;
    return nullptr;
}

class ComposedApplicationTest : public GitRunTest {
protected:
    using Window = WindowManager::Window;

    void SetUp() override {
        GitRunTest::SetUp();
        ASSERT_TRUE(bus_.isConnected());
        applicationDefaults_ =
            std::make_unique<UserDefaults>(profile_.folder("config") + QStringLiteral("/Tarn/defaults.json"));
        // A user who has been through the welcome window: the repository list has a source folder.
        savedSourceFolders_ = RepositoryManager::shared().sourceDirs;
        RepositoryManager::shared().sourceDirs = {QString::fromStdString(root())};
        // The tabs mark their repositories opened in the list; the test leaves it as it found it.
        savedRepositories_ = RepositoryManager::shared().repositories;
        launch();
    }
    void TearDown() override {
        end();
        RepositoryManager::shared().sourceDirs = savedSourceFolders_;
        RepositoryManager::shared().repositories = savedRepositories_;
        applicationDefaults_.reset();
        GitRunTest::TearDown();
    }

    // Quits as the user does (the delegate's end of the application) with no window closed first, and
    // starts the application again: new windows, and the repository list as the new start reads it
    // from its file.
    void restart() {
        endRescans();
        delegate_->applicationWillTerminate();
        end();
        RepositoryManager::shared().repositories.clear();
        RepositoryManager::shared().load();
        launch();
    }

    // The store the application reads and writes: the composition's, which UserDefaults::standard() is
    // while the application runs (the git fixture's own store is not).
    UserDefaults& defaults() { return *applicationDefaults_; }

    // Opens the folder in a tab as the user does and waits for the tab's first snapshot and status.
    Window& open(const std::string& folder) {
        auto opened = manager_->openRepository(qpath(folder));
        EXPECT_TRUE(opened.has_value()) << folder;
        Window& window = **opened;
        EXPECT_TRUE(waitUntil([&] { return loaded(window); }));
        openedQueues_.push_back(controller(window).jobQueue());
        return window;
    }
    static bool loaded(const Window& window) {
        const auto& tab = window.tabRepositoryController();
        return tab && tab->repositoryData() && tab->repositoryStatus() && !tab->jobQueue()->hasRunningJobs();
    }
    static RepositoryController& controller(const Window& window) {
        return *window.tabRepositoryController();
    }
    TabbedMainWindow& mainWindow(const Window& window) const { return *host_->windowOf(window); }
    // Chooses title in the main menu of tab's window as a click does once its menu and submenus have
    // opened: the menus brought up to date as opening them does, the item shown and enabled there.
    void choose(const Window& tab, const QString& title) {
        QMenuBar& bar = *mainWindow(tab).menuBar();
        delegate_->mainMenu()->updateTabItems(&bar);
        for (QMenu* menu : bar.findChildren<QMenu*>())
            emit menu->aboutToShow();
        QAction* item = findItem(bar, title);
        ASSERT_TRUE(item) << "no item " << title.toStdString();
        ASSERT_TRUE(item->isVisible() && item->isEnabled()) << title.toStdString();
        item->trigger();
        QCoreApplication::processEvents();
    }
    // Chooses Preferences… in the main menu of tab's window; the preferences window once it shows.
    CCNPreferencesWindow* showPreferences(const Window& tab) const {
        QAction* item = findItem(*mainWindow(tab).menuBar(), QStringLiteral("Preferences…"));
        EXPECT_TRUE(item);
        if (!item)
            return nullptr;
        item->trigger();
        CCNPreferencesWindow* window = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (window = shownWindow<CCNPreferencesWindow>()) != nullptr; }));
        return window;
    }

    // The application as main starts it, over windows of its own.
    void launch() {
        host_ = std::make_unique<TabbedWindowHost>();
        manager_ = std::make_unique<WindowManager>(*host_, std::nullopt, 3600);
        FsMonitor::setObservers(std::make_shared<RepositoryTabList>(*manager_));
        composition_ =
            std::make_unique<AppDelegateComposition>(*manager_, *applicationDefaults_, bus_.connection());
        delegate_ = &composition_->delegate();
        delegate_->applicationDidFinishLaunching({QStringLiteral("Tarn")});
    }
    // The application and its windows gone, once the tabs' jobs have ended.
    void end() {
        if (!manager_)
            return;
        for (Window* window : manager_->managedWindows()) {
            if (const auto& controller = window->tabRepositoryController()) {
                EXPECT_TRUE(waitUntil([&] { return !controller->jobQueue()->hasRunningJobs(); }));
            }
        }
        // So are those of the tabs a test closed: a job runs on after its tab, and reads the store that
        // the test drops next (a running job holds its queue).
        for (const std::weak_ptr<JobQueue>& opened : std::exchange(openedQueues_, {}))
            if (const std::shared_ptr<JobQueue> queue = opened.lock())
                EXPECT_TRUE(waitUntil([&] { return !queue->hasRunningJobs(); }));
        delegate_ = nullptr;
        composition_.reset();
        // The error window the composition installed for the whole program goes with it.
        ErrorSheetProvider::setShared(nullptr);
        FsMonitor::setObservers(nullptr);
        manager_.reset();
        host_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    IsolatedProfile profile_;
    PrivateSessionBus bus_;
    std::unique_ptr<TabbedWindowHost> host_;
    std::unique_ptr<WindowManager> manager_;
    std::unique_ptr<UserDefaults> applicationDefaults_;
    std::unique_ptr<AppDelegateComposition> composition_;
    AppDelegate* delegate_ = nullptr;
    QStringList savedSourceFolders_;
    std::vector<RepositoryManager::Repository> savedRepositories_;
    // The job queues of the tabs open() opened, closed since or not.
    std::vector<std::weak_ptr<JobQueue>> openedQueues_;
};

} // namespace tarn::test
