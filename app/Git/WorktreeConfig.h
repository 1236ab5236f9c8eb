#pragma once

// The settings of one working tree rather than of its repository: the commit-message draft, what the
// sidebar and the commit list hide, the reference filter, the commit graph's collapse state and the
// sidebar's expanded items. "worktree-config.toml" in the "tarn" folder of the worktree's git directory,
// read and written by the library; loading, migration from the legacy JSON file, repair and canSave work
// as for RepositoryConfig. Instances never change.

#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include "Models/ExpandedOutlineViewItem.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/WorktreeConfigFields.h"

class WorktreeConfig {
public:
    using Fields = WorktreeConfigFields;

    struct Loaded {
        std::shared_ptr<const WorktreeConfig> config;
        // As for RepositoryConfig: false only when the file could neither be read nor be set aside.
        bool canSave = false;
    };

    explicit WorktreeConfig(Fields fields)
        : fields_(std::move(fields)) {}
    // From the object of the legacy JSON file; none when the value is not an object.
    static std::optional<WorktreeConfig> fromLegacyDictionary(const nlohmann::json& value);

    static const std::shared_ptr<const WorktreeConfig>& defaultConfig();

    static Loaded loadFromDisk(const GitModule& gitModule);
    // "tarn-settings" in the worktree's git directory (for the main working tree the file the repository
    // settings migrate from too); the defaults when it cannot be read or holds no object.
    static std::shared_ptr<const WorktreeConfig> loadLegacy(const GitModule& gitModule);

    GitResult<> save(const GitModule& gitModule) const;

    // The view settings without the draft, for a new worktree made from this one.
    std::shared_ptr<const WorktreeConfig> copyWithoutDraftMessage() const;

    const Fields& fields() const { return fields_; }
    const QString& draftMessage() const { return fields_.draftMessage; }
    bool hideStashes() const { return fields_.hideStashes; }
    bool hideTags() const { return fields_.hideTags; }
    bool hideUntrackedFiles() const { return fields_.hideUntrackedFiles; }
    const QStringList& filterReferences() const { return fields_.filterReferences; }
    const QStringList& hiddenReferences() const { return fields_.hiddenReferences; }
    bool collapseAllMode() const { return fields_.collapseAllMode; }
    const QStringList& collapseToggledShas() const { return fields_.collapseToggledShas; }
    const std::optional<QList<ExpandedOutlineViewItem>>& expandedSidebarItems() const {
        return fields_.expandedSidebarItems;
    }

    friend bool operator==(const WorktreeConfig& left, const WorktreeConfig& right) {
        return left.fields_ == right.fields_;
    }

private:
    Fields fields_;
};

// The expanded items as the file keeps them: one path of titles, top item first, for every leaf (an item
// without children), depth first. An item with children contributes only through its leaves.
std::vector<QStringList> expandedItemPaths(const QList<ExpandedOutlineViewItem>& items);
// The tree of such paths: titles merged at the place of their first appearance on each level; empty
// paths skipped.
QList<ExpandedOutlineViewItem> expandedItems(const std::vector<QStringList>& paths);
// The same for paths joined with "/", each split at every "/".
QList<ExpandedOutlineViewItem> expandedItemsFromJoinedPaths(const QStringList& joinedPaths);
