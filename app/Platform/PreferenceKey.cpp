/*
 * Keeps one table of settings and answers lookups by key, by enumeration order and by registration
 * order from it. The table is written in registration order, and byKey() builds an index of
 * pointers into it, placed by the numeric value of each key. The name, default and key list
 * lookups go through that index, while the list of defaults walks the table itself. Each derived
 * table is built once, on first use, and stays unchanged afterwards, so the returned references
 * remain valid while the program runs normally.
 */
#include "Platform/PreferenceKey.h"

#include <iterator>

namespace {

// One row of the table. The name is the text under which users' settings are stored, so respelling
// it, even to tidy it, would leave values saved under the former text unread. It is written
// separately from the key, and nothing checks that the two agree.
struct Declaration {
    PreferenceKey key;
    const char* name;
    // None, a bool or a qint64.
    QVariant defaultValue;
};

// False is still a default: flag(false) gives a valid QVariant, unlike the empty QVariant() that
// marks a setting without one.
QVariant flag(bool value) {
    return QVariant(value);
}

// The parameter type fixes what the QVariant holds. QVariant(50) would hold an int, while
// number(50) holds a qint64, the one integer type that readers of the defaults have to expect.
QVariant number(qint64 value) {
    return QVariant(value);
}

// In registration order (the settings without a default last).
const std::vector<Declaration>& declarations() {
    using enum PreferenceKey;
    // Each enumerator needs exactly one row here, because the number of rows also sets the size of
    // the index in byKey(). The order of the rows is free as far as lookups by key go, but it
    // decides the order of registeredPreferenceDefaults(). A new setting with a default belongs
    // before the group of QVariant() rows at the end.
    static const std::vector<Declaration> all{
        {enabledTabsOnFirstRun, "enabledTabsOnFirstRun", flag(false)},
        {useTopologicalCommitOrder, "useTopologicalCommitOrder", flag(true)},
        {fetchRemotesAutomatically, "fetchRemotesAutomatically", flag(true)},
        {revisionDiffLayoutMode, "revisionDiffLayoutMode", number(0)},
        {separateRevisionDiffLayoutMode, "separateRevisionDiffLayoutMode", number(1)},
        {popupDiffLayoutMode, "popupDiffLayoutMode", number(1)},
        {commitDiffLayoutMode, "commitDiffLayoutMode", number(0)},
        {historyDiffLayoutMode, "historyDiffLayoutMode", number(0)},
        {enableCommitSpellChecking, "enableCommitSpellChecking", flag(true)},
        {pushSheetPushAllTags, "pushSheetPushAllTags", flag(false)},
        {pullSheetRebase, "pullSheetRebase", flag(false)},
        {pullSheetStashAndReapply, "pullSheetStashAndReapply", flag(false)},
        {fetchSheetFetchAllTags, "fetchSheetFetchAllTags", flag(false)},
        {fetchSheetFetchAllRemotes, "fetchSheetFetchAllRemotes", flag(false)},
        {createBranchSheetCheckout, "createBranchSheetCheckout", flag(true)},
        {createBranchSheetCheckoutDontRemember, "createBranchSheetCheckoutDontRemember", flag(false)},
        {saveStashSheetStageNewFiles, "saveStashSheetStageNewFiles", flag(true)},
        {disableSyntaxHighlighting, "disableSyntaxHighlighting", flag(false)},
        {pushAutomacicallyOnCommit, "pushAutomacicallyOnCommit", flag(false)},
        {commitSubjectLimitLow, "commitSubjectLimitLow", number(50)},
        {commitSubjectLimitHigh, "commitSubjectLimitHigh", number(70)},
        {createInteractiveRabaseBackup, "createInteractiveRabaseBackup", flag(false)},
        {mergeType, "mergeType", number(0)},
        {deleteStashAfterApply, "deleteStashAfterApply", flag(false)},
        {fileListMode, "fileListMode", number(0)},
        {localBranchSortOrder, "localBranchSortOrder", number(2)},
        {remoteBranchSortOrder, "remoteBranchSortOrder", number(2)},
        {tagSortOrder, "tagSortOrder", number(1)},
        {appearance, "appearance", number(0)},
        {terminalClient, "terminalClient", number(0)},
        {showBugtrackerHyperlinks, "showBugtrackerHyperlinks", flag(true)},
        {automaticStatusUpdateInterval, "automaticStatusUpdateInterval", number(60)},
        {disableAutomaticStatusUpdate, "disableAutomaticStatusUpdate", flag(false)},
        {activityManagerViewMode, "activityManagerViewMode", number(2)},
        {applicationUpdateChannel, "applicationUpdateChannel", number(2)},
        {cherryPickSheetAppendOriginSha, "cherryPickSheetAppendOriginSha", flag(false)},
        {checkoutAndSyncSheetStashAndReapply, "checkoutAndSyncSheetStashAndReapply", flag(false)},
        {checkoutStashAndReapply, "checkoutStashAndReapply", flag(false)},
        {compactBranchLabels, "compactBranchLabels", flag(true)},
        {createTagSheetPush, "createTagSheetPush", flag(false)},
        {diffShowChangeMarks, "diffShowChangeMarks", flag(false)},
        {contextSize, "contextSize", number(3)},
        {diffIgnoreWhitespaces, "diffIgnoreWhitespaces", flag(false)},
        {diffShowEntireFile, "diffShowEntireFile", flag(false)},
        {diffShowHiddenSymbols, "diffShowHiddenSymbols", flag(false)},
        {diffWordWrapKey, "diffWordWrapKey", flag(false)},
        {disableExternalAvatarService, "disableExternalAvatarService", flag(false)},
        {envPathMode, "envPathMode", number(1)},
        {externalDiffTool, "externalDiffTool", number(0)},
        {mergeTool, "mergeTool", number(0)},
        {fetchAllTags, "fetchAllTags", flag(false)},
        {gitFlowFinishFeatureDeleteBranches, "gitFlowFinishFeatureDeleteBranches", flag(true)},
        {gitFlowFinishFeatureRebase, "gitFlowFinishFeatureRebase", flag(false)},
        {gitFlowFinishFeatureNoFastForward, "gitFlowFinishFeatureNoFastForward", flag(false)},
        {imageDiffHighlightPixels, "imageDiffHighlightPixels", flag(false)},
        {interactiveRebaseUpdateRefs, "interactiveRebaseUpdateRefs", flag(false)},
        {maxCommitCount, "maxCommitCount", number(100000)},
        {mergerLayoutOrientation, "mergerLayoutOrientation", number(0)},
        {migratedToTarn2_15, "migratedToTarn2_15", flag(false)},
        {migratedToTarn2_41, "migratedToTarn2_41", flag(false)},
        {migratedToTarn2_64, "migratedToTarn2_64", flag(false)},
        {migratedToMacOs111, "migratedToMacOs111", flag(false)},
        {revisionDetailsActiveTab, "revisionDetailsActiveTab", number(0)},
        {revisionDetailsPaneCollapsed, "revisionDetailsPaneCollapsed", flag(false)},
        {repositoryManagerScanDepth, "repositoryManagerScanDepth", number(6)},
        {rebaseSheetAutostash, "rebaseSheetAutostash", flag(false)},
        {rebaseSheetUpdateRefs, "rebaseSheetUpdateRefs", flag(false)},
        {separateRevisionDiffShowEntireFile, "separateRevisionDiffShowEntireFile", flag(false)},
        {showWorktrees, "showWorktrees", flag(false)},
        {tabListSidebarCollapsed, "tabListSidebarCollapsed", flag(true)},
        {updateSubmodulesOnCheckout, "updateSubmodulesOnCheckout", flag(true)},
        {verboseGitOutput, "verboseGitOutput", flag(false)},
        {aiCommitMessageRequest, "aiCommitMessageRequest", QVariant()},
        {aiCodeReviewRequest, "aiCodeReviewRequest", QVariant()},
        {diffFontName, "diffFontName", QVariant()},
        {diffFontSize, "diffFontSize", QVariant()},
        {congratulationsDone2026, "congratulationsDone2026", QVariant()},
        {externalDiffToolCustomPath, "externalDiffToolCustomPath", QVariant()},
        {externalDiffToolCustomArguments, "externalDiffToolCustomArguments", QVariant()},
        {externalMergeToolCustomPath, "externalMergeToolCustomPath", QVariant()},
        {externalMergeToolCustomArguments, "externalMergeToolCustomArguments", QVariant()},
        {fileListLayout, "fileListLayout", QVariant()},
        {recentPatchDirectory, "recentPatchDirectory", QVariant()},
        {sshKeys, "sshKeys", QVariant()},
        {spaceCharacter, "spaceCharacter", QVariant()},
        {theme, "theme", QVariant()},
        {customGitInstancePath, "customGitInstancePath", QVariant()},
        {defaultSourceFolder, "defaultSourceFolder", QVariant()},
        {enableRemoteServiceNotifications, "enableRemoteServiceNotifications", QVariant()},
        {expandedRepositoryManagerItems, "expandedRepositoryManagerItems", QVariant()},
        {gitInstanceType, "gitInstanceType", QVariant()},
        {openAiLoggedIn, "openAiLoggedIn", QVariant()},
        {pageGuideLinePosition, "pageGuideLinePosition", QVariant()},
        {supportEmailAddress, "supportEmailAddress", QVariant()},
        {NSQuitAlwaysKeepsWindows, "NSQuitAlwaysKeepsWindows", QVariant()},
    };
    return all;
}

// declarations() in declaration order of the enumeration.
const std::vector<const Declaration*>& byKey() {
    // Stores pointers rather than copies. They stay valid because the table in declarations() is a
    // const static that never grows or moves its rows.
    static const std::vector<const Declaration*> table = [] {
        // One slot for each row, which fits only while enumerators and rows match one to one. An
        // enumerator without a row would leave a null slot or fall beyond the end, and the lookups
        // below check for neither.
        std::vector<const Declaration*> indexed(declarations().size(), nullptr);
        // Moves from row order to enumeration order. The first row, enabledTabsOnFirstRun, has the
        // enumeration value 53 and fills slot 53, while activityManagerViewMode has value 0 and
        // fills slot 0 although its row comes much later. If two rows had the same key, the later
        // one would win and some other slot would stay null.
        for (const Declaration& declaration : declarations())
            indexed[static_cast<size_t>(declaration.key)] = &declaration;
        return indexed;
    }();
    return table;
}

} // namespace

QString rawValue(PreferenceKey key) {
    // Takes the text from the table, as C++ gives no access to an enumerator's name. Latin-1 is
    // enough because the names are plain ASCII. The key must be a declared enumerator, since the
    // index is used unchecked.
    return QString::fromLatin1(byKey()[static_cast<size_t>(key)]->name);
}

const std::vector<PreferenceKey>& allPreferenceKeys() {
    static const std::vector<PreferenceKey> keys = [] {
        std::vector<PreferenceKey> all;
        // Counting works because the enumeration gives no explicit values: its members run from 0
        // without gaps, so the 95 rows stand for the values 0 to 94. Giving a member its own
        // number would break both this cast and the index.
        for (size_t index = 0; index < byKey().size(); ++index)
            all.push_back(static_cast<PreferenceKey>(index));
        return all;
    }();
    return keys;
}

QVariant defaultValue(PreferenceKey key) {
    // Returns a copy, so a caller cannot alter the table. Test isValid() before converting:
    // toBool() on an invalid QVariant gives false and toLongLong() gives 0, which look just like
    // the real defaults flag(false) and number(0).
    return byKey()[static_cast<size_t>(key)]->defaultValue;
}

const std::vector<std::pair<PreferenceKey, QVariant>>& registeredPreferenceDefaults() {
    static const std::vector<std::pair<PreferenceKey, QVariant>> registered = [] {
        std::vector<std::pair<PreferenceKey, QVariant>> list;
        // Walks the rows, not byKey(), to keep registration order. The test is for validity and
        // not for truth, so defaults of false and 0 are kept and only the QVariant() rows drop
        // out. The list therefore runs from enabledTabsOnFirstRun to verboseGitOutput.
        for (const Declaration& declaration : declarations())
            if (declaration.defaultValue.isValid())
                list.emplace_back(declaration.key, declaration.defaultValue);
        return list;
    }();
    return registered;
}
