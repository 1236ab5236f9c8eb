/*
 * Turns typed setting declarations into two untyped tables of keys and defaults, and builds the
 * settings whose key depends on a name given at run time. Overloaded helpers pick the right
 * conversion from each declaration's type, so the tables just name the settings.
 * declaredSettings() also takes settings without a default, while registeredSettings() holds only
 * settings that have one. Both tables are built on first use and never change afterwards; ranges,
 * notices and the lists of allowed enum values are not carried into them.
 */
#include "Platform/Settings.h"

namespace Settings {

namespace {

// Pairs a key with its default. There is deliberately no overload for OptionalSetting: naming such
// a setting in registeredSettings() does not compile, so that table cannot hold an entry without a
// default. The qint64 specialisation of Setting matches here too, and its default goes in as it
// stands, without passing through fromStored().
template <typename T> std::pair<QString, QVariant> registration(const Setting<T>& setting) {
    return {setting.key, QVariant::fromValue(setting.defaultValue)};
}

// An enum's default must go in as the qint64 that the settings file keeps, because fromStored()
// compares such numbers. A default of MergeType::squash, for example, becomes 3. Passing the enum
// itself to QVariant would store a value of the enum's own type instead of a number.
template <typename E> std::pair<QString, QVariant> registration(const EnumSetting<E>& setting) {
    return {setting.key, QVariant::fromValue(setting.toStored(setting.defaultValue))};
}

// Converts through toStored() just as registration() does, so that a setting named in both tables
// shows the same default in each. Change the two together.
template <typename E> Declared declared(const EnumSetting<E>& setting) {
    return {setting.key, QVariant::fromValue(setting.toStored(setting.defaultValue))};
}

// The variant keeps the exact type T, so a bool default stays a bool and a qint64 stays a 64-bit
// integer; code that looks at the variant can tell the setting's type from it.
template <typename T> Declared declared(const Setting<T>& setting) {
    return {setting.key, QVariant::fromValue(setting.defaultValue)};
}

// An invalid QVariant marks the missing default. It differs from a default that is merely empty: a
// Setting<QString> with an empty string still gives a valid variant, so isValid() tells the two
// cases apart.
template <typename T> Declared declared(const OptionalSetting<T>& setting) {
    return {setting.key, QVariant()};
}

} // namespace

// The prefix, with its closing space, is part of the stored key: "Main" gives "NSSplitView Subview
// Frames Main". Changing a character of it would leave sizes that were already saved unread. The
// key exists only once the caller supplies a name, so these settings appear in neither table
// below. Their notice stays empty, so a change posts nothing.
OptionalSetting<QVariantList> splitViewSizes(const QString& autosaveName) {
    return {QStringLiteral("NSSplitView Subview Frames ") + autosaveName};
}

// Uses a different prefix from splitViewSizes(), so a split view and a file list may share an
// autosave name without overwriting each other's values.
OptionalSetting<QVariantList> fileListColumnWidths(const QString& autosaveName) {
    return {QStringLiteral("NSTableView Columns ") + autosaveName};
}

// Here the name is the whole key, with no prefix to keep it apart. The caller must therefore pass
// a name that is not the key of any other setting, or the two would share one stored value.
OptionalSetting<QString> windowFrame(const QString& autosaveName) {
    return {autosaveName};
}

// The settings up to verboseGitOutput are the same ones, in the same order, as in
// registeredSettings(); those after it stand in this table alone. The tables are written out
// separately, so a new setting with a default needs a line in each, and keeping the shared order
// makes a missing line easy to spot.
const std::vector<Declared>& declaredSettings() {
    // A function-local static is built by the first call, and C++ makes other threads that arrive
    // meanwhile wait until it is complete. Later calls return the same vector, so callers may keep
    // the reference while the program runs.
    static const std::vector<Declared> all{
        declared(enabledTabsOnFirstRun),
        declared(useTopologicalCommitOrder),
        declared(fetchRemotesAutomatically),
        declared(revisionDiffLayoutMode),
        declared(separateRevisionDiffLayoutMode),
        declared(popupDiffLayoutMode),
        declared(commitDiffLayoutMode),
        declared(historyDiffLayoutMode),
        declared(enableCommitSpellChecking),
        declared(pushSheetPushAllTags),
        declared(pullSheetRebase),
        declared(pullSheetStashAndReapply),
        declared(fetchSheetFetchAllTags),
        declared(fetchSheetFetchAllRemotes),
        declared(createBranchSheetCheckout),
        declared(createBranchSheetCheckoutDontRemember),
        declared(saveStashSheetStageNewFiles),
        declared(disableSyntaxHighlighting),
        declared(pushAutomacicallyOnCommit),
        declared(commitSubjectLimitLow),
        declared(commitSubjectLimitHigh),
        declared(createInteractiveRabaseBackup),
        declared(mergeType),
        declared(deleteStashAfterApply),
        declared(fileListMode),
        declared(localBranchSortOrder),
        declared(remoteBranchSortOrder),
        declared(tagSortOrder),
        declared(appearance),
        declared(terminalClient),
        declared(showBugtrackerHyperlinks),
        declared(automaticStatusUpdateInterval),
        declared(disableAutomaticStatusUpdate),
        declared(activityManagerViewMode),
        declared(applicationUpdateChannel),
        declared(cherryPickSheetAppendOriginSha),
        declared(checkoutAndSyncSheetStashAndReapply),
        declared(checkoutStashAndReapply),
        declared(compactBranchLabels),
        declared(createTagSheetPush),
        declared(diffShowChangeMarks),
        declared(contextSize),
        declared(diffIgnoreWhitespaces),
        declared(diffShowEntireFile),
        declared(diffShowHiddenSymbols),
        declared(diffWordWrapKey),
        declared(disableExternalAvatarService),
        declared(envPathMode),
        declared(externalDiffTool),
        declared(mergeTool),
        declared(fetchAllTags),
        declared(gitFlowFinishFeatureDeleteBranches),
        declared(gitFlowFinishFeatureRebase),
        declared(gitFlowFinishFeatureNoFastForward),
        declared(imageDiffHighlightPixels),
        declared(interactiveRebaseUpdateRefs),
        declared(maxCommitCount),
        declared(mergerLayoutOrientation),
        declared(migratedToTarn2_15),
        declared(migratedToTarn2_41),
        declared(migratedToTarn2_64),
        declared(migratedToMacOs111),
        declared(revisionDetailsActiveTab),
        declared(revisionDetailsPaneCollapsed),
        declared(repositoryManagerScanDepth),
        declared(rebaseSheetAutostash),
        declared(rebaseSheetUpdateRefs),
        declared(separateRevisionDiffShowEntireFile),
        declared(showWorktrees),
        declared(tabListSidebarCollapsed),
        declared(updateSubmodulesOnCheckout),
        declared(verboseGitOutput),
        declared(aiCommitMessageRequest),
        declared(aiCodeReviewRequest),
        declared(diffFontName),
        declared(diffFontSize),
        declared(congratulationsDone2026),
        declared(externalDiffToolCustomPath),
        declared(externalDiffToolCustomArguments),
        declared(externalMergeToolCustomPath),
        declared(externalMergeToolCustomArguments),
        declared(fileListLayout),
        declared(recentPatchDirectory),
        declared(sshKeys),
        declared(spaceCharacter),
        declared(theme),
        declared(customGitInstancePath),
        declared(defaultSourceFolder),
        declared(enableRemoteServiceNotifications),
        declared(expandedRepositoryManagerItems),
        declared(gitInstanceType),
        declared(openAiLoggedIn),
        declared(pageGuideLinePosition),
        declared(supportEmailAddress),
        declared(NSQuitAlwaysKeepsWindows),
        declared(updateAutomaticallyChecks),
        declared(updateAutomaticallyDownloads),
        declared(updateCheckInterval),
        declared(updateLastCheckDate),
        declared(updateFeedURL),
        declared(feedbackServerAddress),
        declared(feedbackToken),
        declared(lastFeedbackEmail),
        declared(recentCloneDirectories),
        declared(repositoryConfigurationTrust),
        declared(sharedCustomCommandsTrust),
        declared(trustedWorkTreeHooks),
        declared(hostingGitHubApiUrl),
        declared(hostingGitHubWebUrl),
        declared(hostingGitLabApiUrl),
        declared(hostingGitLabWebUrl),
        declared(hostingBitbucketApiUrl),
        declared(hostingBitbucketWebUrl),
        declared(hostingGitHubAvatarUrl),
        declared(hostingGravatarUrl),
        declared(hostingGitHubNoReplyDomain),
        declared(hostingGitHubNoReplySender),
        declared(hostingGitHubClientId),
        declared(hostingGitHubClientSecret),
        declared(hostingBitbucketConsumerKey),
        declared(hostingBitbucketConsumerSecret),
    };
    return all;
}

// Gives the key and default of each setting that is to have a registered default. Entries hold
// copies of the defaults, not references to the declarations. An OptionalSetting must stay out,
// since a read of it has to come back as absent until something is stored.
const std::vector<std::pair<QString, QVariant>>& registeredSettings() {
    static const std::vector<std::pair<QString, QVariant>> all{
        registration(enabledTabsOnFirstRun),
        registration(useTopologicalCommitOrder),
        registration(fetchRemotesAutomatically),
        registration(revisionDiffLayoutMode),
        registration(separateRevisionDiffLayoutMode),
        registration(popupDiffLayoutMode),
        registration(commitDiffLayoutMode),
        registration(historyDiffLayoutMode),
        registration(enableCommitSpellChecking),
        registration(pushSheetPushAllTags),
        registration(pullSheetRebase),
        registration(pullSheetStashAndReapply),
        registration(fetchSheetFetchAllTags),
        registration(fetchSheetFetchAllRemotes),
        registration(createBranchSheetCheckout),
        registration(createBranchSheetCheckoutDontRemember),
        registration(saveStashSheetStageNewFiles),
        registration(disableSyntaxHighlighting),
        registration(pushAutomacicallyOnCommit),
        registration(commitSubjectLimitLow),
        registration(commitSubjectLimitHigh),
        registration(createInteractiveRabaseBackup),
        registration(mergeType),
        registration(deleteStashAfterApply),
        registration(fileListMode),
        registration(localBranchSortOrder),
        registration(remoteBranchSortOrder),
        registration(tagSortOrder),
        registration(appearance),
        registration(terminalClient),
        registration(showBugtrackerHyperlinks),
        registration(automaticStatusUpdateInterval),
        registration(disableAutomaticStatusUpdate),
        registration(activityManagerViewMode),
        registration(applicationUpdateChannel),
        registration(cherryPickSheetAppendOriginSha),
        registration(checkoutAndSyncSheetStashAndReapply),
        registration(checkoutStashAndReapply),
        registration(compactBranchLabels),
        registration(createTagSheetPush),
        registration(diffShowChangeMarks),
        registration(contextSize),
        registration(diffIgnoreWhitespaces),
        registration(diffShowEntireFile),
        registration(diffShowHiddenSymbols),
        registration(diffWordWrapKey),
        registration(disableExternalAvatarService),
        registration(envPathMode),
        registration(externalDiffTool),
        registration(mergeTool),
        registration(fetchAllTags),
        registration(gitFlowFinishFeatureDeleteBranches),
        registration(gitFlowFinishFeatureRebase),
        registration(gitFlowFinishFeatureNoFastForward),
        registration(imageDiffHighlightPixels),
        registration(interactiveRebaseUpdateRefs),
        registration(maxCommitCount),
        registration(mergerLayoutOrientation),
        registration(migratedToTarn2_15),
        registration(migratedToTarn2_41),
        registration(migratedToTarn2_64),
        registration(migratedToMacOs111),
        registration(revisionDetailsActiveTab),
        registration(revisionDetailsPaneCollapsed),
        registration(repositoryManagerScanDepth),
        registration(rebaseSheetAutostash),
        registration(rebaseSheetUpdateRefs),
        registration(separateRevisionDiffShowEntireFile),
        registration(showWorktrees),
        registration(tabListSidebarCollapsed),
        registration(updateSubmodulesOnCheckout),
        registration(verboseGitOutput),
    };
    // The reference stays valid between calls because the table is static and const: nothing is
    // added or removed after it has been built.
    return all;
}

} // namespace Settings
