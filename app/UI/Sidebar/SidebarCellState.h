#pragma once

// What one row of the sidebar's reference outline shows besides its title and icon: the font weight, the
// ahead/behind badge, the row's tooltip and, for references and folders of references, the pin, filter
// and hide buttons with their tooltips and states. Worked out from the item and the snapshot's references
// every time the row is painted, so that a row never shows a stale state.

#include <optional>

#include <QString>

#include "Models/Reference.h"
#include "Models/UpstreamStatusCache.h"

class RepositoryReferences;
class SidebarItem;

// The kind of cell a row uses.
enum class SidebarCellKind {
    // Group rows: title only.
    header,
    // References, remotes and folders: badge and the three buttons.
    filterable,
    // Stashes, submodules, worktrees and the detached HEAD: title and icon.
    data,
};

struct SidebarCellState {
    SidebarCellKind kind = SidebarCellKind::data;
    bool emphasized = false;
    // The row's own tooltip (the item's, or the reference tooltip of a reference row).
    std::optional<QString> toolTip;
    QString badge;
    // The full reference or folder prefix the buttons act on; none: the buttons do nothing.
    std::optional<QString> fullReference;
    bool allowsPin = false;
    bool allowsFilter = false;
    bool pinOn = false;
    bool filterOn = false;
    bool hideOn = false;
    QString pinToolTip;
    QString filterToolTip;
    QString hideToolTip;
};

// The cell of item, with references the snapshot's (null: no filter, no pins).
SidebarCellState sidebarCellState(const SidebarItem& item, const RepositoryReferences* references);

// "Local branch:\t\tNAME" with the tracked branch, "Remote branch 'NAME'", "Tag 'NAME'" and its date; none
// for any other reference.
std::optional<QString> referenceToolTip(const Reference& reference,
                                        const std::optional<UpstreamStatus>& upstreamStatus);
