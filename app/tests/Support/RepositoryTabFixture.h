#pragma once

// Repository tabs in real windows on the offscreen platform: a window manager over the Qt window host,
// with the file-system monitor reporting to its tabs, and the repositories of the tests opened in tabs
// the way the user opens them.

#include <initializer_list>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QStringList>

#include "AppTestSupport.h"
#include "Commands/Wiring/TabCommandHooksInstaller.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/WindowManager/RepositoryTabList.h"
#include "Controllers/WindowManager/TabbedMainWindow.h"
#include "Controllers/WindowManager/TabbedWindowHost.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Jobs/JobQueue.h"
#include "Services/RepositoryManager.h"
#include "TwoAppsAndASubmodule.h"
#include "UI/WindowManager/DetachableTabBar.h"

namespace tarn::test {

class RepositoryTabFixture : public TwoAppsAndASubmoduleTest {
protected:
    using Window = WindowManager::Window;

    void SetUp() override {
        TwoAppsAndASubmoduleTest::SetUp();
        host_ = std::make_unique<TabbedWindowHost>();
        manager_ = std::make_unique<WindowManager>(*host_, std::nullopt, 3600);
        // The commands the tabs start, as the application installs them.
        installTabCommandHooks(manager_->tabCommands());
        FsMonitor::setObservers(std::make_shared<RepositoryTabList>(*manager_));
        // Names given to the tests' repositories go to the repository list; the test leaves it as it
        // found it.
        savedRepositories_ = RepositoryManager::shared().repositories;
    }
    void TearDown() override {
        for (Window* window : manager_->managedWindows()) {
            if (const auto& controller = window->tabRepositoryController()) {
                EXPECT_TRUE(waitUntil([&] { return !controller->jobQueue()->hasRunningJobs(); }));
            }
        }
        FsMonitor::setObservers(nullptr);
        manager_.reset();
        host_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RepositoryManager::shared().repositories = savedRepositories_;
        TwoAppsAndASubmoduleTest::TearDown();
    }

    // Opens the repository in a tab and waits for its first snapshot.
    Window& open(const std::string& repository) {
        auto opened = manager_->openRepository(QString::fromStdString(repository));
        EXPECT_TRUE(opened.has_value()) << repository;
        Window& window = **opened;
        EXPECT_TRUE(waitUntil([&] { return loaded(window); }));
        return window;
    }
    static RepositoryController& controller(const Window& window) {
        return *window.tabRepositoryController();
    }
    // The tab has its first snapshot and no refresh is running.
    static bool loaded(const Window& window) {
        const auto& tab = window.tabRepositoryController();
        return tab && tab->repositoryData() && tab->repositoryStatus() && !tab->jobQueue()->hasRunningJobs();
    }
    // What the tab bar shows for each tab.
    QStringList tabTitles(std::initializer_list<const Window*> tabs) const {
        QCoreApplication::processEvents();
        QStringList titles;
        for (const Window* tab : tabs) {
            TabbedMainWindow* window = host_->windowOf(*tab);
            titles.push_back(window ? window->tabBar()->tabText(window->indexOf(*tab)) : QString());
        }
        return titles;
    }

    std::unique_ptr<TabbedWindowHost> host_;
    std::unique_ptr<WindowManager> manager_;
    std::vector<RepositoryManager::Repository> savedRepositories_;
};

} // namespace tarn::test
