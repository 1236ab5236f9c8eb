/*
 * Translates between visible rows, model indexes and shared item pointers by asking the view and
 * the model on each call. It holds nothing but references to the sidebar and its view, so both
 * must outlive it.
 */
#include "UI/Sidebar/SidebarRows.h"

#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "UI/Sidebar/SidebarOutlineModel.h"

SidebarRows::SidebarRows(SidebarOutline& sidebar)
    : sidebar_(sidebar)
    , outlineView_(sidebar.referenceOutlineView()) {}

SidebarItemPtr SidebarRows::itemAtRow(int row) const {
    // The leading :: picks the free function that maps a row to an index, not this method, which
    // would call itself.
    const SidebarItem* item = sidebar_.model().item(::itemAtRow(outlineView_, row));
    if (!item)
        return nullptr;
    // The tree holds its items; the one that holds this row's item is its folder or the root list.
    const auto parent = item->parent();
    for (const SidebarItemPtr& sibling : parent ? parent->children() : sidebar_.model().items())
        if (sibling.get() == item)
            return sibling;
    return nullptr;
}

QModelIndex SidebarRows::index(const SidebarItem& item) const {
    return sidebar_.model().index(&item);
}

std::optional<int> SidebarRows::rowForItem(const SidebarItem& item) const {
    return rowForItemIfPresent(outlineView_, index(item));
}

bool SidebarRows::isItemExpanded(const FolderSidebarItem& folder) const {
    return outlineView_.isExpanded(index(folder));
}

void SidebarRows::expandItem(const FolderSidebarItem& folder) const {
    outlineView_.expand(index(folder));
}
