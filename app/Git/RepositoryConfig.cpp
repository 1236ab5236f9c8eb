/*
 * Turns the stored settings of a repository into immutable snapshots and writes snapshots back.
 * Loading tries the current file first, then the legacy JSON file, then the built-in defaults; the
 * loading path that may write also tells its caller whether saving is allowed. Each snapshot is
 * built through the one constructor, so its range check covers values from files, from the legacy
 * data and from changed copies alike. Changing a setting copies the fields into a new snapshot and
 * touches no file until that snapshot is saved.
 */
#include "Git/RepositoryConfig.h"

#include <algorithm>
#include <limits>

#include <QFileInfo>

#include "Extensions/Bt/ConfigFiles.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Extensions/Foundation/FolderCreation.h"
#include "Git/LegacySettings.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"
#include "Platform/StoredFileProblems.h"

namespace {

// The settings of a repository without a readable file: the legacy file's, written to the new file. A
// failed write is logged by save() and otherwise ignored.
RepositoryConfig::Loaded migrate(const GitModule& gitModule) {
    // Both callers get here with no file left at the path, either because it was missing or
    // because it was just moved aside. The result can therefore be marked as savable even when
    // this first write fails: a later save replaces nothing that went unread.
    auto config = RepositoryConfig::loadLegacy(gitModule);
    (void)config->save(gitModule);
    return {std::move(config), true};
}

} // namespace

RepositoryConfig::RepositoryConfig(Fields fields)
    : fields_(std::move(fields)) {
    // tabWidth() casts this value to uint32_t, which would wrap anything out of range. The clamp
    // turns -1 into 0, where the cast alone would give 4294967295, and it turns 4294967296 into
    // 4294967295.
    fields_.tabWidth = std::clamp<int64_t>(fields_.tabWidth, 0, std::numeric_limits<uint32_t>::max());
}

const std::shared_ptr<const RepositoryConfig>& RepositoryConfig::defaultConfig() {
    // Built on the first call and shared from then on; handing out the same object is harmless
    // because it is const.
    static const auto config = std::make_shared<const RepositoryConfig>(Fields{});
    return config;
}

RepositoryConfig::Loaded RepositoryConfig::loadFromDisk(const GitModule& gitModule) {
    const QString file = gitModule.repositoryConfigUrl();
    GitResult<Fields> record = loadRepositoryConfigFile(file);
    if (record)
        return {std::make_shared<const RepositoryConfig>(std::move(*record)), true};
    // Tested before the logging below, so a repository that has no settings file yet is migrated
    // without an error in the log.
    if (record.error().is(ResultError::Kind::notFound))
        return migrate(gitModule);

    TARN_LOG_ERROR("failed to load shared settings from {}\n{}", FileManager::fileUrlText(file),
                   record.error().description());
    // A file that cannot even be read is left in place, since its content may still be good;
    // control then falls through to the defaults with canSave false.
    if (FileManager::isReadableFile(file)) {
        if (const std::optional<QString> aside = moveFileAside(file)) {
            StoredFileProblems::report(
                file,
                QStringLiteral("The settings of the repository \"%1\" could not be read, so its defaults "
                               "are used; the file was kept as \"%2\".")
                    .arg(gitModule.path(), *aside));
            // Must follow the move: migrate() saves to the same path, which would otherwise still
            // hold the file that failed to load.
            return migrate(gitModule);
        }
    }
    return {defaultConfig(), false};
}

std::shared_ptr<const RepositoryConfig> RepositoryConfig::readFromDisk(const GitModule& gitModule) {
    // A failure is no error here: the legacy file stands in.
    std::optional<Fields> record = tryLoadRepositoryConfigFile(gitModule.repositoryConfigUrl());
    if (record)
        return std::make_shared<const RepositoryConfig>(std::move(*record));
    // Reached for a missing file and for a damaged one alike. The result carries no canSave flag,
    // so the caller cannot tell which source it came from.
    return loadLegacy(gitModule);
}

std::shared_ptr<const RepositoryConfig> RepositoryConfig::loadLegacy(const GitModule& gitModule) {
    const auto json = LegacySettings::readJson(gitModule.legacyRepositorySettingsUrl());
    if (!json || !json->is_object())
        return defaultConfig();
    namespace Legacy = LegacySettings;
    Fields fields;
    // The fields start out with their defaults, and value_or() puts the default back when a key
    // gives no value. The optional strings are assigned directly instead, so a key without a value
    // leaves them unset.
    fields.pinnedReferences =
        Legacy::stringArray(*json, "pinnedReferences").value_or(fields.pinnedReferences);
    fields.signingKey = Legacy::string(*json, "signingKey");
    fields.signOff = Legacy::boolean(*json, "signOff").value_or(fields.signOff);
    fields.tabWidth = Legacy::clampedUInt32(*json, "tabWidth").value_or(fields.tabWidth);
    fields.showBugtrackerLinks =
        Legacy::boolean(*json, "showBugtrackerLinks").value_or(fields.showBugtrackerLinks);
    fields.trustSharedCommands =
        Legacy::boolean(*json, "trustSharedCommands").value_or(fields.trustSharedCommands);
    fields.recentRemote = Legacy::string(*json, "recentRemote");
    fields.pushLastCustomRefspec = Legacy::string(*json, "pushLastCustomRefspec");
    fields.leanBranchingMainBranch = Legacy::string(*json, "leanBranchingMainBranch");
    fields.leanBranchingNoFastForward =
        Legacy::boolean(*json, "leanBranchingNoFastForward").value_or(fields.leanBranchingNoFastForward);
    fields.recentNewBranchPrefix = Legacy::string(*json, "recentNewBranchPrefix");
    fields.gitignoreSuggestionDismissed =
        Legacy::boolean(*json, "gitignoreSuggestionDismissed").value_or(fields.gitignoreSuggestionDismissed);
    // A missing key keeps the default list, while a key whose value cannot be converted gives an
    // empty one.
    if (const auto queries = json->find("recentRevisionSearchQueries"); queries != json->end())
        fields.recentRevisionSearchQueries =
            RevisionSearchQuery::fromLegacyJson(*queries).value_or(std::vector<RevisionSearchQuery>{});
    return std::make_shared<const RepositoryConfig>(std::move(fields));
}

GitResult<> RepositoryConfig::save(const GitModule& gitModule) const {
    const QString file = gitModule.repositoryConfigUrl();
    QString errorText;
    if (!FileManager::createDirectoryInExistingFolder(QFileInfo(file).path(), &errorText)) {
        TARN_LOG_ERROR("failed to create dir '{}':\n{}", FileManager::fileUrlText(file), errorText);
        return gitFailure(ResultError::exception(errorText));
    }

    // All fields are passed on, not just a changed one, so a caller should start from a recently
    // loaded snapshot.
    const LibraryWrite written = saveRepositoryConfigFile(file, fields_);
    if (!written.outcome)
        TARN_LOG_ERROR("failed to save shared settings to '{}':\n{}", FileManager::fileUrlText(file),
                       written.code);
    return written.outcome;
}

namespace {

// The member pointer selects which optional string to replace, so the with... methods share this
// one body. Passing nullopt as the value clears the setting in the copy.
std::shared_ptr<const RepositoryConfig> copyWith(const RepositoryConfig& config,
                                                 std::optional<QString> RepositoryConfig::Fields::*field,
                                                 std::optional<QString> value) {
    RepositoryConfig::Fields fields = config.fields();
    fields.*field = std::move(value);
    return std::make_shared<const RepositoryConfig>(std::move(fields));
}

} // namespace

std::shared_ptr<const RepositoryConfig>
RepositoryConfig::withSigningKey(std::optional<QString> signingKey) const {
    return copyWith(*this, &Fields::signingKey, std::move(signingKey));
}

std::shared_ptr<const RepositoryConfig>
RepositoryConfig::withRecentRemote(std::optional<QString> recentRemote) const {
    return copyWith(*this, &Fields::recentRemote, std::move(recentRemote));
}

std::shared_ptr<const RepositoryConfig>
RepositoryConfig::withPushLastCustomRefspec(std::optional<QString> refspec) const {
    return copyWith(*this, &Fields::pushLastCustomRefspec, std::move(refspec));
}

std::shared_ptr<const RepositoryConfig>
RepositoryConfig::withLeanBranchingMainBranch(std::optional<QString> branch) const {
    return copyWith(*this, &Fields::leanBranchingMainBranch, std::move(branch));
}

std::shared_ptr<const RepositoryConfig>
RepositoryConfig::withRecentNewBranchPrefix(std::optional<QString> prefix) const {
    return copyWith(*this, &Fields::recentNewBranchPrefix, std::move(prefix));
}

// Returns just the new list; neither this snapshot nor the file changes.
std::vector<RevisionSearchQuery>
RepositoryConfig::recentRevisionSearchQueriesAdding(const RevisionSearchQuery& query) const {
    std::vector<RevisionSearchQuery> result{query};
    const auto& current = fields_.recentRevisionSearchQueries;
    // Stored entries past the tenth are not looked at. With 12 stored and the query equal to the
    // third, the result is the query plus the nine others of the first ten.
    const size_t considered = std::min<size_t>(current.size(), kMaxRecentRevisionSearchQueries);
    for (size_t i = 0; i < considered; ++i) {
        if (current[i] != query)
            result.push_back(current[i]);
    }
    // Needed when ten entries were considered and none equals the query: that makes 11, and the
    // last one is dropped.
    if (result.size() > kMaxRecentRevisionSearchQueries)
        result.resize(kMaxRecentRevisionSearchQueries);
    return result;
}
