#include "Git/RepositoryConfig.h"

#include <algorithm>
#include <limits>

#include <QFileInfo>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/CStringArray.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/LegacySettings.h"
#include "Platform/Log.h"

namespace {

std::optional<QString> optionalText(const char* text) {
    if (!text || *text == '\0')
        return std::nullopt;
    return QString::fromUtf8(text);
}

QByteArray cText(const std::optional<QString>& text) {
    return text ? text->toUtf8() : QByteArray("");
}

uint8_t byte(bool value) {
    return value ? 1 : 0;
}

RepositoryConfig::Fields fieldsFrom(const BtRepositoryConfig& record) {
    RepositoryConfig::Fields fields;
    fields.pinnedReferences = stringArray(record.pinned_references, record.pinned_references_len);
    fields.signingKey = optionalText(record.signing_key);
    fields.signOff = record.sign_off != 0;
    fields.tabWidth = record.tab_width;
    fields.showBugtrackerLinks = record.show_bugtracker_links != 0;
    fields.trustSharedCommands = record.trust_shared_commands != 0;
    fields.recentRemote = optionalText(record.recent_remote);
    fields.pushLastCustomRefspec = optionalText(record.push_last_custom_refspec);
    fields.leanBranchingMainBranch = optionalText(record.lean_branching_main_branch);
    fields.leanBranchingNoFastForward = record.lean_branching_no_fast_forward != 0;
    fields.recentNewBranchPrefix = optionalText(record.recent_new_branch_prefix);
    fields.gitignoreSuggestionDismissed = record.gitignore_suggestion_dismissed != 0;
    if (record.recent_revision_search_queries) {
        for (uint64_t i = 0; i < record.recent_revision_search_queries_len; ++i) {
            const BtRevisionSearchQuery& entry = record.recent_revision_search_queries[i];
            const auto type = revisionSearchType(QString::fromUtf8(entry.type ? entry.type : ""));
            const auto scope = revisionSearchScope(QString::fromUtf8(entry.scope ? entry.scope : ""));
            if (!type || !scope)
                continue;
            fields.recentRevisionSearchQueries.push_back(RevisionSearchQuery{
                *type, *scope, QString::fromUtf8(entry.search_string ? entry.search_string : "")});
        }
    }
    return fields;
}

// The settings of a repository without a readable file: the legacy file's, written to the new file. A
// failed write is logged by save() and otherwise ignored.
RepositoryConfig::Loaded migrate(const GitModule& gitModule) {
    auto config = RepositoryConfig::loadLegacy(gitModule);
    (void)config->save(gitModule);
    return {std::move(config), true};
}

} // namespace

RepositoryConfig::RepositoryConfig(Fields fields)
    : fields_(std::move(fields)) {
    fields_.tabWidth = std::clamp<int64_t>(fields_.tabWidth, 0, std::numeric_limits<uint32_t>::max());
}

RepositoryConfig::RepositoryConfig(const BtRepositoryConfig& record)
    : RepositoryConfig(fieldsFrom(record)) {}

const std::shared_ptr<const RepositoryConfig>& RepositoryConfig::defaultConfig() {
    static const auto config = std::make_shared<const RepositoryConfig>(Fields{});
    return config;
}

RepositoryConfig::Loaded RepositoryConfig::loadFromDisk(const GitModule& gitModule) {
    const QString file = gitModule.repositoryConfigUrl();
    const GitResult<OwnedBtRepositoryConfig> record =
        fillBt<OwnedBtRepositoryConfig>(bt_repository_config_load, file.toUtf8().constData());
    if (record)
        return {std::make_shared<const RepositoryConfig>(**record), true};
    if (record.error().is(ResultError::Kind::notFound))
        return migrate(gitModule);

    TARN_LOG_ERROR("failed to load shared settings from {}\n{}", FileManager::fileUrlText(file),
                   record.error().description());
    if (FileManager::isReadableFile(file) && FileManager::moveAside(file))
        return migrate(gitModule);
    return {defaultConfig(), false};
}

std::shared_ptr<const RepositoryConfig> RepositoryConfig::readFromDisk(const GitModule& gitModule) {
    // A failure is no error here: the legacy file stands in.
    const std::optional<OwnedBtRepositoryConfig> record = tryFillBt<OwnedBtRepositoryConfig>(
        bt_repository_config_load, gitModule.repositoryConfigUrl().toUtf8().constData());
    if (record)
        return std::make_shared<const RepositoryConfig>(**record);
    return loadLegacy(gitModule);
}

std::shared_ptr<const RepositoryConfig> RepositoryConfig::loadLegacy(const GitModule& gitModule) {
    const auto json = LegacySettings::readJson(gitModule.legacyRepositorySettingsUrl());
    if (!json || !json->is_object())
        return defaultConfig();
    namespace Legacy = LegacySettings;
    Fields fields;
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
    if (const auto queries = json->find("recentRevisionSearchQueries"); queries != json->end())
        fields.recentRevisionSearchQueries =
            RevisionSearchQuery::fromLegacyJson(*queries).value_or(std::vector<RevisionSearchQuery>{});
    return std::make_shared<const RepositoryConfig>(std::move(fields));
}

GitResult<> RepositoryConfig::save(const GitModule& gitModule) const {
    const QString file = gitModule.repositoryConfigUrl();
    QString errorText;
    if (!FileManager::createDirectory(QFileInfo(file).path(), &errorText)) {
        TARN_LOG_ERROR("failed to create dir '{}':\n{}", FileManager::fileUrlText(file), errorText);
        return gitFailure(ResultError::exception(errorText));
    }

    QStringList types;
    QStringList scopes;
    QStringList searchStrings;
    for (const RevisionSearchQuery& query : fields_.recentRevisionSearchQueries) {
        types.push_back(rawValue(query.type));
        scopes.push_back(rawValue(query.scope));
        searchStrings.push_back(query.searchString);
    }
    const QByteArray path = file.toUtf8();
    const QByteArray signingKey = cText(fields_.signingKey);
    const QByteArray recentRemote = cText(fields_.recentRemote);
    const QByteArray pushLastCustomRefspec = cText(fields_.pushLastCustomRefspec);
    const QByteArray leanBranchingMainBranch = cText(fields_.leanBranchingMainBranch);
    const QByteArray recentNewBranchPrefix = cText(fields_.recentNewBranchPrefix);

    const BtResult code = withCStringArray(
        [&](const char* const* pinned, uint64_t pinnedCount) {
            return withCStringArray(
                [&](const char* const* typeNames, uint64_t queryCount) {
                    return withCStringArray(
                        [&](const char* const* scopeNames, uint64_t) {
                            return withCStringArray(
                                [&](const char* const* texts, uint64_t) {
                                    return bt_repository_config_save(
                                        path.constData(), pinned, pinnedCount, signingKey.constData(),
                                        byte(fields_.signOff), tabWidth(), byte(fields_.showBugtrackerLinks),
                                        byte(fields_.trustSharedCommands), recentRemote.constData(),
                                        pushLastCustomRefspec.constData(),
                                        leanBranchingMainBranch.constData(),
                                        byte(fields_.leanBranchingNoFastForward),
                                        recentNewBranchPrefix.constData(),
                                        byte(fields_.gitignoreSuggestionDismissed), typeNames, scopeNames,
                                        texts, queryCount);
                                },
                                searchStrings);
                        },
                        scopes);
                },
                types);
        },
        fields_.pinnedReferences);
    GitResult<> saved = btOutcome(code);
    if (!saved)
        TARN_LOG_ERROR("failed to save shared settings to '{}':\n{}", FileManager::fileUrlText(file),
                       static_cast<int>(code));
    return saved;
}

namespace {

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

std::vector<RevisionSearchQuery>
RepositoryConfig::recentRevisionSearchQueriesAdding(const RevisionSearchQuery& query) const {
    std::vector<RevisionSearchQuery> result{query};
    const auto& current = fields_.recentRevisionSearchQueries;
    const size_t considered = std::min<size_t>(current.size(), kMaxRecentRevisionSearchQueries);
    for (size_t i = 0; i < considered; ++i) {
        if (current[i] != query)
            result.push_back(current[i]);
    }
    if (result.size() > kMaxRecentRevisionSearchQueries)
        result.resize(kMaxRecentRevisionSearchQueries);
    return result;
}
