/*
 * Holds the fixed facts of the tab's actions in one compile-time table and answers lookups of
 * titles and key sequences from it. The table is indexed by the action's enum value, so a lookup
 * is a plain array access with no search, and a compile-time check keeps the rows and the enum in
 * step. The title and key functions all go through tabActionRow and then choose between a row's
 * specific field and its fallback. The table itself holds no state of the tab: whether an action
 * may run now is not decided here.
 */
#include "Controllers/Shared/TabActionRows.h"

#include <array>

namespace {

using A = TabAction;
using K = KeyShortcuts::Command;

// A row's position is its key, so a new action needs its row at the same place as its enumerator.
// The array's size is deduced from the rows, which lets the check below notice a missing one. A
// field that a row leaves out keeps the default of TabActionRow, and the fields given must follow
// that type's declaration order, as designated initializers require. Titles are not unique:
// showFetchSheet and showLfsFetchSheet both read "Fetch…", so identify a row by its action.
// needsRepository and disabledForRepositoryManager are set independently: showCreateWorktreeSheet
// has only the first, showQuickLaunchCheckout only the second.
constexpr std::array rows{
    TabActionRow{.action = A::openRepository, .title = "Open…", .keys = K::open},
    TabActionRow{
        .action = A::performFindPanelAction, .title = "Find…", .keys = K::find, .needsRepository = true},
    TabActionRow{.action = A::createNewBranch,
                 .title = "New Branch…",
                 .keys = K::newBranch,
                 .needsRepository = true,
                 .toolbarTitle = "Branch"},
    TabActionRow{.action = A::showFeedbackSheet, .title = "Send Feedback…", .toolbarTitle = "Feedback"},
    TabActionRow{.action = A::showCreateNewRepositorySheet, .title = "New Repository…"},
    TabActionRow{.action = A::showCloneSheet, .title = "Clone…"},
    TabActionRow{.action = A::showAccountsSheet, .title = "Accounts…"},
    TabActionRow{.action = A::showConfigureSshKeysSheet, .title = "SSH Keys…"},
    TabActionRow{.action = A::pullPushButtonPressed,
                 .title = "Fetch, Pull or Push",
                 .toolbarTitle = "Fetch      Pull       Push"},
    TabActionRow{.action = A::showFetchSheet,
                 .title = "Fetch…",
                 .keys = K::fetch,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true,
                 .hasQuickVariant = true,
                 .inPalette = true,
                 .toolbarTitle = "Fetch"},
    TabActionRow{.action = A::showPullSheet,
                 .title = "Pull…",
                 .keys = K::pull,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true,
                 .hasQuickVariant = true,
                 .inPalette = true,
                 .toolbarTitle = "Pull"},
    TabActionRow{.action = A::showPushSheet,
                 .title = "Push…",
                 .keys = K::push,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true,
                 .hasQuickVariant = true,
                 .toolbarTitle = "Push"},
    TabActionRow{.action = A::saveStash,
                 .title = "Save Stash…",
                 .keys = K::saveStash,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true,
                 .hasQuickVariant = true,
                 .inPalette = true,
                 .toolbarTitle = "Stash"},
    TabActionRow{.action = A::showCommitView,
                 .title = "Commit View",
                 .keys = K::commitView,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::showAddGitignoreSheet,
                 .title = "Add .gitignore…",
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::showAllCommitsView,
                 .title = "All Commits",
                 .keys = K::allCommits,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::showAllCommitsCommitDetailsView,
                 .title = "Commit Details",
                 .keys = K::commitDetails,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::showAllCommitsCommitChangesView,
                 .title = "Commit Changes",
                 .keys = K::commitChanges,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::showAllCommitsCommitFileTreeView,
                 .title = "Commit File Tree",
                 .keys = K::commitFileTree,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::toggleCommitDetailsPaneAction,
                 .title = "Show Commit Details",
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::showHeadRevision,
                 .title = "Go to HEAD",
                 .keys = K::goToHead,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::toggleShowReflogInRevisionList,
                 .title = "Show Lost Commits (Reflog)",
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::toggleReferenceFilter,
                 .title = "Filter by Active Branch",
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::toggleHideTagsInRevisionList,
                 .title = "Hide Tags",
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::toggleHideStashesInRevisionList,
                 .title = "Hide Stashes",
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::refresh, .title = "Refresh", .keys = K::refresh},
    TabActionRow{.action = A::showQuickLaunchCheckout,
                 .title = "Checkout Branch",
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::showCreateBranchSheet,
                 .title = "Create Branch…",
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::showCreateTagSheet,
                 .title = "New Tag…",
                 .keys = K::newTag,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::showCreateWorktreeSheet, .title = "Add Worktree…", .needsRepository = true},
    TabActionRow{.action = A::paste, .title = "Paste", .standardKeys = QKeySequence::Paste},
    TabActionRow{.action = A::applyPatch,
                 .title = "Apply Patch…",
                 .needsRepository = true,
                 .disabledForRepositoryManager = true},
    TabActionRow{.action = A::bisectStart, .title = "Start", .needsRepository = true},
    TabActionRow{.action = A::bisectGood, .title = "Mark Good", .needsRepository = true},
    TabActionRow{.action = A::bisectBad, .title = "Mark Bad", .needsRepository = true},
    TabActionRow{.action = A::bisectSkip, .title = "Skip", .needsRepository = true},
    TabActionRow{.action = A::bisectReset, .title = "Reset", .needsRepository = true},
    TabActionRow{.action = A::fastForwardCurrentBranch, .title = "Fast-Forward", .needsRepository = true},
    TabActionRow{.action = A::showAddRemoteSheet, .title = "Add Remote…", .needsRepository = true},
    TabActionRow{.action = A::revealRepositoryInFinder,
                 .title = "Show in File Manager",
                 .keys = K::showInFileManager,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true,
                 .inPalette = true,
                 .toolbarTitle = "Open in File Manager"},
    TabActionRow{.action = A::openRepositoryInTerminal,
                 .title = "Open in Terminal",
                 .keys = K::openInTerminal,
                 .needsRepository = true,
                 .disabledForRepositoryManager = true,
                 .inPalette = true,
                 .paletteTitle = "Terminal"},
    TabActionRow{.action = A::showRepositorySettingsSheet,
                 .title = "Repository Settings…",
                 .needsRepository = true,
                 .disabledForRepositoryManager = true,
                 .inPalette = true},
    TabActionRow{.action = A::showRepositoryStatisticsSheet,
                 .title = "Repository Statistics…",
                 .needsRepository = true,
                 .disabledForRepositoryManager = true,
                 .inPalette = true},
    TabActionRow{.action = A::showRepositoryOverviewSheet,
                 .title = "Repository Treemap…",
                 .needsRepository = true,
                 .disabledForRepositoryManager = true,
                 .inPalette = true},
    TabActionRow{.action = A::showBenchmarkSheet,
                 .title = "Benchmark…",
                 .needsRepository = true,
                 .disabledForRepositoryManager = true,
                 .inPalette = true},
    TabActionRow{.action = A::toggleTabSidebar, .title = "Tab List"},
    TabActionRow{.action = A::showLfsFetchSheet, .title = "Fetch…", .needsRepository = true},
    TabActionRow{.action = A::showLfsStatusSheet, .title = "Status (Locks)…", .needsRepository = true},
    TabActionRow{
        .action = A::showGitflowStartReleaseSheet, .title = "Start Release…", .needsRepository = true},
    TabActionRow{.action = A::gitflowDeinit, .title = "Deinitialize Git Flow…", .needsRepository = true},
    TabActionRow{.action = A::showQuickOpenWindow,
                 .title = "Command Palette…",
                 .keys = K::commandPalette,
                 .toolbarTitle = "Quick Launch"},
};

// Each action has its row, at its own place.
constexpr bool rowsFollowTheActions() {
    // The enum counts from 0, so showQuickOpenWindow, with value 50, calls for 51 rows. The loop
    // alone would not notice a missing last row, because the 50 rows left would still match their
    // indexes.
    if (rows.size() != std::size_t(A::showQuickOpenWindow) + 1)
        return false;
    // Catches rows that are swapped or doubled while the count stays right: with the fetch and
    // pull rows exchanged, index 9 would hold showPullSheet, whose value is 10.
    for (std::size_t index = 0; index < rows.size(); ++index)
        if (std::size_t(rows[index].action) != index)
            return false;
    return true;
}
// Stops the build on a mismatch, which at run time would show only as an action carrying another
// one's title and keys.
static_assert(rowsFollowTheActions(), "one row for each tab action, in the actions' order");

// Turns a row's C string into a QString. The words are decoded as UTF-8 because many titles hold
// "…", which is not ASCII. A null pointer, meaning that the row left the field out, gives a null
// QString.
QString text(const char* words) {
    return words ? QString::fromUtf8(words) : QString();
}

} // namespace

// The index is not checked at run time, so action must be a declared enumerator; a number cast to
// TabAction has to lie between 0 and showQuickOpenWindow. The reference points into the constant
// table and stays valid for the whole run, so callers may keep it.
const TabActionRow& tabActionRow(TabAction action) {
    return rows[std::size_t(action)];
}

// Copies the table into a QList on the first call and returns that same list afterwards, in the
// order of the enum. Its rows are copies, so compare them with tabActionRow's result by action and
// not by address.
const QList<TabActionRow>& tabActionRows() {
    static const QList<TabActionRow> all(rows.begin(), rows.end());
    return all;
}

// Gives the plain title, which the palette and toolbar titles below fall back to.
QString tabActionTitle(TabAction action) {
    return text(tabActionRow(action).title);
}

// Tries the row's configurable command first, then its standard key, and gives an empty list for a
// row with neither, such as showCloneSheet. Nothing is cached here: KeyShortcuts is asked again on
// each call.
QList<QKeySequence> tabActionKeys(TabAction action) {
    const TabActionRow& row = tabActionRow(action);
    // A row with a command takes whatever KeyShortcuts answers, even an empty list; the standard
    // key below is not a fallback for that case.
    if (row.keys)
        return KeyShortcuts::keys(*row.keys);
    // Only the paste row reaches this with a key set. QKeySequence resolves the standard key for
    // the running platform and takes its first binding, so the list has one entry even where the
    // platform binds several.
    if (row.standardKeys != QKeySequence::UnknownKey)
        return {QKeySequence(row.standardKeys)};
    return {};
}

// The row's own palette title wins over its plain one: openRepositoryInTerminal gives "Terminal"
// instead of "Open in Terminal", while showFetchSheet, which has none, gives "Fetch…". It answers
// for any action, whether or not its row sets inPalette.
QString tabActionPaletteTitle(TabAction action) {
    const TabActionRow& row = tabActionRow(action);
    return text(row.paletteTitle ? row.paletteTitle : row.title);
}

// Prefers the shorter toolbar wording where a row has one: createNewBranch gives "Branch", not
// "New Branch…". A row without one, such as refresh, gives its plain title, so an action shown in
// the toolbar is not left without a text.
QString tabActionToolbarTitle(TabAction action) {
    const TabActionRow& row = tabActionRow(action);
    return text(row.toolbarTitle ? row.toolbarTitle : row.title);
}
