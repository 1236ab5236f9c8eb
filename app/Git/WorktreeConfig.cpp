/*
 * Loads, migrates and saves the settings of one working tree, and converts the sidebar's expanded
 * items between a tree and a flat list of paths. loadFromDisk tries the stored file first; a
 * missing file, or an unreadable one that could be moved aside, leads to migrate(), which reads
 * the legacy settings and writes them in the current form. save() flattens the tree with
 * expandedItemPaths and loading rebuilds it with expandedItems, so the two have to stay each
 * other's counterpart.
 */
#include "Git/WorktreeConfig.h"

#include <QFileInfo>
#include <QJsonDocument>

#include "Extensions/Bt/ConfigFiles.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Extensions/Foundation/FolderCreation.h"
#include "Git/LegacySettings.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"
#include "Platform/StoredFileProblems.h"

namespace {

// Far deeper than any sidebar; a path of more titles is cut there, so that a crafted file cannot build a
// tree whose recursive handling exhausts the stack.
constexpr qsizetype kMaxExpandedDepth = 256;

void collectPaths(const QList<ExpandedOutlineViewItem>& items, QStringList& prefix,
                  std::vector<QStringList>& paths) {
    for (const ExpandedOutlineViewItem& item : items) {
        // One prefix list serves the whole recursion: each title is pushed for its subtree and
        // popped after it, so siblings start from the same prefix.
        prefix.push_back(item.title);
        if (item.children.empty())
            paths.push_back(prefix);
        else
            collectPaths(item.children, prefix, paths);
        prefix.pop_back();
    }
}

// The result of the save is dropped on purpose: the loaded settings are usable without it, save()
// logs its own failures, and canSave stays true so that a later change can write the file.
WorktreeConfig::Loaded migrate(const GitModule& gitModule) {
    auto config = WorktreeConfig::loadLegacy(gitModule);
    (void)config->save(gitModule);
    return {std::move(config), true};
}

} // namespace

std::vector<QStringList> expandedItemPaths(const QList<ExpandedOutlineViewItem>& items) {
    std::vector<QStringList> paths;
    QStringList prefix;
    collectPaths(items, prefix, paths);
    return paths;
}

QList<ExpandedOutlineViewItem> expandedItems(const std::vector<QStringList>& paths) {
    QStringList titles;
    // Runs parallel to titles: rests[i] collects what follows titles[i] in each path. The paths
    // a/b, c and a/d give the titles a and c, with b and d as the rests of a.
    std::vector<std::vector<QStringList>> rests;
    for (const QStringList& path : paths) {
        if (path.isEmpty())
            continue;
        const QString& title = path.front();
        qsizetype index = titles.indexOf(title);
        if (index < 0) {
            titles.push_back(title);
            rests.emplace_back();
            index = titles.size() - 1;
        }
        // A path of one title adds the item but no rest, so the recursion ends in an item without
        // children.
        if (path.size() > 1)
            rests[static_cast<size_t>(index)].push_back(path.mid(1));
    }
    QList<ExpandedOutlineViewItem> items;
    items.reserve(titles.size());
    for (qsizetype i = 0; i < titles.size(); ++i)
        items.push_back(ExpandedOutlineViewItem{titles[i], expandedItems(rests[static_cast<size_t>(i)])});
    return items;
}

QList<ExpandedOutlineViewItem> expandedItemsFromJoinedPaths(const QStringList& joinedPaths) {
    std::vector<QStringList> paths;
    paths.reserve(static_cast<size_t>(joinedPaths.size()));
    // The cut bounds the depth of the recursion in expandedItems, which goes down one level per
    // title.
    for (const QString& joined : joinedPaths)
        paths.push_back(joined.split(QLatin1Char('/')).mid(0, kMaxExpandedDepth));
    return expandedItems(paths);
}

std::optional<WorktreeConfig> WorktreeConfig::fromLegacyDictionary(const nlohmann::json& value) {
    if (!value.is_object())
        return std::nullopt;
    namespace Legacy = LegacySettings;
    Fields fields;
    // A key for which the reader gives no value keeps the field's default, so one bad entry does
    // not cost the others.
    fields.draftMessage = Legacy::string(value, "draftMessage").value_or(fields.draftMessage);
    fields.hideStashes = Legacy::boolean(value, "hideStashes").value_or(fields.hideStashes);
    fields.hideTags = Legacy::boolean(value, "hideTags").value_or(fields.hideTags);
    fields.hideUntrackedFiles =
        Legacy::boolean(value, "hideUntrackedFiles").value_or(fields.hideUntrackedFiles);
    fields.filterReferences =
        Legacy::stringArray(value, "filterReferences").value_or(fields.filterReferences);
    fields.hiddenReferences =
        Legacy::stringArray(value, "hiddenReferences").value_or(fields.hiddenReferences);
    fields.collapseAllMode = Legacy::boolean(value, "collapseAllMode").value_or(fields.collapseAllMode);
    fields.collapseToggledShas =
        Legacy::stringArray(value, "collapseToggledShas").value_or(fields.collapseToggledShas);
    if (const auto items = value.find("expandedSidebarItems"); items != value.end() && items->is_array()) {
        // The items' own reader works on stored property lists; JSON arrays and objects become those.
        const QByteArray json = QByteArray::fromStdString(items->dump());
        fields.expandedSidebarItems =
            ExpandedOutlineViewItem::items(QJsonDocument::fromJson(json).toVariant());
    }
    return WorktreeConfig(std::move(fields));
}

const std::shared_ptr<const WorktreeConfig>& WorktreeConfig::defaultConfig() {
    // Built once, on first use, and shared by all callers; the reference stays valid until the
    // program's static objects are destroyed.
    static const auto config = std::make_shared<const WorktreeConfig>(Fields{});
    return config;
}

WorktreeConfig::Loaded WorktreeConfig::loadFromDisk(const GitModule& gitModule) {
    const QString file = gitModule.worktreeConfigUrl();
    GitResult<StoredWorktreeConfig> record = loadWorktreeConfigFile(file);
    if (record) {
        // Without stored paths the field stays as the library loaded it, so an absent list is not
        // turned into an empty one.
        if (record->expandedSidebarPaths)
            record->fields.expandedSidebarItems = expandedItemsFromJoinedPaths(*record->expandedSidebarPaths);
        return {std::make_shared<const WorktreeConfig>(std::move(record->fields)), true};
    }
    if (record.error().is(ResultError::Kind::notFound))
        return migrate(gitModule);

    TARN_LOG_ERROR("failed to load worktree-config from {}\n{}", FileManager::fileUrlText(file),
                   record.error().description());
    // Only a file that can be read yet did not load is moved aside. One that cannot be read, or
    // cannot be moved, stays in place, and the false canSave below tells the caller not to write
    // over it with defaults.
    if (FileManager::isReadableFile(file)) {
        if (const std::optional<QString> aside = moveFileAside(file)) {
            StoredFileProblems::report(
                file,
                QStringLiteral("The settings of the working tree \"%1\" could not be read, so its defaults "
                               "are used; the file was kept as \"%2\".")
                    .arg(gitModule.path(), *aside));
            return migrate(gitModule);
        }
    }
    return {defaultConfig(), false};
}

std::shared_ptr<const WorktreeConfig> WorktreeConfig::loadLegacy(const GitModule& gitModule) {
    const auto json = LegacySettings::readJson(gitModule.legacyWorktreeSettingsUrl());
    if (!json)
        return defaultConfig();
    auto config = fromLegacyDictionary(*json);
    if (!config)
        return defaultConfig();
    return std::make_shared<const WorktreeConfig>(std::move(*config));
}

GitResult<> WorktreeConfig::save(const GitModule& gitModule) const {
    const QString file = gitModule.worktreeConfigUrl();
    QString errorText;
    if (!FileManager::createDirectoryInExistingFolder(QFileInfo(file).path(), &errorText)) {
        TARN_LOG_ERROR("Cannot create directory for '{}'", FileManager::fileUrlText(file));
        TARN_LOG_ERROR("{}", errorText);
        return gitFailure(ResultError::exception(errorText));
    }

    // No list and an empty list are kept apart: the first means that no expanded state is held,
    // the second that nothing is expanded.
    std::optional<QStringList> joinedPaths;
    if (fields_.expandedSidebarItems) {
        joinedPaths.emplace();
        for (const QStringList& path : expandedItemPaths(*fields_.expandedSidebarItems))
            joinedPaths->push_back(path.join(QLatin1Char('/')));
    }
    const LibraryWrite written = saveWorktreeConfigFile(file, fields_, joinedPaths);
    if (!written.outcome)
        TARN_LOG_ERROR("Failed to save worktree-config to '{}': {}", FileManager::fileUrlText(file),
                       written.code);
    return written.outcome;
}

std::shared_ptr<const WorktreeConfig> WorktreeConfig::copyWithoutDraftMessage() const {
    // Works on a copy of the fields, as the instance itself may be shared and never changes.
    Fields fields = fields_;
    fields.draftMessage.clear();
    return std::make_shared<const WorktreeConfig>(std::move(fields));
}
