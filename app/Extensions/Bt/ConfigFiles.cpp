/*
 * Moves configuration files between the library's C records and the application's own value types.
 * A load has the library fill an owned record, copies its contents into Qt values and lets the
 * record go, so results never point into library memory. A save goes the other way: it encodes the
 * texts into buffers that stay alive around a single library call, then returns the outcome
 * together with the raw code. Optional values cross the boundary as empty texts, zeros or a
 * separate flag, and the load and save sides must agree on which. The system configuration path is
 * different, being a setting of the library itself rather than a file read here.
 */
#include "Extensions/Bt/ConfigFiles.h"

#include <limits>

#include <QByteArrayView>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/CStringArray.h"

namespace {

// Null and empty both mean "not set", which matches cText below: an absent value is saved as ""
// and loads as absent again. A value that is present but empty therefore also comes back as
// absent.
std::optional<QString> optionalText(const char* text) {
    if (!text || *text == '\0')
        return std::nullopt;
    return QString::fromUtf8(text);
}

// The counterpart of optionalText. The result owns the bytes, so callers keep it in a named local
// for as long as the library uses the pointer.
QByteArray cText(const std::optional<QString>& text) {
    return text ? text->toUtf8() : QByteArray("");
}

uint8_t byte(bool value) {
    return value ? 1 : 0;
}

// Copies the record's texts, so the result outlives it. The arrays may be null, which stringArray
// turns into empty lists.
StoredWorktreeConfig storedWorktreeConfig(const BtWorktreeConfig& record) {
    StoredWorktreeConfig stored;
    WorktreeConfigFields& fields = stored.fields;
    fields.draftMessage = QString::fromUtf8(record.draft_message ? record.draft_message : "");
    fields.hideStashes = record.hide_stashes != 0;
    fields.hideTags = record.hide_tags != 0;
    fields.hideUntrackedFiles = record.hide_untracked_files != 0;
    fields.filterReferences = stringArray(record.filter_references, record.filter_references_len);
    fields.hiddenReferences = stringArray(record.hidden_references, record.hidden_references_len);
    fields.collapseAllMode = record.collapse_all_mode != 0;
    fields.collapseToggledShas = stringArray(record.collapse_toggled_shas, record.collapse_toggled_shas_len);
    // The flag tells "never stored" from "stored as empty". With the flag set and a length of 0
    // the result is a present, empty list; without the flag it stays absent.
    if (record.has_expanded_sidebar_items != 0)
        stored.expandedSidebarPaths =
            stringArray(record.expanded_sidebar_items, record.expanded_sidebar_items_len);
    return stored;
}

// Every path and alias is copied, so the list does not depend on the record. The file order of the
// repositories is kept.
RepositoryListFile repositoryListFile(const BtRepositoryManager& record) {
    RepositoryListFile list;
    list.sourceDirs = stringArray(record.source_dirs, record.source_dirs_len);
    list.scanDepth = record.scan_depth;
    list.ignore = stringArray(record.ignore, record.ignore_len);
    list.repositories.reserve(record.repositories_len);
    for (uint64_t index = 0; index < record.repositories_len; ++index) {
        const BtRepositoryEntry& entry = record.repositories[index];
        KnownRepository repository{QString::fromUtf8(entry.path), std::nullopt, std::nullopt};
        // An empty alias counts as no alias, because saveRepositoryListFile writes a missing one
        // as empty text.
        if (entry.alias && *entry.alias)
            repository.alias = QString::fromUtf8(entry.alias);
        // Zero stands for "no time known" here and in saveRepositoryListFile, so it becomes an
        // absent value rather than a time of 0.
        if (entry.opened != 0)
            repository.opened = entry.opened;
        list.repositories.push_back(std::move(repository));
    }
    return list;
}

} // namespace

// Builds an immutable GitConfig in two passes over the record: the first adds up sizes so that
// storage is reserved once, the second adds the sections and variables in file order. A failure to
// open keeps the library's failure for the caller instead of becoming a GitResult error.
std::expected<std::shared_ptr<const GitConfig>, LibraryFailure> openGitConfigFile(const QString& path) {
    const QByteArray encoded = path.toUtf8();
    const std::expected<OwnedBtGitConfig, BtFailure> opened =
        fillBtOrText<OwnedBtGitConfig>(bt_git_config_open, encoded.constData());
    if (!opened)
        return std::unexpected(libraryFailure(opened.error()));
    const BtGitConfig& record = **opened;
    GitConfig::Builder builder;
    // A null section array is no failure: it gives a GitConfig without sections.
    if (record.sections) {
        qsizetype bytes = 0;
        uint64_t variables = 0;
        for (uint64_t i = 0; i < record.sections_len; ++i) {
            const BtGitConfigSection& from = record.sections[i];
            // qstrlen gives 0 for a null pointer, so a section without a subsection adds only its
            // name. Section "remote" "origin" with url = x adds 6 + 6 + 3 + 1 = 16 bytes.
            bytes += qstrlen(from.name) + qstrlen(from.sub_section);
            if (!from.variables)
                continue;
            variables += from.variables_len;
            for (uint64_t j = 0; j < from.variables_len; ++j)
                bytes += qstrlen(from.variables[j].name) + qstrlen(from.variables[j].value);
        }
        // Repeated texts are kept once, so this is the most the texts can take.
        builder.reserve(bytes, record.sections_len, variables);
        for (uint64_t i = 0; i < record.sections_len; ++i) {
            const BtGitConfigSection& from = record.sections[i];
            // The section comes first because addVariable names no section and relies on this
            // order. A section without variables is still added. The views take null as empty and
            // point into the record, which `opened` holds until the function returns.
            builder.addSection(QByteArrayView(from.name), QByteArrayView(from.sub_section));
            if (!from.variables)
                continue;
            for (uint64_t j = 0; j < from.variables_len; ++j)
                builder.addVariable(QByteArrayView(from.variables[j].name),
                                    QByteArrayView(from.variables[j].value));
        }
    }
    return builder.build();
}

// An absent path and an empty one differ: the first passes a null pointer, the second a pointer to
// an empty text.
GitResult<> setLibrarySystemConfigFile(const std::optional<QString>& path) {
    const QByteArray file = path ? path->toUtf8() : QByteArray();
    // The null has to be chosen explicitly, since constData() of an empty QByteArray is never
    // null. The bytes live in a local so that the pointer holds during the call.
    return callBt(bt_git_config_set_system_file, path ? file.constData() : nullptr);
}

// Passes the same null as an absent path above, but drops the outcome, so a caller does not learn
// of a failure.
void resetLibrarySystemConfigFile() {
    (void)tryCallBt(bt_git_config_set_system_file, nullptr);
}

// Shared by both loaders below, so they differ only in how they report a failure. Texts that may
// be unset go through optionalText and flags count as set when non-zero.
RepositoryConfigFields repositoryConfigFields(const BtRepositoryConfig& record) {
    RepositoryConfigFields fields;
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
    // A null array means no stored searches, whatever its length field says.
    if (record.recent_revision_search_queries) {
        for (uint64_t i = 0; i < record.recent_revision_search_queries_len; ++i) {
            const BtRevisionSearchQuery& entry = record.recent_revision_search_queries[i];
            const auto type = revisionSearchType(QString::fromUtf8(entry.type ? entry.type : ""));
            const auto scope = revisionSearchScope(QString::fromUtf8(entry.scope ? entry.scope : ""));
            // An entry whose type or scope this application does not know is left out and the
            // others keep their order: three entries with one unknown scope load as two. Saving
            // these fields again passes only those two.
            if (!type || !scope)
                continue;
            fields.recentRevisionSearchQueries.push_back(RevisionSearchQuery{
                *type, *scope, QString::fromUtf8(entry.search_string ? entry.search_string : "")});
        }
    }
    return fields;
}

GitResult<RepositoryConfigFields> loadRepositoryConfigFile(const QString& path) {
    // The temporary UTF-8 path lives until the end of this full expression, so it outlasts the
    // library call.
    const GitResult<OwnedBtRepositoryConfig> record =
        fillBt<OwnedBtRepositoryConfig>(bt_repository_config_load, path.toUtf8().constData());
    if (!record)
        return gitFailure(record.error());
    return repositoryConfigFields(**record);
}

// Same reading as above for callers that need no reason: any failure becomes an absent value.
std::optional<RepositoryConfigFields> tryLoadRepositoryConfigFile(const QString& path) {
    const std::optional<OwnedBtRepositoryConfig> record =
        tryFillBt<OwnedBtRepositoryConfig>(bt_repository_config_load, path.toUtf8().constData());
    if (!record)
        return std::nullopt;
    return repositoryConfigFields(**record);
}

// Passes all fields in one library call. Each search is spread over three lists of equal length,
// since the library takes types, scopes and texts as separate arrays.
LibraryWrite saveRepositoryConfigFile(const QString& file, const RepositoryConfigFields& fields) {
    QStringList types;
    QStringList scopes;
    QStringList searchStrings;
    // The three lists grow together, so the same index in each belongs to one search.
    for (const RevisionSearchQuery& query : fields.recentRevisionSearchQueries) {
        types.push_back(rawValue(query.type));
        scopes.push_back(rawValue(query.scope));
        searchStrings.push_back(query.searchString);
    }
    // These locals own the bytes behind the pointers passed below, and so must live until the save
    // returns.
    const QByteArray path = file.toUtf8();
    const QByteArray signingKey = cText(fields.signingKey);
    const QByteArray recentRemote = cText(fields.recentRemote);
    const QByteArray pushLastCustomRefspec = cText(fields.pushLastCustomRefspec);
    const QByteArray leanBranchingMainBranch = cText(fields.leanBranchingMainBranch);
    const QByteArray recentNewBranchPrefix = cText(fields.recentNewBranchPrefix);
    const auto tabWidth = static_cast<uint32_t>(fields.tabWidth);

    // Each level turns one list into a pointer array that is valid only inside its body, so the
    // save must run in the innermost one, where all four exist at once. The lists follow the
    // bodies in reverse order: the outermost body belongs to the last argument.
    const BtResult code = withCStringArray(
        [&](const char* const* pinned, uint64_t pinnedCount) {
            return withCStringArray(
                [&](const char* const* typeNames, uint64_t queryCount) {
                    // The counts of scopes and texts are ignored because they equal queryCount.
                    // Without any searches all three pointers are null and the count is 0.
                    return withCStringArray(
                        [&](const char* const* scopeNames, uint64_t) {
                            return withCStringArray(
                                [&](const char* const* texts, uint64_t) {
                                    return bt_repository_config_save(
                                        path.constData(), pinned, pinnedCount, signingKey.constData(),
                                        byte(fields.signOff), tabWidth, byte(fields.showBugtrackerLinks),
                                        byte(fields.trustSharedCommands), recentRemote.constData(),
                                        pushLastCustomRefspec.constData(),
                                        leanBranchingMainBranch.constData(),
                                        byte(fields.leanBranchingNoFastForward),
                                        recentNewBranchPrefix.constData(),
                                        byte(fields.gitignoreSuggestionDismissed), typeNames, scopeNames,
                                        texts, queryCount);
                                },
                                searchStrings);
                        },
                        scopes);
                },
                types);
        },
        fields.pinnedReferences);
    return {btOutcome(code), static_cast<int>(code)};
}

// The outer dereference below opens the result and the inner one the owned record, which is
// released once its contents are copied.
GitResult<StoredWorktreeConfig> loadWorktreeConfigFile(const QString& path) {
    const GitResult<OwnedBtWorktreeConfig> record =
        fillBt<OwnedBtWorktreeConfig>(bt_worktree_config_load, path.toUtf8().constData());
    if (!record)
        return gitFailure(record.error());
    return storedWorktreeConfig(**record);
}

// Works like saveRepositoryConfigFile, with four independent lists that each pass their own count.
LibraryWrite saveWorktreeConfigFile(const QString& file, const WorktreeConfigFields& fields,
                                    const std::optional<QStringList>& expandedSidebarPaths) {
    // An absent list and an empty one both give no paths here; only the flag passed with them
    // keeps the two apart, and storedWorktreeConfig reads it back.
    const QStringList joinedPaths = expandedSidebarPaths.value_or(QStringList());
    const QByteArray path = file.toUtf8();
    const QByteArray draft = fields.draftMessage.toUtf8();
    const BtResult code = withCStringArray(
        [&](const char* const* filter, uint64_t filterCount) {
            return withCStringArray(
                [&](const char* const* hidden, uint64_t hiddenCount) {
                    return withCStringArray(
                        [&](const char* const* toggled, uint64_t toggledCount) {
                            return withCStringArray(
                                [&](const char* const* expanded, uint64_t expandedCount) {
                                    return bt_worktree_config_save(
                                        path.constData(), draft.constData(), byte(fields.hideStashes),
                                        byte(fields.hideTags), byte(fields.hideUntrackedFiles), filter,
                                        filterCount, hidden, hiddenCount, byte(fields.collapseAllMode),
                                        toggled, toggledCount, byte(expandedSidebarPaths.has_value()),
                                        expanded, expandedCount);
                                },
                                joinedPaths);
                        },
                        fields.collapseToggledShas);
                },
                fields.hiddenReferences);
        },
        fields.filterReferences);
    return {btOutcome(code), static_cast<int>(code)};
}

// Reports a failure as a GitResult error; the variant below reads the same file and gives a
// LibraryFailure instead.
GitResult<RepositoryListFile> loadRepositoryListFile(const QString& path) {
    const GitResult<OwnedBtRepositoryManager> loaded =
        fillBt<OwnedBtRepositoryManager>(bt_repository_manager_load, path.toUtf8().constData());
    if (!loaded)
        return gitFailure(loaded.error());
    return repositoryListFile(**loaded);
}

std::expected<RepositoryListFile, LibraryFailure> loadRepositoryListFileOrText(const QString& path) {
    const std::expected<OwnedBtRepositoryManager, BtFailure> loaded =
        fillBtOrText<OwnedBtRepositoryManager>(bt_repository_manager_load, path.toUtf8().constData());
    if (!loaded)
        return std::unexpected(libraryFailure(loaded.error()));
    return repositoryListFile(**loaded);
}

// Turns the repositories into three parallel arrays, with one path, alias and time for each. A
// missing alias still takes its place as empty text, or later aliases would shift to the wrong
// repository.
LibraryWrite saveRepositoryListFile(const QString& path, const RepositoryListFile& list) {
    QStringList paths;
    QStringList aliases;
    std::vector<uint32_t> opened;
    for (const KnownRepository& repository : list.repositories) {
        paths.push_back(repository.path);
        aliases.push_back(repository.alias.value_or(QString()));
        const int64_t time = repository.opened.value_or(0);
        // The library takes 32-bit times, and a bare cast would wrap: 4294967297 would turn into
        // 1. Times outside 1 to 4294967295 are therefore stored as 0, which loads as no time;
        // 1700000000 is kept.
        opened.push_back(
            time > 0 && time <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(time) : 0);
    }
    const QByteArray file = path.toUtf8();
    const BtResult code = withCStringArray(
        [&](const char* const* sources, uint64_t sourceCount) {
            return withCStringArray(
                [&](const char* const* ignored, uint64_t ignoredCount) {
                    return withCStringArray(
                        [&](const char* const* pathArray, uint64_t pathCount) {
                            return withCStringArray(
                                [&](const char* const* aliasArray, uint64_t aliasCount) {
                                    // The path, alias and time counts are equal here, one entry
                                    // per repository in list order.
                                    return bt_repository_manager_save(
                                        file.constData(), sources, sourceCount, list.scanDepth, ignored,
                                        ignoredCount, pathArray, pathCount, aliasArray, aliasCount,
                                        opened.data(), opened.size());
                                },
                                aliases);
                        },
                        paths);
                },
                list.ignore);
        },
        list.sourceDirs);
    return {btOutcome(code), static_cast<int>(code)};
}
