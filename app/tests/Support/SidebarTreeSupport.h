#pragma once

// The sidebar of a repository with one of each kind of row, for the tests of its selection and its drag
// and drop.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QStringList>

#include "LoadedRepositorySupport.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarRows.h"

namespace tarn::test {

// The repository: main with two commits and a stash, the branches feature/login, release/fix/old and
// -evil (a name that reads as an option), old/gone whose upstream was deleted, the tag v1 and the remote
// origin with main.
class SidebarRepositoryTest : public LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        repo_ = init_repository();
        commit_file(repo_, "a.txt", "1", "first");
        git(repo_, {"branch", "feature/login"});
        git(repo_, {"branch", "release/fix/old"});
        git(repo_, {"tag", "v1"});
        git(repo_, {"update-ref", "refs/heads/-evil", "HEAD"});
        git(root(), {"init", "--bare", "-q", "remote.git"});
        git(repo_, {"remote", "add", "origin", path("remote.git")});
        git(repo_, {"push", "-q", "origin", "main", "main:gone"});
        git(repo_, {"fetch", "-q", "origin"});
        git(repo_, {"branch", "-q", "--track", "old/gone", "origin/gone"});
        git(repo_, {"push", "-q", "origin", "--delete", "gone"});
        git(repo_, {"fetch", "-q", "--prune", "origin"});
        commit_file(repo_, "a.txt", "2", "second");
        write_file("repo/a.txt", "3");
        git(repo_, {"stash", "-q"});
        open(repo_);
        sidebar_ = std::make_unique<SidebarController>(&defaults());
        sidebar_->repositoryController = controller_;
        rows_ = std::make_unique<SidebarRows>(*sidebar_);
        sidebar_->update(controller_->repositoryData());
        sidebar_->view()->resize(300, 700);
        sidebar_->view()->show();
    }
    void TearDown() override {
        rows_.reset();
        sidebar_.reset();
        LoadedRepositoryTest::TearDown();
    }

    // Reads the repository again and rebuilds the sidebar from it.
    void rebuild() {
        reload();
        sidebar_->update(controller_->repositoryData());
    }

    InputEventHandlerOutlineView& view() const { return *sidebar_->outlineView(); }

    // The item of a group at this title path ({"feature", "login"}); the group itself for an empty path.
    SidebarItemPtr item(SidebarGroup group, const QStringList& titles) const {
        if (titles.isEmpty())
            return sidebar_->groupItem(group);
        const QString path = sidebarGroupTitle(group) + " > " + titles.join(" > ");
        SidebarItemPtr found = sidebar_->model().item(path);
        EXPECT_TRUE(found) << path.toStdString();
        return found;
    }
    SidebarItemPtr stashItem() const {
        return sidebar_->groupItem(SidebarGroup::stashes)->children().front();
    }

    // Opens every folder on the way to item and answers its row.
    int show(const SidebarItemPtr& item) const {
        std::vector<FolderSidebarItemPtr> folders;
        for (auto parent = item->parent(); parent; parent = parent->parent())
            folders.push_back(parent);
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            rows_->expandItem(**it);
        return rows_->rowForItem(*item).value_or(-1);
    }

    std::string repo_;
    std::unique_ptr<SidebarController> sidebar_;
    std::unique_ptr<SidebarRows> rows_;
};

} // namespace tarn::test
