#pragma once

// The command table of a repository tab: what the tab, its panes and its sheets start but what lives in the
// commands layer above them. The composition root fills one table (through the functions of
// Commands/Wiring/) and hands it to the window manager, which gives it to every tab it makes; the tab gives
// it to its repository's controller, whose collaborators and sheets read it through
// TabContext::commands(). So a menu action or a right click goes: tab → its table → the
// function the composition put there. An entry left empty does nothing (an action without a handler is
// off). Main thread.

#include <functional>
#include <vector>

#include "Controllers/Shared/CommandHandOffHooks.h"
#include "Controllers/Shared/ErrorWindowHooks.h"
#include "Controllers/Shared/LocalChangesHooks.h"
#include "Controllers/Shared/RemoteSheetHooks.h"
#include "Controllers/Shared/RepositoryBrowserHooks.h"
#include "Controllers/Shared/RepositoryCommandHooks.h"
#include "Controllers/Shared/RepositoryListHooks.h"
#include "Controllers/Shared/RevisionWindowHooks.h"
#include "Controllers/Shared/SidebarCommandHooks.h"
#include "Controllers/Shared/TabAction.h"
#include "Controllers/Shared/TabCommandHooks.h"
#include "Controllers/Shared/WorkflowSheets.h"

// The handlers of the window's actions with their rules.
class TabActionHandlers {
public:
    TabActionHandlers();

    // Gives action its handler and the rule that says when it may run; an empty handler takes both away.
    void set(TabAction action, TabActionHandler handler, TabActionRule rule = {});
    const TabActionHandler& handler(TabAction action) const { return handlers_[std::size_t(action)]; }
    const TabActionRule& rule(TabAction action) const { return rules_[std::size_t(action)]; }

    // A handler of every action that has none of its own (tests record what a tab sends with it).
    using EveryAction = std::function<void(RepositoryTabHost& tab, TabAction action, bool quick)>;
    EveryAction everyAction;

private:
    std::vector<TabActionHandler> handlers_;
    std::vector<TabActionRule> rules_;
};

struct TabCommands {
    // The window's menu and toolbar actions.
    TabActionHandlers actions;
    // The toolbar's menus, the reference filter, the branch and stash sheets, and the context menus of the
    // commit list and the sidebar.
    TabCommandHooks tab;
    // The sidebar's double clicks, Delete key and drops, and the commit list's Delete key and drops.
    SidebarCommandHooks sidebar;
    // What the push, pull and fetch sheets show on top of themselves.
    RemoteSheetHooks remoteSheets;
    // What the tab tells the user's repository list.
    RepositoryListHooks repositoryList;
    // What the error window and the notification bar start (bisect, conflicts, push, pull, settings).
    RepositoryCommandHooks repository;
    // What the local changes view's menus and diff start that other features own.
    LocalChangesHooks localChanges;
    // The separate commit window, the commit pop-up and the details panes' file actions, also for the
    // history, blame and overview windows the tab opens.
    RevisionWindowHooks revisionWindows;
    // The Git LFS sheets and git-flow's start-release sheet that the main menu's workflow commands open.
    WorkflowSheets workflowSheets;
    // The rescans, the rescan sheet and the statistics page of the repository browser the tab shows when it
    // shows no repository.
    RepositoryBrowserHooks repositoryBrowser;

    // What the error window's fixes run again (a forced fetch, a forced LFS unlock, a commit without its
    // hooks) and the help links it opens.
    ErrorWindowHooks errorWindow;
    // What a command hands to a neighbouring feature above it: the blame window, the end of a lean-branching
    // sync after an aborted rebase.
    CommandHandOffHooks handOffs;
};
