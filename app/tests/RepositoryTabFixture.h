#pragma once

// Repository tabs in real windows on the offscreen platform: a window manager over the Qt host, with the
// file-system monitor reporting to its tabs, and a way to open a repository in a tab and wait until it
// has loaded.

#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Extensions/Bt/FsMonitor.h"
#include "GitRunSupport.h"
#include "Jobs/JobQueue.h"
#include "UI/WindowManager/RepositoryTabList.h"
#include "UI/WindowManager/TabbedWindowHost.h"
#include "UI/WindowManager/WindowManager.h"

namespace tarn::test {

class RepositoryTabFixture : public GitRunTest {
protected:
    using Window = WindowManager::Window;

    void SetUp() override {
        GitRunTest::SetUp();
        host_ = std::make_unique<TabbedWindowHost>();
        manager_ = std::make_unique<WindowManager>(*host_, std::nullopt, 3600);
        FsMonitor::setObservers(std::make_shared<RepositoryTabList>(*manager_));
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
        GitRunTest::TearDown();
    }

    Window& open(const std::string& repository) {
        auto opened = manager_->openRepository(QString::fromStdString(repository));
        EXPECT_TRUE(opened.has_value()) << repository;
        Window& window = **opened;
        EXPECT_TRUE(waitUntil([&] { return loaded(window); }));
        return window;
    }
    // The tab has its first snapshot and no refresh is running.
    static bool loaded(const Window& window) {
        const auto& tab = window.tabRepositoryController();
        return tab && tab->repositoryData() && tab->repositoryStatus() && !tab->jobQueue()->hasRunningJobs();
    }

    std::unique_ptr<TabbedWindowHost> host_;
    std::unique_ptr<WindowManager> manager_;
};

} // namespace tarn::test
