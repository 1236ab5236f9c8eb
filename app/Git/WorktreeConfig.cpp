#include "Git/WorktreeConfig.h"

#include <QFileInfo>
#include <QJsonDocument>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/CStringArray.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/LegacySettings.h"
#include "Platform/Log.h"

namespace {

// Far deeper than any sidebar; a path of more titles is cut there, so that a crafted file cannot build a
// tree whose recursive handling exhausts the stack.
constexpr qsizetype kMaxExpandedDepth = 256;

uint8_t byte(bool value) {
    return value ? 1 : 0;
}

void collectPaths(const QList<ExpandedOutlineViewItem>& items, QStringList& prefix,
                  std::vector<QStringList>& paths) {
    for (const ExpandedOutlineViewItem& item : items) {
        prefix.push_back(item.title);
        if (item.children.empty())
            paths.push_back(prefix);
        else
            collectPaths(item.children, prefix, paths);
        prefix.pop_back();
    }
}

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
    for (const QString& joined : joinedPaths)
        paths.push_back(joined.split(QLatin1Char('/')).mid(0, kMaxExpandedDepth));
    return expandedItems(paths);
}

WorktreeConfig::WorktreeConfig(const BtWorktreeConfig& record) {
    fields_.draftMessage = QString::fromUtf8(record.draft_message ? record.draft_message : "");
    fields_.hideStashes = record.hide_stashes != 0;
    fields_.hideTags = record.hide_tags != 0;
    fields_.hideUntrackedFiles = record.hide_untracked_files != 0;
    fields_.filterReferences = stringArray(record.filter_references, record.filter_references_len);
    fields_.hiddenReferences = stringArray(record.hidden_references, record.hidden_references_len);
    fields_.collapseAllMode = record.collapse_all_mode != 0;
    fields_.collapseToggledShas = stringArray(record.collapse_toggled_shas, record.collapse_toggled_shas_len);
    if (record.has_expanded_sidebar_items != 0)
        fields_.expandedSidebarItems = expandedItemsFromJoinedPaths(
            stringArray(record.expanded_sidebar_items, record.expanded_sidebar_items_len));
}

std::optional<WorktreeConfig> WorktreeConfig::fromLegacyDictionary(const nlohmann::json& value) {
    if (!value.is_object())
        return std::nullopt;
    namespace Legacy = LegacySettings;
    Fields fields;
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
    static const auto config = std::make_shared<const WorktreeConfig>(Fields{});
    return config;
}

WorktreeConfig::Loaded WorktreeConfig::loadFromDisk(const GitModule& gitModule) {
    const QString file = gitModule.worktreeConfigUrl();
    const GitResult<OwnedBtWorktreeConfig> record =
        fillBt<OwnedBtWorktreeConfig>(bt_worktree_config_load, file.toUtf8().constData());
    if (record)
        return {std::make_shared<const WorktreeConfig>(**record), true};
    if (record.error().is(ResultError::Kind::notFound))
        return migrate(gitModule);

    TARN_LOG_ERROR("failed to load worktree-config from {}\n{}", FileManager::fileUrlText(file),
                   record.error().description());
    if (FileManager::isReadableFile(file) && FileManager::moveAside(file))
        return migrate(gitModule);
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
    if (!FileManager::createDirectory(QFileInfo(file).path(), &errorText)) {
        TARN_LOG_ERROR("Cannot create directory for '{}'", FileManager::fileUrlText(file));
        TARN_LOG_ERROR("{}", errorText);
        return gitFailure(ResultError::exception(errorText));
    }

    QStringList joinedPaths;
    if (fields_.expandedSidebarItems) {
        for (const QStringList& path : expandedItemPaths(*fields_.expandedSidebarItems))
            joinedPaths.push_back(path.join(QLatin1Char('/')));
    }
    const QByteArray path = file.toUtf8();
    const QByteArray draft = fields_.draftMessage.toUtf8();
    const BtResult code = withCStringArray(
        [&](const char* const* filter, uint64_t filterCount) {
            return withCStringArray(
                [&](const char* const* hidden, uint64_t hiddenCount) {
                    return withCStringArray(
                        [&](const char* const* toggled, uint64_t toggledCount) {
                            return withCStringArray(
                                [&](const char* const* expanded, uint64_t expandedCount) {
                                    return bt_worktree_config_save(
                                        path.constData(), draft.constData(), byte(fields_.hideStashes),
                                        byte(fields_.hideTags), byte(fields_.hideUntrackedFiles), filter,
                                        filterCount, hidden, hiddenCount, byte(fields_.collapseAllMode),
                                        toggled, toggledCount, byte(fields_.expandedSidebarItems.has_value()),
                                        expanded, expandedCount);
                                },
                                joinedPaths);
                        },
                        fields_.collapseToggledShas);
                },
                fields_.hiddenReferences);
        },
        fields_.filterReferences);
    GitResult<> saved = btOutcome(code);
    if (!saved)
        TARN_LOG_ERROR("Failed to save worktree-config to '{}': {}", FileManager::fileUrlText(file),
                       static_cast<int>(code));
    return saved;
}

std::shared_ptr<const WorktreeConfig> WorktreeConfig::copyWithoutDraftMessage() const {
    Fields fields = fields_;
    fields.draftMessage.clear();
    return std::make_shared<const WorktreeConfig>(std::move(fields));
}
