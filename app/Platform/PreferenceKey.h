#pragma once

// The application's settings, each declared once: its typed key, the key string it is stored under in the
// user's settings file (which never changes, so that stored settings keep their meaning) and its built-in
// default. UserDefaults reads and writes them by key; registerAppDefaults (PreferencesStore) makes the
// defaults answer for keys the user never set.

#include <utility>
#include <vector>

#include <QString>
#include <QVariant>

// Every setting; the names are the stored keys.
enum class PreferenceKey {
    activityManagerViewMode,
    aiCommitMessageRequest,
    aiCodeReviewRequest,
    applicationUpdateChannel,
    cherryPickSheetAppendOriginSha,
    checkoutAndSyncSheetStashAndReapply,
    checkoutStashAndReapply,
    diffFontName,
    diffFontSize,
    compactBranchLabels,
    congratulationsDone2026,
    createTagSheetPush,
    diffShowChangeMarks,
    contextSize,
    diffIgnoreWhitespaces,
    diffShowEntireFile,
    diffShowHiddenSymbols,
    diffWordWrapKey,
    disableExternalAvatarService,
    envPathMode,
    externalDiffTool,
    externalDiffToolCustomPath,
    externalDiffToolCustomArguments,
    mergeTool,
    externalMergeToolCustomPath,
    externalMergeToolCustomArguments,
    fetchAllTags,
    fileListLayout,
    gitFlowFinishFeatureRebase,
    gitFlowFinishFeatureDeleteBranches,
    gitFlowFinishFeatureNoFastForward,
    imageDiffHighlightPixels,
    interactiveRebaseUpdateRefs,
    maxCommitCount,
    mergerLayoutOrientation,
    migratedToTarn2_15,
    migratedToTarn2_41,
    migratedToTarn2_64,
    migratedToMacOs111,
    recentPatchDirectory,
    repositoryManagerScanDepth,
    revisionDetailsActiveTab,
    revisionDetailsPaneCollapsed,
    rebaseSheetAutostash,
    rebaseSheetUpdateRefs,
    separateRevisionDiffShowEntireFile,
    sshKeys,
    spaceCharacter,
    showWorktrees,
    tabListSidebarCollapsed,
    theme,
    updateSubmodulesOnCheckout,
    verboseGitOutput,
    enabledTabsOnFirstRun,
    useTopologicalCommitOrder,
    fetchRemotesAutomatically,
    revisionDiffLayoutMode,
    separateRevisionDiffLayoutMode,
    popupDiffLayoutMode,
    commitDiffLayoutMode,
    historyDiffLayoutMode,
    enableCommitSpellChecking,
    pushSheetPushAllTags,
    pullSheetRebase,
    pullSheetStashAndReapply,
    fetchSheetFetchAllTags,
    fetchSheetFetchAllRemotes,
    createBranchSheetCheckout,
    createBranchSheetCheckoutDontRemember,
    saveStashSheetStageNewFiles,
    disableSyntaxHighlighting,
    pushAutomacicallyOnCommit,
    commitSubjectLimitLow,
    commitSubjectLimitHigh,
    createInteractiveRabaseBackup,
    mergeType,
    deleteStashAfterApply,
    fileListMode,
    localBranchSortOrder,
    remoteBranchSortOrder,
    tagSortOrder,
    appearance,
    terminalClient,
    showBugtrackerHyperlinks,
    automaticStatusUpdateInterval,
    disableAutomaticStatusUpdate,
    customGitInstancePath,
    defaultSourceFolder,
    enableRemoteServiceNotifications,
    expandedRepositoryManagerItems,
    gitInstanceType,
    openAiLoggedIn,
    pageGuideLinePosition,
    supportEmailAddress,
    NSQuitAlwaysKeepsWindows,
};

// The stored key of a PreferenceKey.
QString rawValue(PreferenceKey key);
// Every PreferenceKey, in declaration order.
const std::vector<PreferenceKey>& allPreferenceKeys();
// The built-in default of key: a bool or a qint64; an invalid QVariant for a setting without one (it reads
// as absent until the user sets it).
QVariant defaultValue(PreferenceKey key);
// The keys with a built-in default, in the order they are registered, with their defaults.
const std::vector<std::pair<PreferenceKey, QVariant>>& registeredPreferenceDefaults();
