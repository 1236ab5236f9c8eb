#pragma once

// A loaded repository tab over a clone of a bare remote, on a tab of a test window, for the tests of the
// remote sheets: "work" makes commits and pushes them to "served/remote.git", "local" is the clone the tab
// shows. Sheets are presented on the tab; their jobs run on the tab's queue.

#include <memory>
#include <string>

#include "LoadedRepositorySupport.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "SheetTestSupport.h"

namespace tarn::test {

class RemoteSheetTest : public LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        init_repository("work");
        commit_file("work", "a.txt", "one\n", "First");
        git(root(), {"clone", "--quiet", "--bare", path("work"), path("served/remote.git")});
        git("work", {"remote", "add", "origin", path("served/remote.git")});
        git("work", {"fetch", "--quiet", "origin"});
        git(root(), {"clone", "--quiet", path("served/remote.git"), path("local")});
        git("local", {"config", "user.name", "Tarn Test"});
        git("local", {"config", "user.email", "test@example.com"});
        tab_ = window_.addTab(QStringLiteral("local"));
        window_.window.show();
    }

    void TearDown() override {
        tab_.reset();
        LoadedRepositoryTest::TearDown();
    }

    void openLocal() { open(path("local")); }

    // A commit made in "work" and pushed to the remote's branch: the remote moved on.
    std::string advanceRemote(const std::string& file, const std::string& branch = "main") {
        const std::string id = commit_file("work", file, file + "\n", "Remote " + file);
        git("work", {"push", "--quiet", "origin", "HEAD:" + branch});
        return id;
    }

    // The remote's reference, or "" when it has none.
    std::string remoteRef(const std::string& name) {
        const ProcessOutput out = git_result("served/remote.git", {"rev-parse", "--verify", "--quiet", name});
        return out.exit_code == 0 ? out.out.substr(0, 40) : std::string();
    }

    std::string revParse(const std::string& folder, const std::string& revision) {
        const ProcessOutput out = git_result(folder, {"rev-parse", "--verify", "--quiet", revision});
        return out.exit_code == 0 ? out.out.substr(0, 40) : std::string();
    }

    // The configured value, or "" when it is not set.
    std::string config(const std::string& key) {
        const ProcessOutput out = git_result("local", {"config", key});
        return out.exit_code == 0 ? out.out.substr(0, out.out.size() - 1) : std::string();
    }

    template <typename Sheet> Sheet* shownSheet() const {
        return dynamic_cast<Sheet*>(tab_->sheetPresenter().currentSheet());
    }

    std::shared_ptr<const LocalBranch> localBranch(const QString& name) const {
        for (const auto& branch : controller_->repositoryData()->references()->localBranches()) {
            if (branch->name() == name)
                return branch;
        }
        return nullptr;
    }
    std::shared_ptr<const RemoteBranch> remoteBranch(const QString& name) const {
        for (const auto& branch : controller_->repositoryData()->references()->remoteBranches()) {
            if (branch->name() == name)
                return branch;
        }
        return nullptr;
    }
    std::shared_ptr<const Tag> tag(const QString& name) const {
        for (const auto& item : controller_->repositoryData()->references()->tags()) {
            if (item->name() == name)
                return item;
        }
        return nullptr;
    }

    // Waits until the tab's jobs (the sheets' pushes and their refreshes) have all ended.
    void waitForJobs() {
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(waitUntil([&] {
                QCoreApplication::processEvents();
                return !controller_->jobQueue()->hasRunningJobs() && !tab_->sheetJobQueue()->hasRunningJobs();
            }));
            QCoreApplication::processEvents();
        }
    }

    TestWindow window_;
    std::unique_ptr<PlainTab> tab_;
};

} // namespace tarn::test
