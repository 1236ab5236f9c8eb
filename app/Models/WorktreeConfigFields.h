#pragma once

// The settings of one working tree as its settings file holds them, with the defaults of a worktree that
// has none yet (WorktreeConfig holds them as a snapshot).

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "Models/ExpandedOutlineViewItem.h"

struct WorktreeConfigFields {
    QString draftMessage;
    bool hideStashes = false;
    bool hideTags = false;
    bool hideUntrackedFiles = false;
    QStringList filterReferences;
    QStringList hiddenReferences;
    bool collapseAllMode = false;
    // Commits whose collapse state was toggled against collapseAllMode.
    QStringList collapseToggledShas;
    // Absent until the sidebar recorded anything; an empty tree is a recorded state of its own.
    std::optional<QList<ExpandedOutlineViewItem>> expandedSidebarItems;

    friend bool operator==(const WorktreeConfigFields&, const WorktreeConfigFields&) = default;
};
