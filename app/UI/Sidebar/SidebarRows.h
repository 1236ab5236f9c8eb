#pragma once

// The rows of the sidebar's reference outline as sidebar items: the item shown at a visible row, the
// visible row of an item, and the expansion of folders (rows are visible rows, see
// OutlineViewExtensions.h). The selection and the drag-and-drop handling of the sidebar read the outline
// through it, over what the sidebar shares with its parts (SidebarOutline). Main thread only.

#include <optional>

#include <QModelIndex>

#include "Controls/InputEventHandlerOutlineView.h"
#include "UI/Sidebar/SidebarItems.h"
#include "UI/Sidebar/SidebarOutline.h"

class SidebarRows {
public:
    // Makes the sidebar's view when it has none yet.
    explicit SidebarRows(SidebarOutline& sidebar);

    SidebarOutline& sidebar() const { return sidebar_; }
    InputEventHandlerOutlineView& outlineView() const { return outlineView_; }

    // Null for a row that shows no item.
    SidebarItemPtr itemAtRow(int row) const;
    // None while the item is not shown (a collapsed folder holds it, or it is not in the tree).
    std::optional<int> rowForItem(const SidebarItem& item) const;
    QModelIndex index(const SidebarItem& item) const;
    bool isItemExpanded(const FolderSidebarItem& folder) const;
    // Expands the folder, not its children.
    void expandItem(const FolderSidebarItem& folder) const;

private:
    SidebarOutline& sidebar_;
    InputEventHandlerOutlineView& outlineView_;
};
