#include "Services/PreferencesStore.h"

#include <cmath>
#include <optional>

#include <QFontDatabase>
#include <QVariantMap>

namespace {

constexpr double kDefaultDiffFontSize = 11.0;
constexpr double kSystemFontSize = 12.0;

const char* const kPreferenceKeyNames[] = {
    "activityManagerViewMode",
    "aiCommitMessageRequest",
    "aiCodeReviewRequest",
    "applicationUpdateChannel",
    "cherryPickSheetAppendOriginSha",
    "checkoutAndSyncSheetStashAndReapply",
    "checkoutStashAndReapply",
    "diffFontName",
    "diffFontSize",
    "compactBranchLabels",
    "congratulationsDone2026",
    "createTagSheetPush",
    "diffShowChangeMarks",
    "contextSize",
    "diffIgnoreWhitespaces",
    "diffShowEntireFile",
    "diffShowHiddenSymbols",
    "diffWordWrapKey",
    "disableExternalAvatarService",
    "envPathMode",
    "externalDiffTool",
    "externalDiffToolCustomPath",
    "externalDiffToolCustomArguments",
    "mergeTool",
    "externalMergeToolCustomPath",
    "externalMergeToolCustomArguments",
    "fetchAllTags",
    "fileListLayout",
    "gitFlowFinishFeatureRebase",
    "gitFlowFinishFeatureDeleteBranches",
    "gitFlowFinishFeatureNoFastForward",
    "imageDiffHighlightPixels",
    "interactiveRebaseUpdateRefs",
    "maxCommitCount",
    "mergerLayoutOrientation",
    "migratedToTarn2_15",
    "migratedToTarn2_41",
    "migratedToTarn2_64",
    "migratedToMacOs111",
    "recentPatchDirectory",
    "repositoryManagerScanDepth",
    "revisionDetailsActiveTab",
    "revisionDetailsPaneCollapsed",
    "rebaseSheetAutostash",
    "rebaseSheetUpdateRefs",
    "separateRevisionDiffShowEntireFile",
    "sshKeys",
    "spaceCharacter",
    "showWorktrees",
    "tabListSidebarCollapsed",
    "theme",
    "updateSubmodulesOnCheckout",
    "verboseGitOutput",
};
static_assert(std::size(kPreferenceKeyNames) == static_cast<size_t>(PreferenceKey::verboseGitOutput) + 1);

std::pair<QString, QVariant> flag(const char* key, bool value) {
    return {QString::fromLatin1(key), QVariant(value)};
}

std::pair<QString, QVariant> number(const char* key, qint64 value) {
    return {QString::fromLatin1(key), QVariant(value)};
}

// The process-wide diff font, kept from its first read.
std::optional<QFont>& diffFontCache() {
    static std::optional<QFont> cache;
    return cache;
}

QFont fixedWidthFont(double pointSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pointSize);
    return font;
}

MergeTool readTool(const UserDefaults& defaults, const char* codeKey, const char* pathKey,
                   const char* argumentsKey) {
    return MergeTool::fromPreferenceIndex(defaults.integerForKey(QString::fromLatin1(codeKey)),
                                          defaults.stringForKey(QString::fromLatin1(pathKey)),
                                          defaults.stringArrayForKey(QString::fromLatin1(argumentsKey)));
}

void storeTool(UserDefaults& defaults, const MergeTool& tool, PreferenceKey codeKey, PreferenceKey pathKey,
               PreferenceKey argumentsKey) {
    store(static_cast<qint64>(tool.preferenceIndex()), codeKey, defaults);
    if (tool.kind() == MergeTool::Kind::custom) {
        store(tool.path(), pathKey, defaults);
        store(tool.arguments(), argumentsKey, defaults);
    } else {
        store(QVariant(), pathKey, defaults);
        store(QVariant(), argumentsKey, defaults);
    }
}

} // namespace

QString rawValue(PreferenceKey key) {
    return QString::fromLatin1(kPreferenceKeyNames[static_cast<size_t>(key)]);
}

const std::vector<PreferenceKey>& allPreferenceKeys() {
    static const std::vector<PreferenceKey> keys = [] {
        std::vector<PreferenceKey> all;
        for (size_t index = 0; index < std::size(kPreferenceKeyNames); ++index)
            all.push_back(static_cast<PreferenceKey>(index));
        return all;
    }();
    return keys;
}

const std::vector<std::pair<QString, QVariant>>& registeredAppDefaults() {
    static const std::vector<std::pair<QString, QVariant>> defaults{
        flag("enabledTabsOnFirstRun", false),
        flag("useTopologicalCommitOrder", true),
        flag("fetchRemotesAutomatically", true),
        number("revisionDiffLayoutMode", 0),
        number("separateRevisionDiffLayoutMode", 1),
        number("popupDiffLayoutMode", 1),
        number("commitDiffLayoutMode", 0),
        number("historyDiffLayoutMode", 0),
        flag("enableCommitSpellChecking", true),
        flag("pushSheetPushAllTags", false),
        flag("pullSheetRebase", false),
        flag("pullSheetStashAndReapply", false),
        flag("fetchSheetFetchAllTags", false),
        flag("fetchSheetFetchAllRemotes", false),
        flag("createBranchSheetCheckout", true),
        flag("createBranchSheetCheckoutDontRemember", false),
        flag("saveStashSheetStageNewFiles", true),
        flag("disableSyntaxHighlighting", false),
        flag("pushAutomacicallyOnCommit", false),
        number("commitSubjectLimitLow", 50),
        number("commitSubjectLimitHigh", 70),
        flag("createInteractiveRabaseBackup", false),
        number("mergeType", 0),
        flag("deleteStashAfterApply", false),
        number("fileListMode", 0),
        number("localBranchSortOrder", 2),
        number("remoteBranchSortOrder", 2),
        number("tagSortOrder", 1),
        number("appearance", 0),
        number("terminalClient", 0),
        flag("showBugtrackerHyperlinks", true),
        number("automaticStatusUpdateInterval", 60),
        flag("disableAutomaticStatusUpdate", false),
        number("activityManagerViewMode", 2),
        number("applicationUpdateChannel", 2),
        flag("cherryPickSheetAppendOriginSha", false),
        flag("checkoutAndSyncSheetStashAndReapply", false),
        flag("checkoutStashAndReapply", false),
        flag("compactBranchLabels", true),
        flag("createTagSheetPush", false),
        flag("diffShowChangeMarks", false),
        number("contextSize", 3),
        flag("diffIgnoreWhitespaces", false),
        flag("diffShowEntireFile", false),
        flag("diffShowHiddenSymbols", false),
        flag("diffWordWrapKey", false),
        flag("disableExternalAvatarService", false),
        number("envPathMode", 1),
        number("externalDiffTool", 0),
        number("mergeTool", 0),
        flag("fetchAllTags", false),
        flag("gitFlowFinishFeatureDeleteBranches", true),
        flag("gitFlowFinishFeatureRebase", false),
        flag("gitFlowFinishFeatureNoFastForward", false),
        flag("imageDiffHighlightPixels", false),
        flag("interactiveRebaseUpdateRefs", false),
        number("maxCommitCount", 100000),
        number("mergerLayoutOrientation", 0),
        flag("migratedToTarn2_15", false),
        flag("migratedToTarn2_41", false),
        flag("migratedToTarn2_64", false),
        flag("migratedToMacOs111", false),
        number("revisionDetailsActiveTab", 0),
        flag("revisionDetailsPaneCollapsed", false),
        number("repositoryManagerScanDepth", 6),
        flag("rebaseSheetAutostash", false),
        flag("rebaseSheetUpdateRefs", false),
        flag("separateRevisionDiffShowEntireFile", false),
        flag("showWorktrees", false),
        flag("tabListSidebarCollapsed", true),
        flag("updateSubmodulesOnCheckout", true),
        flag("verboseGitOutput", false),
    };
    return defaults;
}

void registerAppDefaults(UserDefaults& defaults) {
    QVariantMap registration;
    for (const auto& [key, value] : registeredAppDefaults())
        registration.insert(key, value);
    defaults.registerDefaults(registration);
}

void store(const QVariant& value, PreferenceKey key, UserDefaults& defaults) {
    defaults.set(rawValue(key), value);
}

bool isInstalledFontFamily(const QString& family) {
    return !family.isEmpty() && QFontDatabase::families().contains(family);
}

QFont readDiffFont(const UserDefaults& defaults) {
    if (const std::optional<QString> name = defaults.stringForKey(rawValue(PreferenceKey::diffFontName))) {
        double size = static_cast<float>(defaults.doubleForKey(rawValue(PreferenceKey::diffFontSize)));
        // A size the font cannot have counts as unset, as 0 does.
        if (size == 0.0 || !std::isfinite(size) || size < 0.0 || size > 1000.0)
            size = kDefaultDiffFontSize;
        if (isInstalledFontFamily(*name)) {
            QFont font(*name);
            font.setPointSizeF(size);
            return font;
        }
    }
    const QFont fixed = fixedWidthFont(kDefaultDiffFontSize);
    if (!fixed.family().isEmpty())
        return fixed;
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPointSizeF(kSystemFontSize);
    return system;
}

QFont diffFont(UserDefaults& defaults) {
    std::optional<QFont>& cache = diffFontCache();
    if (!cache)
        cache = readDiffFont(defaults);
    return *cache;
}

void setDiffFont(const QFont& font, UserDefaults& defaults) {
    store(font.family(), PreferenceKey::diffFontName, defaults);
    store(font.pointSizeF(), PreferenceKey::diffFontSize, defaults);
    diffFontCache() = font;
}

MergeTool mergeTool(const UserDefaults& defaults) {
    return readTool(defaults, "mergeTool", "externalMergeToolCustomPath", "externalMergeToolCustomArguments");
}

void setMergeTool(const MergeTool& tool, UserDefaults& defaults) {
    storeTool(defaults, tool, PreferenceKey::mergeTool, PreferenceKey::externalMergeToolCustomPath,
              PreferenceKey::externalMergeToolCustomArguments);
}

MergeTool diffTool(const UserDefaults& defaults) {
    return readTool(defaults, "externalDiffTool", "externalDiffToolCustomPath",
                    "externalDiffToolCustomArguments");
}

void setDiffTool(const MergeTool& tool, UserDefaults& defaults) {
    storeTool(defaults, tool, PreferenceKey::externalDiffTool, PreferenceKey::externalDiffToolCustomPath,
              PreferenceKey::externalDiffToolCustomArguments);
}

std::optional<QList<ExpandedOutlineViewItem>> expandedRepositoryManagerItems(const UserDefaults& defaults) {
    return ExpandedOutlineViewItem::items(
        defaults.objectForKey(QStringLiteral("expandedRepositoryManagerItems")));
}

void setRecentPatchDirectory(const std::optional<QString>& path, UserDefaults& defaults) {
    store(path ? QVariant(*path) : QVariant(), PreferenceKey::recentPatchDirectory, defaults);
}

std::optional<bool> enableRemoteServiceNotifications(const UserDefaults& defaults) {
    const QVariant value = defaults.objectForKey(QStringLiteral("enableRemoteServiceNotifications"));
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

namespace Settings {

const QFont& font() {
    static const QFont fixed = fixedWidthFont(12.0);
    return fixed;
}

} // namespace Settings
