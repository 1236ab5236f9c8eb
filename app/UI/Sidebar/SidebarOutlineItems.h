#pragma once

// What the sidebar's selection and drag-and-drop handling need of the reference outline besides its
// view: the item shown at a visible row, the visible row of an item, and the expansion of folders. The
// sidebar's outline model provides it; rows are visible rows (see OutlineViewExtensions.h).

#include <optional>

#include "UI/Sidebar/SidebarItems.h"

class SidebarOutlineItems {
public:
    virtual ~SidebarOutlineItems() = default;

    // Null for a row that shows no item.
    virtual SidebarItemPtr itemAtRow(int row) const = 0;
    // None while the item is not shown (a collapsed folder holds it, or it is not in the tree).
    virtual std::optional<int> rowForItem(const SidebarItem& item) const = 0;
    virtual bool isItemExpanded(const FolderSidebarItem& folder) const = 0;
    // Expands the folder, not its children.
    virtual void expandItem(const FolderSidebarItem& folder) = 0;
    // The group item of a group, also while the group is not shown.
    virtual FolderSidebarItemPtr groupItem(SidebarGroup group) const = 0;
};
