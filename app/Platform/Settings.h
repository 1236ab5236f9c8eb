/*
 * Declares the application's stored settings as typed constants, so that a key and its default are
 * written in one place and its readers share one object. The notices come first because the
 * settings below, and the two helpers that build diff layouts and sort orders, use them while the
 * program starts, and inline variables defined earlier in a header are initialized earlier. A
 * setting has a default, is one of a listed set of enum values, or is optional and may hold
 * nothing. The functions near the end make keys from a view's name, and two lists hand the
 * settings to code that walks them by key.
 */
#pragma once

// Every setting of the application and every piece of state it remembers in the user's settings file,
// each declared once here with its stored key, its type, its built-in default, for a number its range,
// for a choice among a few its enum (Platform/SettingValues.h) and, when readers follow its changes, its
// notice (Platform/Setting.h). Read and write them with UserDefaults::value / set / reset, follow them with
// UserDefaults::observe; registerAppDefaults (Services/PreferencesStore) also registers the defaults listed
// in registeredSettings() for the raw store. Keys built at run time are families: a function that takes the
// part of the key that varies.

#include <limits>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "Platform/Setting.h"
#include "Platform/SettingValues.h"

namespace Settings {

// The notices of settings that readers follow, each posted by UserDefaults when it stores a setting that
// declares it. A notice shared by several settings tells its readers to read them all again.
namespace Notices {
// Shared by commitSubjectLimitLow and commitSubjectLimitHigh, so it doesn't tell which of the two
// moved. They are stored under separate keys: a user who sets only the low limit to 80 leaves the
// high one at its default of 70, and a reader has to cope with that order.
inline const Notice commitSubjectLimitChanged{QStringLiteral("commitSubjectLimitChanged")};
inline const Notice compactBranchLabelsChanged{QStringLiteral("compactBranchLabelsChanged")};
inline const Notice diffShowChangeMarksChanged{QStringLiteral("diffShowChangeMarksChanged")};
inline const Notice diffIgnoreWhitespacesChanged{QStringLiteral("diffIgnoreWhitespacesChanged")};
// The lines of context, or whether the entire file shows.
inline const Notice diffContextSizeChanged{QStringLiteral("diffContextSizeChanged")};
inline const Notice diffTextViewWordWrapChanged{QStringLiteral("diffTextViewWordWrapChanged")};
inline const Notice diffShowHiddenSymbolsChanged{QStringLiteral("diffShowHiddenSymbolsChanged")};
// The layout of any of the diff views.
inline const Notice diffLayoutModeChanged{QStringLiteral("diffLayoutModeChanged")};
// The diff font's face or size.
inline const Notice diffFontChanged{QStringLiteral("diffFontChanged")};
inline const Notice diffDisableSyntaxHighlightingChanged{
    QStringLiteral("diffDisableSyntaxHighlightingChanged")};
inline const Notice enableCommitSpellCheckingChanged{QStringLiteral("enableCommitSpellCheckingChanged")};
// The layout of the changed-file lists.
inline const Notice fileListModeChanged{QStringLiteral("fileListModeChanged")};
inline const Notice imageDiffHighlightPixelsChanged{QStringLiteral("imageDiffHighlightPixelsChanged")};
inline const Notice pushAutomaticallyOnCommitChanged{QStringLiteral("pushAutomaticallyOnCommitChanged")};
inline const Notice pageGuideLinePositionChanged{QStringLiteral("pageGuideLinePositionChanged")};
// The order of any sidebar group.
inline const Notice referenceSortOrderChanged{QStringLiteral("referenceSortOrderChanged")};
inline const Notice revisionOrderingChanged{QStringLiteral("revisionOrderingChanged")};
// The issue links of commit texts, or the external avatar service.
inline const Notice showBugtrackerHyperlinksChanged{QStringLiteral("showBugtrackerHyperlinksChanged")};
inline const Notice tabListSidebarVisibilityChanged{QStringLiteral("tabListSidebarVisibilityChanged")};
inline const Notice updateRepoStatusAutomaticallyChanged{
    QStringLiteral("updateRepoStatusAutomaticallyChanged")};
} // namespace Notices

// A diff view's layout: one of the two, announced with the notice that every place's layout shares.
inline EnumSetting<DiffLayoutMode> diffLayoutSetting(QString key, DiffLayoutMode defaultValue) {
    // Designated initializers have to follow the order in which EnumSetting declares its members,
    // or the code doesn't compile. No unknownReadsAs is given, unlike in sortOrderSetting, so a
    // stored number outside the two layouts is left to EnumSetting's own rule.
    return {.key = std::move(key),
            .defaultValue = defaultValue,
            .values = {DiffLayoutMode::split, DiffLayoutMode::sideBySide},
            .notice = Notices::diffLayoutModeChanged};
}

// A sidebar group's order, announced with the notice that the three groups share. An unknown number has
// always sorted by title.
inline EnumSetting<ReferenceSortOrder> sortOrderSetting(QString key, ReferenceSortOrder defaultValue) {
    // Two cases are kept apart: with nothing stored the group takes its own defaultValue, but a
    // stored number outside the five orders reads as alphabetically. For tagSortOrder that means
    // recentlyUsed on a new settings file and alphabetically for an unknown number. An order added
    // to the enum has to be added to values as well, or it counts as unknown here.
    return {.key = std::move(key),
            .defaultValue = defaultValue,
            .values = {ReferenceSortOrder::alphabetically, ReferenceSortOrder::recentlyUsed,
                       ReferenceSortOrder::alphabeticallyPriorityFirst,
                       ReferenceSortOrder::alphabeticallyBackward,
                       ReferenceSortOrder::alphabeticallyBackwardPriorityFirst},
            .notice = Notices::referenceSortOrderChanged,
            .unknownReadsAs = ReferenceSortOrder::alphabetically};
}

// The short form names no fields and fills them in order: the key, then the default. It leaves the
// notice out, so storing such a setting tells no follower; give it a notice with the named form
// used just below before anything relies on hearing of its changes.
inline const Setting<bool> enabledTabsOnFirstRun{QStringLiteral("enabledTabsOnFirstRun"), false};
inline const Setting<bool> useTopologicalCommitOrder{.key = QStringLiteral("useTopologicalCommitOrder"),
                                                     .defaultValue = true,
                                                     .notice = Notices::revisionOrderingChanged};
inline const Setting<bool> fetchRemotesAutomatically{QStringLiteral("fetchRemotesAutomatically"), true};
// Each place that shows a diff has its own key, so switching one view's layout leaves the others'
// stored choice alone. The notice is common to all five, though, so a follower hears of changes in
// the other places too and has to read its own setting again.
inline const EnumSetting<DiffLayoutMode> revisionDiffLayoutMode =
    diffLayoutSetting(QStringLiteral("revisionDiffLayoutMode"), DiffLayoutMode::split);
inline const EnumSetting<DiffLayoutMode> separateRevisionDiffLayoutMode =
    diffLayoutSetting(QStringLiteral("separateRevisionDiffLayoutMode"), DiffLayoutMode::sideBySide);
inline const EnumSetting<DiffLayoutMode> popupDiffLayoutMode =
    diffLayoutSetting(QStringLiteral("popupDiffLayoutMode"), DiffLayoutMode::sideBySide);
inline const EnumSetting<DiffLayoutMode> commitDiffLayoutMode =
    diffLayoutSetting(QStringLiteral("commitDiffLayoutMode"), DiffLayoutMode::split);
inline const EnumSetting<DiffLayoutMode> historyDiffLayoutMode =
    diffLayoutSetting(QStringLiteral("historyDiffLayoutMode"), DiffLayoutMode::split);
inline const Setting<bool> enableCommitSpellChecking{.key = QStringLiteral("enableCommitSpellChecking"),
                                                     .defaultValue = true,
                                                     .notice = Notices::enableCommitSpellCheckingChanged};
inline const Setting<bool> pushSheetPushAllTags{QStringLiteral("pushSheetPushAllTags"), false};
inline const Setting<bool> pullSheetRebase{QStringLiteral("pullSheetRebase"), false};
inline const Setting<bool> pullSheetStashAndReapply{QStringLiteral("pullSheetStashAndReapply"), false};
inline const Setting<bool> fetchSheetFetchAllTags{QStringLiteral("fetchSheetFetchAllTags"), false};
inline const Setting<bool> fetchSheetFetchAllRemotes{QStringLiteral("fetchSheetFetchAllRemotes"), false};
inline const Setting<bool> createBranchSheetCheckout{QStringLiteral("createBranchSheetCheckout"), true};
inline const Setting<bool> createBranchSheetCheckoutDontRemember{
    QStringLiteral("createBranchSheetCheckoutDontRemember"), false};
inline const Setting<bool> saveStashSheetStageNewFiles{QStringLiteral("saveStashSheetStageNewFiles"), true};
inline const Setting<bool> disableSyntaxHighlighting{.key = QStringLiteral("disableSyntaxHighlighting"),
                                                     .defaultValue = false,
                                                     .notice = Notices::diffDisableSyntaxHighlightingChanged};
// The key is matched letter by letter against what is already in users' files. Respelling it, even
// to agree with the notice's name, would leave the saved choices behind under the old key and
// bring those users back to false.
inline const Setting<bool> pushAutomacicallyOnCommit{.key = QStringLiteral("pushAutomacicallyOnCommit"),
                                                     .defaultValue = false,
                                                     .notice = Notices::pushAutomaticallyOnCommitChanged};
// Any number the user types, negative ones too.
inline const Setting<qint64> commitSubjectLimitLow{.key = QStringLiteral("commitSubjectLimitLow"),
                                                   .defaultValue = 50,
                                                   .notice = Notices::commitSubjectLimitChanged};
// Any number the user types, negative ones too.
inline const Setting<qint64> commitSubjectLimitHigh{.key = QStringLiteral("commitSubjectLimitHigh"),
                                                    .defaultValue = 70,
                                                    .notice = Notices::commitSubjectLimitChanged};
inline const Setting<bool> createInteractiveRabaseBackup{QStringLiteral("createInteractiveRabaseBackup"),
                                                         false};
inline const EnumSetting<MergeType> mergeType{
    .key = QStringLiteral("mergeType"),
    .defaultValue = MergeType::fastForward,
    .values = {MergeType::fastForward, MergeType::noFastForward, MergeType::squash, MergeType::noCommit}};
inline const Setting<bool> deleteStashAfterApply{QStringLiteral("deleteStashAfterApply"), false};
// A plain number with no range and no notice. The notice named after the file list mode belongs to
// fileListLayout further down, so storing this one alone tells the file lists nothing.
inline const Setting<qint64> fileListMode{QStringLiteral("fileListMode"), 0};
inline const EnumSetting<ReferenceSortOrder> localBranchSortOrder =
    sortOrderSetting(QStringLiteral("localBranchSortOrder"), ReferenceSortOrder::alphabeticallyPriorityFirst);
inline const EnumSetting<ReferenceSortOrder> remoteBranchSortOrder = sortOrderSetting(
    QStringLiteral("remoteBranchSortOrder"), ReferenceSortOrder::alphabeticallyPriorityFirst);
inline const EnumSetting<ReferenceSortOrder> tagSortOrder =
    sortOrderSetting(QStringLiteral("tagSortOrder"), ReferenceSortOrder::recentlyUsed);
inline const EnumSetting<AppearanceType> appearance{.key = QStringLiteral("appearance"),
                                                    .defaultValue = AppearanceType::light,
                                                    .values = {AppearanceType::light, AppearanceType::dark}};
// Kept as a bare number and not as an enum setting, like externalDiffTool and mergeTool below, so
// nothing declared here limits it to known choices. Code that turns the number into a program has
// to handle one it doesn't recognize.
inline const Setting<qint64> terminalClient{QStringLiteral("terminalClient"), 0};
inline const Setting<bool> showBugtrackerHyperlinks{.key = QStringLiteral("showBugtrackerHyperlinks"),
                                                    .defaultValue = true,
                                                    .notice = Notices::showBugtrackerHyperlinksChanged};
// Seconds between the status reads of the other tabs; 0 (and anything below 1) is the default.
inline const Setting<qint64> automaticStatusUpdateInterval{
    .key = QStringLiteral("automaticStatusUpdateInterval"),
    .defaultValue = 60,
    .minimum = 1,
    .maximum = std::numeric_limits<qint64>::max(),
    .outOfRange = OutOfRange::readsDefault};
// Storing this tells its followers, but automaticStatusUpdateInterval just above has no notice, so
// a new interval is seen only when its reader next asks for it. That interval also replaces bad
// values and doesn't clamp them: a stored 0 or -5 lies below its minimum of 1 and reads as 60, not
// as 1.
inline const Setting<bool> disableAutomaticStatusUpdate{.key = QStringLiteral("disableAutomaticStatusUpdate"),
                                                        .defaultValue = false,
                                                        .notice =
                                                            Notices::updateRepoStatusAutomaticallyChanged};
// A missing value and an unknown one differ here: nothing stored gives userJobs, while a number
// outside the four modes gives allJobs. everyJob and allJobs are two separate modes, so both have
// to stay in values.
inline const EnumSetting<ActivityViewMode> activityManagerViewMode{
    .key = QStringLiteral("activityManagerViewMode"),
    .defaultValue = ActivityViewMode::userJobs,
    .values = {ActivityViewMode::everyJob, ActivityViewMode::allJobs, ActivityViewMode::userJobs,
               ActivityViewMode::backgroundJobs},
    .unknownReadsAs = ActivityViewMode::allJobs};
inline const EnumSetting<ApplicationUpdateChannel> applicationUpdateChannel{
    .key = QStringLiteral("applicationUpdateChannel"),
    .defaultValue = ApplicationUpdateChannel::develop,
    .values = {ApplicationUpdateChannel::stable, ApplicationUpdateChannel::develop}};
inline const Setting<bool> cherryPickSheetAppendOriginSha{QStringLiteral("cherryPickSheetAppendOriginSha"),
                                                          false};
// Pull, checkout and checkout with sync each remember stash and reapply under a key of their own
// (pullSheetStashAndReapply, checkoutStashAndReapply and this one), so turning it on for one
// leaves the other two as they were.
inline const Setting<bool> checkoutAndSyncSheetStashAndReapply{
    QStringLiteral("checkoutAndSyncSheetStashAndReapply"), false};
inline const Setting<bool> checkoutStashAndReapply{QStringLiteral("checkoutStashAndReapply"), false};
inline const Setting<bool> compactBranchLabels{.key = QStringLiteral("compactBranchLabels"),
                                               .defaultValue = true,
                                               .notice = Notices::compactBranchLabelsChanged};
inline const Setting<bool> createTagSheetPush{QStringLiteral("createTagSheetPush"), false};
inline const Setting<bool> diffShowChangeMarks{.key = QStringLiteral("diffShowChangeMarks"),
                                               .defaultValue = false,
                                               .notice = Notices::diffShowChangeMarksChanged};
// Lines of context around each change (git diff -U): at least 1, at most 100000.
inline const Setting<qint64> contextSize{.key = QStringLiteral("contextSize"),
                                         .defaultValue = 3,
                                         .minimum = 1,
                                         .maximum = 100000,
                                         .notice = Notices::diffContextSizeChanged};
inline const Setting<bool> diffIgnoreWhitespaces{.key = QStringLiteral("diffIgnoreWhitespaces"),
                                                 .defaultValue = false,
                                                 .notice = Notices::diffIgnoreWhitespacesChanged};
// The notice is the one contextSize declares, so a follower can't tell from it whether the number
// of lines or this switch changed and has to read both. contextSize runs from 1 to 100000, so no
// number in its range stands for the entire file; that takes this switch.
inline const Setting<bool> diffShowEntireFile{.key = QStringLiteral("diffShowEntireFile"),
                                              .defaultValue = false,
                                              .notice = Notices::diffContextSizeChanged};
inline const Setting<bool> diffShowHiddenSymbols{.key = QStringLiteral("diffShowHiddenSymbols"),
                                                 .defaultValue = false,
                                                 .notice = Notices::diffShowHiddenSymbolsChanged};
inline const Setting<bool> diffWordWrapKey{.key = QStringLiteral("diffWordWrapKey"),
                                           .defaultValue = false,
                                           .notice = Notices::diffTextViewWordWrapChanged};
inline const Setting<bool> disableExternalAvatarService{.key = QStringLiteral("disableExternalAvatarService"),
                                                        .defaultValue = false,
                                                        .notice = Notices::showBugtrackerHyperlinksChanged};
inline const EnumSetting<EnvPathMode> envPathMode{
    .key = QStringLiteral("envPathMode"),
    .defaultValue = EnvPathMode::brewAndParent,
    .values = {EnvPathMode::parent, EnvPathMode::brewAndParent, EnvPathMode::shell}};
inline const Setting<qint64> externalDiffTool{QStringLiteral("externalDiffTool"), 0};
inline const Setting<qint64> mergeTool{QStringLiteral("mergeTool"), 0};
inline const Setting<bool> fetchAllTags{QStringLiteral("fetchAllTags"), false};
// The three finish options are not tied to each other here. Deleting branches starts on, while the
// rebase and no-fast-forward options start off. Nothing in these declarations stops the latter two
// from being true together, so the code that reads them decides what that means.
inline const Setting<bool> gitFlowFinishFeatureDeleteBranches{
    QStringLiteral("gitFlowFinishFeatureDeleteBranches"), true};
inline const Setting<bool> gitFlowFinishFeatureRebase{QStringLiteral("gitFlowFinishFeatureRebase"), false};
inline const Setting<bool> gitFlowFinishFeatureNoFastForward{
    QStringLiteral("gitFlowFinishFeatureNoFastForward"), false};
inline const Setting<bool> imageDiffHighlightPixels{.key = QStringLiteral("imageDiffHighlightPixels"),
                                                    .defaultValue = false,
                                                    .notice = Notices::imageDiffHighlightPixelsChanged};
inline const Setting<bool> interactiveRebaseUpdateRefs{QStringLiteral("interactiveRebaseUpdateRefs"), false};
// The range takes 0 as a valid count, so a stored 0 stays 0 and isn't replaced by the default of
// 100000, while a negative number is out of range. No notice is declared, so commits already
// loaded are not read again because of a new limit alone.
inline const Setting<qint64> maxCommitCount{.key = QStringLiteral("maxCommitCount"),
                                            .defaultValue = 100000,
                                            .minimum = 0,
                                            .maximum = std::numeric_limits<qint64>::max()};
inline const EnumSetting<MergerLayoutOrientation> mergerLayoutOrientation{
    .key = QStringLiteral("mergerLayoutOrientation"),
    .defaultValue = MergerLayoutOrientation::horizontal,
    .values = {MergerLayoutOrientation::horizontal, MergerLayoutOrientation::vertical}};
// Flags for work done once. They default to false so that a settings file without them reads as
// not yet migrated, and resetting one makes its migration look undone again. Each has its own key,
// so one being true says nothing about the others.
inline const Setting<bool> migratedToTarn2_15{QStringLiteral("migratedToTarn2_15"), false};
inline const Setting<bool> migratedToTarn2_41{QStringLiteral("migratedToTarn2_41"), false};
inline const Setting<bool> migratedToTarn2_64{QStringLiteral("migratedToTarn2_64"), false};
inline const Setting<bool> migratedToMacOs111{QStringLiteral("migratedToMacOs111"), false};
inline const EnumSetting<RevisionDetailsTab> revisionDetailsActiveTab{
    .key = QStringLiteral("revisionDetailsActiveTab"),
    .defaultValue = RevisionDetailsTab::commit,
    .values = {RevisionDetailsTab::commit, RevisionDetailsTab::changes, RevisionDetailsTab::fileTree}};
inline const Setting<bool> revisionDetailsPaneCollapsed{QStringLiteral("revisionDetailsPaneCollapsed"),
                                                        false};
inline const Setting<qint64> repositoryManagerScanDepth{QStringLiteral("repositoryManagerScanDepth"), 6};
inline const Setting<bool> rebaseSheetAutostash{QStringLiteral("rebaseSheetAutostash"), false};
inline const Setting<bool> rebaseSheetUpdateRefs{QStringLiteral("rebaseSheetUpdateRefs"), false};
inline const Setting<bool> separateRevisionDiffShowEntireFile{
    .key = QStringLiteral("separateRevisionDiffShowEntireFile"),
    .defaultValue = false,
    .notice = Notices::diffContextSizeChanged};
inline const Setting<bool> showWorktrees{QStringLiteral("showWorktrees"), false};
// The stored value says collapsed while the notice speaks of visibility, so a follower that wants
// to know whether to show the sidebar has to invert it: true, the default, is the collapsed state.
inline const Setting<bool> tabListSidebarCollapsed{.key = QStringLiteral("tabListSidebarCollapsed"),
                                                   .defaultValue = true,
                                                   .notice = Notices::tabListSidebarVisibilityChanged};
inline const Setting<bool> updateSubmodulesOnCheckout{QStringLiteral("updateSubmodulesOnCheckout"), true};
inline const Setting<bool> verboseGitOutput{QStringLiteral("verboseGitOutput"), false};
inline const OptionalSetting<QString> aiCommitMessageRequest{QStringLiteral("aiCommitMessageRequest")};
inline const OptionalSetting<QString> aiCodeReviewRequest{QStringLiteral("aiCodeReviewRequest")};
// The face and the size are optional and independent, so either can be unset while the other is
// stored, and a reader needs a fallback for each. Storing one after the other posts the shared
// notice twice, and at the first one the second value is still the old one.
inline const OptionalSetting<QString> diffFontName{.key = QStringLiteral("diffFontName"),
                                                   .notice = Notices::diffFontChanged};
inline const OptionalSetting<double> diffFontSize{.key = QStringLiteral("diffFontSize"),
                                                  .notice = Notices::diffFontChanged};
inline const Setting<bool> congratulationsDone2026{QStringLiteral("congratulationsDone2026"), false};
inline const OptionalSetting<QString> externalDiffToolCustomPath{
    QStringLiteral("externalDiffToolCustomPath")};
// Kept as a list, so each argument stays whole: an entry such as "my file" is one argument and
// needs no quoting, unlike a single command line that would have to be split at its spaces.
inline const OptionalSetting<QStringList> externalDiffToolCustomArguments{
    QStringLiteral("externalDiffToolCustomArguments")};
inline const OptionalSetting<QString> externalMergeToolCustomPath{
    QStringLiteral("externalMergeToolCustomPath")};
inline const OptionalSetting<QStringList> externalMergeToolCustomArguments{
    QStringLiteral("externalMergeToolCustomArguments")};
// This, and not fileListMode, is what announces a change to the file lists. It is a string with no
// default, so a reader has to allow for no layout being stored.
inline const OptionalSetting<QString> fileListLayout{.key = QStringLiteral("fileListLayout"),
                                                     .notice = Notices::fileListModeChanged};
inline const OptionalSetting<QString> recentPatchDirectory{QStringLiteral("recentPatchDirectory")};
inline const OptionalSetting<QStringList> sshKeys{QStringLiteral("sshKeys")};
inline const OptionalSetting<QString> spaceCharacter{QStringLiteral("spaceCharacter")};
inline const OptionalSetting<QString> theme{QStringLiteral("theme")};
inline const OptionalSetting<QString> customGitInstancePath{QStringLiteral("customGitInstancePath")};
inline const OptionalSetting<QString> defaultSourceFolder{QStringLiteral("defaultSourceFolder")};
// QVariant leaves the stored type open, here and in expandedRepositoryManagerItems, so the
// declaration doesn't say what to expect; the reader has to test that the value converts to the
// type it wants.
inline const OptionalSetting<QVariant> enableRemoteServiceNotifications{
    QStringLiteral("enableRemoteServiceNotifications")};
inline const OptionalSetting<QVariant> expandedRepositoryManagerItems{
    QStringLiteral("expandedRepositoryManagerItems")};
// Nothing stored gives system, while a number outside the four kinds gives local. The custom kind
// goes with customGitInstancePath, a separate optional key: custom can be stored while no path is,
// and code that starts Git has to handle that pair.
inline const EnumSetting<GitInstanceKind> gitInstanceType{
    .key = QStringLiteral("gitInstanceType"),
    .defaultValue = GitInstanceKind::system,
    .values = {GitInstanceKind::system, GitInstanceKind::local, GitInstanceKind::custom,
               GitInstanceKind::brew},
    .unknownReadsAs = GitInstanceKind::local};
inline const Setting<bool> openAiLoggedIn{QStringLiteral("openAiLoggedIn"), false};
// The description's page guide column; 0 for none.
inline const Setting<qint64> pageGuideLinePosition{.key = QStringLiteral("pageGuideLinePosition"),
                                                   .defaultValue = 0,
                                                   .minimum = 0,
                                                   .maximum = std::numeric_limits<qint64>::max(),
                                                   .notice = Notices::pageGuideLinePositionChanged};
inline const OptionalSetting<QString> supportEmailAddress{QStringLiteral("supportEmailAddress")};
// This key is one that macOS itself knows, for whether an application's windows come back after
// quitting, so its spelling isn't the application's to choose.
inline const Setting<bool> NSQuitAlwaysKeepsWindows{QStringLiteral("NSQuitAlwaysKeepsWindows"), false};

// The application's updates.
inline const Setting<bool> updateAutomaticallyChecks{QStringLiteral("updateAutomaticallyChecks"), false};
inline const Setting<bool> updateAutomaticallyDownloads{QStringLiteral("updateAutomaticallyDownloads"),
                                                        false};
// Seconds between automatic checks; a day unless set.
inline const Setting<qint64> updateCheckInterval{QStringLiteral("updateCheckInterval"), 86400};
// Optional, because no default date could stand for a check that hasn't happened. Code that works
// out the next check as this date plus updateCheckInterval has to treat the missing value as a
// case of its own.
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
// The answers form one map under one key. To change one, read the map, alter the entry and store
// the whole map again; storing a map with just the new entry would drop the other answers. The map
// is apart from repositoryConfigurationTrust, so an answer about a configuration isn't recorded as
// one about custom commands.
inline const OptionalSetting<QVariantMap> sharedCustomCommandsTrust{
    QStringLiteral("sharedCustomCommandsTrust")};
// The contents of a trusted repository's hooks in its working tree that the trust covers, by repository.
inline const OptionalSetting<QVariantMap> trustedWorkTreeHooks{QStringLiteral("trustedWorkTreeHooks")};

// Addresses and credentials of the hosting services that replace the built-in ones (empty counts as unset).
inline const OptionalSetting<QString> hostingGitHubApiUrl{QStringLiteral("hostingGitHubApiUrl")};
// Each address is replaced on its own. With hostingGitHubApiUrl set and this one unset, the API
// has a replacement while the web pages keep the built-in address, so moving a service to another
// host takes both.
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
    // Check isValid() before use: a setting whose default is false gives a valid QVariant holding
    // false, while an optional one such as theme gives an invalid QVariant, and toBool() returns
    // false for both.
    QVariant defaultValue;
};
// Declaring a setting above doesn't put it in this list, so a new one has to be added where the
// function is defined, at the same position as here. Families can't appear, since their keys exist
// only once an autosave name is given. The reference spares callers a copy.
const std::vector<Declared>& declaredSettings();

// The settings whose built-in default is registered on the store, in registration order, each with its
// default (a bool or a qint64).
const std::vector<std::pair<QString, QVariant>>& registeredSettings();

} // namespace Settings
