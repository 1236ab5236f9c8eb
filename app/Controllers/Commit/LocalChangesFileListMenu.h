#pragma once

// The context menu of the unstaged and staged lists as a model (MenuEntry), rebuilt for the clicked rows
// each time one opens, with the ignore and LFS submenus of one row. Built group by group: opening, the
// file's history, resolving, staging, ignoring, sharing and copying. Items act through the view's file
// operations, or start what other features own through LocalChangesHooks (an item whose hook is not
// installed is off); each runs only while the view and its tab are there. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controls/FileListView/FileListView.h"

class CommitControllerHost;
class LocalChangesStaging;
class StageFileViewController;

class LocalChangesFileListMenu {
public:
    using Files = FileListView::Files;
    using Component = FileListView::Component;
    using Tab = LocalChangesHooks::Tab;

    LocalChangesFileListMenu(StageFileViewController& lists, LocalChangesStaging& staging);

    // The menu of list's clicked rows; empty without a repository or a clicked file.
    MenuModel fileListMenu(FileListView& list);

private:
    // What one menu is built for.
    struct Clicked {
        Files files;
        std::vector<Component> components;
        bool unstaged = false;
        QString filterString;
        bool lfs = false;
        // The one clicked component's path; empty for several.
        QString path;
        const Component* single() const { return components.size() == 1 ? &components.front() : nullptr; }
    };

    MenuModel openingItems(const Clicked& clicked);
    MenuModel historyItems(const Clicked& clicked);
    MenuModel resolvingItems(const Clicked& clicked);
    MenuModel stagingItems(const Clicked& clicked);
    MenuModel ignoringItems(const Clicked& clicked);
    MenuModel sharingItems(const Clicked& clicked);
    MenuModel copyingItems(const Clicked& clicked);
    // The ignore and LFS submenus of one row.
    MenuModel ignoreMenu(const Component& component);
    MenuModel lfsMenu(const Component& component, bool lockingAvailable);

    // action, while this menu's view lives.
    std::function<void()> mine(std::function<void()> action) const;
    // run with the tab, while the view lives and the tab has a repository.
    std::function<void()> withTab(std::function<void(Tab&)> run) const;
    // The local changes' hooks of the tab's command table; none while the view has no tab.
    const LocalChangesHooks* hooks() const;
    // The installed hook of LocalChangesHooks run with the tab and arguments; none while it is not installed.
    template <typename Hook, typename... Arguments>
    std::function<void()> tabHook(Hook LocalChangesHooks::*hook, Arguments... arguments) const;
    CommitControllerHost* lockHost() const;

    StageFileViewController& lists_;
    LocalChangesStaging& staging_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
