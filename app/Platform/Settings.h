#pragma once

// Every setting of the application and every piece of state it remembers in the user's settings file,
// each declared once here with its stored key, its type, its built-in default and, for numbers, its range
// (Platform/Setting.h). Read and write them with UserDefaults::value / set / reset; registerAppDefaults
// (Services/PreferencesStore) also registers the defaults listed in registeredSettings() for the raw
// store. Keys built at run time are families: a function that takes the part of the key that varies.

#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "Platform/Setting.h"

namespace Settings {

inline const Setting<bool> enabledTabsOnFirstRun{QStringLiteral("enabledTabsOnFirstRun"), false};
inline const Setting<bool> useTopologicalCommitOrder{QStringLiteral("useTopologicalCommitOrder"), true};
inline const Setting<bool> fetchRemotesAutomatically{QStringLiteral("fetchRemotesAutomatically"), true};
inline const Setting<qint64> revisionDiffLayoutMode{QStringLiteral("revisionDiffLayoutMode"), 0};
inline const Setting<qint64> separateRevisionDiffLayoutMode{QStringLiteral("separateRevisionDiffLayoutMode"),
                                                            1};
inline const Setting<qint64> popupDiffLayoutMode{QStringLiteral("popupDiffLayoutMode"), 1};
inline const Setting<qint64> commitDiffLayoutMode{QStringLiteral("commitDiffLayoutMode"), 0};
inline const Setting<qint64> historyDiffLayoutMode{QStringLiteral("historyDiffLayoutMode"), 0};
inline const Setting<bool> enableCommitSpellChecking{QStringLiteral("enableCommitSpellChecking"), true};
inline const Setting<bool> pushSheetPushAllTags{QStringLiteral("pushSheetPushAllTags"), false};
inline const Setting<bool> pullSheetRebase{QStringLiteral("pullSheetRebase"), false};
inline const Setting<bool> pullSheetStashAndReapply{QStringLiteral("pullSheetStashAndReapply"), false};
inline const Setting<bool> fetchSheetFetchAllTags{QStringLiteral("fetchSheetFetchAllTags"), false};
inline const Setting<bool> fetchSheetFetchAllRemotes{QStringLiteral("fetchSheetFetchAllRemotes"), false};
inline const Setting<bool> createBranchSheetCheckout{QStringLiteral("createBranchSheetCheckout"), true};
inline const Setting<bool> createBranchSheetCheckoutDontRemember{
    QStringLiteral("createBranchSheetCheckoutDontRemember"), false};
inline const Setting<bool> saveStashSheetStageNewFiles{QStringLiteral("saveStashSheetStageNewFiles"), true};
inline const Setting<bool> disableSyntaxHighlighting{QStringLiteral("disableSyntaxHighlighting"), false};
inline const Setting<bool> pushAutomacicallyOnCommit{QStringLiteral("pushAutomacicallyOnCommit"), false};
inline const Setting<qint64> commitSubjectLimitLow{QStringLiteral("commitSubjectLimitLow"), 50};
inline const Setting<qint64> commitSubjectLimitHigh{QStringLiteral("commitSubjectLimitHigh"), 70};
inline const Setting<bool> createInteractiveRabaseBackup{QStringLiteral("createInteractiveRabaseBackup"),
                                                         false};
inline const Setting<qint64> mergeType{QStringLiteral("mergeType"), 0};
inline const Setting<bool> deleteStashAfterApply{QStringLiteral("deleteStashAfterApply"), false};
inline const Setting<qint64> fileListMode{QStringLiteral("fileListMode"), 0};
inline const Setting<qint64> localBranchSortOrder{QStringLiteral("localBranchSortOrder"), 2};
inline const Setting<qint64> remoteBranchSortOrder{QStringLiteral("remoteBranchSortOrder"), 2};
inline const Setting<qint64> tagSortOrder{QStringLiteral("tagSortOrder"), 1};
inline const Setting<qint64> appearance{QStringLiteral("appearance"), 0};
inline const Setting<qint64> terminalClient{QStringLiteral("terminalClient"), 0};
inline const Setting<bool> showBugtrackerHyperlinks{QStringLiteral("showBugtrackerHyperlinks"), true};
inline const Setting<qint64> automaticStatusUpdateInterval{QStringLiteral("automaticStatusUpdateInterval"),
                                                           60};
inline const Setting<bool> disableAutomaticStatusUpdate{QStringLiteral("disableAutomaticStatusUpdate"),
                                                        false};
inline const Setting<qint64> activityManagerViewMode{QStringLiteral("activityManagerViewMode"), 2};
inline const Setting<qint64> applicationUpdateChannel{QStringLiteral("applicationUpdateChannel"), 2};
inline const Setting<bool> cherryPickSheetAppendOriginSha{QStringLiteral("cherryPickSheetAppendOriginSha"),
                                                          false};
inline const Setting<bool> checkoutAndSyncSheetStashAndReapply{
    QStringLiteral("checkoutAndSyncSheetStashAndReapply"), false};
inline const Setting<bool> checkoutStashAndReapply{QStringLiteral("checkoutStashAndReapply"), false};
inline const Setting<bool> compactBranchLabels{QStringLiteral("compactBranchLabels"), true};
inline const Setting<bool> createTagSheetPush{QStringLiteral("createTagSheetPush"), false};
inline const Setting<bool> diffShowChangeMarks{QStringLiteral("diffShowChangeMarks"), false};
// Lines of context around each change (git diff -U): at least 1, at most 100000.
inline const Setting<qint64> contextSize{QStringLiteral("contextSize"), 3, 1, 100000};
inline const Setting<bool> diffIgnoreWhitespaces{QStringLiteral("diffIgnoreWhitespaces"), false};
inline const Setting<bool> diffShowEntireFile{QStringLiteral("diffShowEntireFile"), false};
inline const Setting<bool> diffShowHiddenSymbols{QStringLiteral("diffShowHiddenSymbols"), false};
inline const Setting<bool> diffWordWrapKey{QStringLiteral("diffWordWrapKey"), false};
inline const Setting<bool> disableExternalAvatarService{QStringLiteral("disableExternalAvatarService"),
                                                        false};
inline const Setting<qint64> envPathMode{QStringLiteral("envPathMode"), 1};
inline const Setting<qint64> externalDiffTool{QStringLiteral("externalDiffTool"), 0};
inline const Setting<qint64> mergeTool{QStringLiteral("mergeTool"), 0};
inline const Setting<bool> fetchAllTags{QStringLiteral("fetchAllTags"), false};
inline const Setting<bool> gitFlowFinishFeatureDeleteBranches{
    QStringLiteral("gitFlowFinishFeatureDeleteBranches"), true};
inline const Setting<bool> gitFlowFinishFeatureRebase{QStringLiteral("gitFlowFinishFeatureRebase"), false};
inline const Setting<bool> gitFlowFinishFeatureNoFastForward{
    QStringLiteral("gitFlowFinishFeatureNoFastForward"), false};
inline const Setting<bool> imageDiffHighlightPixels{QStringLiteral("imageDiffHighlightPixels"), false};
inline const Setting<bool> interactiveRebaseUpdateRefs{QStringLiteral("interactiveRebaseUpdateRefs"), false};
inline const Setting<qint64> maxCommitCount{QStringLiteral("maxCommitCount"), 100000};
inline const Setting<qint64> mergerLayoutOrientation{QStringLiteral("mergerLayoutOrientation"), 0};
inline const Setting<bool> migratedToTarn2_15{QStringLiteral("migratedToTarn2_15"), false};
inline const Setting<bool> migratedToTarn2_41{QStringLiteral("migratedToTarn2_41"), false};
inline const Setting<bool> migratedToTarn2_64{QStringLiteral("migratedToTarn2_64"), false};
inline const Setting<bool> migratedToMacOs111{QStringLiteral("migratedToMacOs111"), false};
inline const Setting<qint64> revisionDetailsActiveTab{QStringLiteral("revisionDetailsActiveTab"), 0};
inline const Setting<bool> revisionDetailsPaneCollapsed{QStringLiteral("revisionDetailsPaneCollapsed"),
                                                        false};
inline const Setting<qint64> repositoryManagerScanDepth{QStringLiteral("repositoryManagerScanDepth"), 6};
inline const Setting<bool> rebaseSheetAutostash{QStringLiteral("rebaseSheetAutostash"), false};
inline const Setting<bool> rebaseSheetUpdateRefs{QStringLiteral("rebaseSheetUpdateRefs"), false};
inline const Setting<bool> separateRevisionDiffShowEntireFile{
    QStringLiteral("separateRevisionDiffShowEntireFile"), false};
inline const Setting<bool> showWorktrees{QStringLiteral("showWorktrees"), false};
inline const Setting<bool> tabListSidebarCollapsed{QStringLiteral("tabListSidebarCollapsed"), true};
inline const Setting<bool> updateSubmodulesOnCheckout{QStringLiteral("updateSubmodulesOnCheckout"), true};
inline const Setting<bool> verboseGitOutput{QStringLiteral("verboseGitOutput"), false};
inline const OptionalSetting<QString> aiCommitMessageRequest{QStringLiteral("aiCommitMessageRequest")};
inline const OptionalSetting<QString> aiCodeReviewRequest{QStringLiteral("aiCodeReviewRequest")};
inline const OptionalSetting<QString> diffFontName{QStringLiteral("diffFontName")};
inline const OptionalSetting<double> diffFontSize{QStringLiteral("diffFontSize")};
inline const Setting<bool> congratulationsDone2026{QStringLiteral("congratulationsDone2026"), false};
inline const OptionalSetting<QString> externalDiffToolCustomPath{
    QStringLiteral("externalDiffToolCustomPath")};
inline const OptionalSetting<QStringList> externalDiffToolCustomArguments{
    QStringLiteral("externalDiffToolCustomArguments")};
inline const OptionalSetting<QString> externalMergeToolCustomPath{
    QStringLiteral("externalMergeToolCustomPath")};
inline const OptionalSetting<QStringList> externalMergeToolCustomArguments{
    QStringLiteral("externalMergeToolCustomArguments")};
inline const OptionalSetting<QString> fileListLayout{QStringLiteral("fileListLayout")};
inline const OptionalSetting<QString> recentPatchDirectory{QStringLiteral("recentPatchDirectory")};
inline const OptionalSetting<QStringList> sshKeys{QStringLiteral("sshKeys")};
inline const OptionalSetting<QString> spaceCharacter{QStringLiteral("spaceCharacter")};
inline const OptionalSetting<QString> theme{QStringLiteral("theme")};
inline const OptionalSetting<QString> customGitInstancePath{QStringLiteral("customGitInstancePath")};
inline const OptionalSetting<QString> defaultSourceFolder{QStringLiteral("defaultSourceFolder")};
inline const OptionalSetting<QVariant> enableRemoteServiceNotifications{
    QStringLiteral("enableRemoteServiceNotifications")};
inline const OptionalSetting<QVariant> expandedRepositoryManagerItems{
    QStringLiteral("expandedRepositoryManagerItems")};
inline const Setting<qint64> gitInstanceType{QStringLiteral("gitInstanceType"), 0};
inline const Setting<bool> openAiLoggedIn{QStringLiteral("openAiLoggedIn"), false};
inline const Setting<qint64> pageGuideLinePosition{QStringLiteral("pageGuideLinePosition"), 0};
inline const OptionalSetting<QString> supportEmailAddress{QStringLiteral("supportEmailAddress")};
inline const Setting<bool> NSQuitAlwaysKeepsWindows{QStringLiteral("NSQuitAlwaysKeepsWindows"), false};

// The application's updates.
inline const Setting<bool> updateAutomaticallyChecks{QStringLiteral("updateAutomaticallyChecks"), false};
inline const Setting<bool> updateAutomaticallyDownloads{QStringLiteral("updateAutomaticallyDownloads"),
                                                        false};
// Seconds between automatic checks; a day unless set.
inline const Setting<qint64> updateCheckInterval{QStringLiteral("updateCheckInterval"), 86400};
inline const OptionalSetting<QDateTime> updateLastCheckDate{QStringLiteral("updateLastCheckDate")};
inline const OptionalSetting<QString> updateFeedURL{QStringLiteral("updateFeedURL")};

// The feedback form: the service's address and token, and the address the user last wrote from.
inline const Setting<QString> feedbackServerAddress{QStringLiteral("feedbackServerAddress"),
                                                    QStringLiteral("https://tarn.oskelo.com")};
inline const Setting<QString> feedbackToken{QStringLiteral("feedbackToken"),
                                            QStringLiteral("1E8B7484-845B-450A-8160-B8FA188CECED")};
inline const OptionalSetting<QString> lastFeedbackEmail{QStringLiteral("lastFeedbackEmail")};

// The folders recently cloned into, most recent first.
inline const OptionalSetting<QStringList> recentCloneDirectories{QStringLiteral("recentCloneDirectories")};

// The user's answers about repositories' configurations and shared custom commands, by what they asked.
inline const OptionalSetting<QVariantMap> repositoryConfigurationTrust{
    QStringLiteral("repositoryConfigurationTrust")};
inline const OptionalSetting<QVariantMap> sharedCustomCommandsTrust{
    QStringLiteral("sharedCustomCommandsTrust")};
// The contents of a trusted repository's hooks in its working tree that the trust covers, by repository.
inline const OptionalSetting<QVariantMap> trustedWorkTreeHooks{QStringLiteral("trustedWorkTreeHooks")};

// Addresses and credentials of the hosting services that replace the built-in ones (empty counts as unset).
inline const OptionalSetting<QString> hostingGitHubApiUrl{QStringLiteral("hostingGitHubApiUrl")};
inline const OptionalSetting<QString> hostingGitHubWebUrl{QStringLiteral("hostingGitHubWebUrl")};
inline const OptionalSetting<QString> hostingGitLabApiUrl{QStringLiteral("hostingGitLabApiUrl")};
inline const OptionalSetting<QString> hostingGitLabWebUrl{QStringLiteral("hostingGitLabWebUrl")};
inline const OptionalSetting<QString> hostingBitbucketApiUrl{QStringLiteral("hostingBitbucketApiUrl")};
inline const OptionalSetting<QString> hostingBitbucketWebUrl{QStringLiteral("hostingBitbucketWebUrl")};
inline const OptionalSetting<QString> hostingGitHubAvatarUrl{QStringLiteral("hostingGitHubAvatarUrl")};
inline const OptionalSetting<QString> hostingGravatarUrl{QStringLiteral("hostingGravatarUrl")};
inline const OptionalSetting<QString> hostingGitHubNoReplyDomain{
    QStringLiteral("hostingGitHubNoReplyDomain")};
inline const OptionalSetting<QString> hostingGitHubNoReplySender{
    QStringLiteral("hostingGitHubNoReplySender")};
inline const OptionalSetting<QString> hostingGitHubClientId{QStringLiteral("hostingGitHubClientId")};
inline const OptionalSetting<QString> hostingGitHubClientSecret{QStringLiteral("hostingGitHubClientSecret")};
inline const OptionalSetting<QString> hostingBitbucketConsumerKey{
    QStringLiteral("hostingBitbucketConsumerKey")};
inline const OptionalSetting<QString> hostingBitbucketConsumerSecret{
    QStringLiteral("hostingBitbucketConsumerSecret")};

// Remembered layout, by the autosave name of the view or window it belongs to.
// The sizes of a split view's panes.
OptionalSetting<QVariantList> splitViewSizes(const QString& autosaveName);
// The widths of a file list's columns, the last one left out.
OptionalSetting<QVariantList> fileListColumnWidths(const QString& autosaveName);
// A window's frame, "x y width height"; the key is the autosave name itself.
OptionalSetting<QString> windowFrame(const QString& autosaveName);

// Every setting declared above (the families aside), in declaration order: its stored key and its
// built-in default, an invalid QVariant for a setting without one.
struct Declared {
    QString key;
    QVariant defaultValue;
};
const std::vector<Declared>& declaredSettings();

// The settings whose built-in default is registered on the store, in registration order, each with its
// default (a bool or a qint64).
const std::vector<std::pair<QString, QVariant>>& registeredSettings();

} // namespace Settings
