#pragma once

// A repository tab without a window whose repository was made by git in the test folder and read once
// in full, as a tab reads it when it opens: its controller has a snapshot and a status.

#include <memory>
#include <string>

#include <QCoreApplication>

#include "AppTestSupport.h"
#include "GitRunSupport.h"
#include "Platform/NotificationCenter.h"
#include "RefreshControllerSupport.h"

namespace tarn::test {

class LoadedRepositoryTest : public GitRunTest {
protected:
    void TearDown() override {
        waitForIdle();
        controller_.reset();
        GitRunTest::TearDown();
    }

    // Opens the repository at path and reads everything.
    void open(const std::string& repository) {
        const auto opened = openRepository(repository);
        controller_ = std::make_shared<TestRepositoryController>(opened.module, opened.store, &center_);
        controller_->setUserDefaults(&defaults());
        reload();
    }

    // Reads everything again and waits until the snapshot and the status are in place.
    void reload() {
        controller_->refresh(Subdomain::all, std::nullopt, true);
        waitForIdle();
        QCoreApplication::processEvents();
        ASSERT_TRUE(controller_->repositoryData());
        ASSERT_TRUE(controller_->repositoryStatus());
    }

    void waitForIdle() {
        if (controller_) {
            EXPECT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
        }
    }

    NotificationCenter center_;
    std::shared_ptr<TestRepositoryController> controller_;
};

} // namespace tarn::test
