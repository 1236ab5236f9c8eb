#pragma once

// The orders of siblings in the sidebar (ReferenceSortOrder), chosen per group by the settings
// localBranchSortOrder, remoteBranchSortOrder and tagSortOrder: title ascending, newest commit first,
// priority then title, title backward, priority then title backward. Titles compare case-insensitively
// with digit runs by value, in the current locale.

#include <cstddef>
#include <vector>

#include <QString>

#include "Platform/Setting.h"
#include "Platform/SettingValues.h"
#include "UI/Sidebar/SidebarItems.h"

class UserDefaults;

class SidebarSortOrder {
public:
    using Value = ReferenceSortOrder;
    using enum ReferenceSortOrder;

    explicit SidebarSortOrder(ReferenceSortOrder value)
        : value_(value) {}

    // The order that setting holds.
    static SidebarSortOrder fromDefaults(const UserDefaults& defaults,
                                         const Settings::EnumSetting<ReferenceSortOrder>& setting);

    // Whether an item a already in place sorts before a new item b.
    bool sortsBefore(const SidebarItem& a, const SidebarItem& b) const;

    // The first position whose item does not sort before item (a lower bound), found by binary search.
    std::size_t insertionPoint(const std::vector<SidebarItemPtr>& siblings, const SidebarItem& item) const;
    // Inserts item at its insertion point.
    void insert(std::vector<SidebarItemPtr>& siblings, SidebarItemPtr item) const;

    ReferenceSortOrder value() const { return value_; }

private:
    ReferenceSortOrder value_;
};

// Titles compared case-insensitively, digit runs by value, in the current locale: negative, 0, positive.
int compareSidebarTitles(const QString& left, const QString& right);
