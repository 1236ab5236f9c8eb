#pragma once

// The actions of a repository tab's menus and toolbar, who sent one, and the types of what carries one out:
// the handler that a command gives an action and the rule that says whether it may run on the tab now.
// Commands name the actions through this header without depending on the tab's controller; handlers and
// rules see the tab as the RepositoryTabHost it implements.

#include <functional>
#include <vector>

#include <Qt>

class RepositoryTabHost;

// The actions of the tab's menus and toolbar.
enum class TabAction {
    openRepository,
    performFindPanelAction,
    createNewBranch,
    showFeedbackSheet,
    showCreateNewRepositorySheet,
    showCloneSheet,
    showAccountsSheet,
    showConfigureSshKeysSheet,
    pullPushButtonPressed,
    showFetchSheet,
    showPullSheet,
    showPushSheet,
    saveStash,
    showCommitView,
    showAddGitignoreSheet,
    showAllCommitsView,
    showAllCommitsCommitDetailsView,
    showAllCommitsCommitChangesView,
    showAllCommitsCommitFileTreeView,
    toggleCommitDetailsPaneAction,
    showHeadRevision,
    toggleShowReflogInRevisionList,
    toggleReferenceFilter,
    toggleHideTagsInRevisionList,
    toggleHideStashesInRevisionList,
    refresh,
    showQuickLaunchCheckout,
    showCreateBranchSheet,
    showCreateTagSheet,
    showCreateWorktreeSheet,
    paste,
    applyPatch,
    bisectStart,
    bisectGood,
    bisectBad,
    bisectSkip,
    bisectReset,
    fastForwardCurrentBranch,
    showAddRemoteSheet,
    revealRepositoryInFinder,
    openRepositoryInTerminal,
    showRepositorySettingsSheet,
    showRepositoryStatisticsSheet,
    showRepositoryOverviewSheet,
    showBenchmarkSheet,
    toggleTabSidebar,
    showLfsFetchSheet,
    showLfsStatusSheet,
    showGitflowStartReleaseSheet,
    gitflowDeinit,
    showQuickOpenWindow, // the last one: allTabActions() runs up to it
};

// Every action, in declaration order.
const std::vector<TabAction>& allTabActions();

// Who sent an action: a menu item's Alt alternate, and the current keyboard modifiers.
struct TabActionSender {
    bool isAlternate = false;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The handler of one action, given by the command that carries it out; quick is the Alt variant that acts
// without a dialog. An empty one leaves the action without a handler.
using TabActionHandler = std::function<void(RepositoryTabHost& tab, bool quick)>;
// Whether the action may run on the tab now (its repository's state); an action without one may run
// whenever it has a handler.
using TabActionRule = std::function<bool(const RepositoryTabHost& tab)>;
