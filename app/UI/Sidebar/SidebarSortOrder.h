#pragma once

// The orders of siblings in the sidebar, chosen per group by the integer user defaults
// "localBranchSortOrder", "remoteBranchSortOrder" and "tagSortOrder": 1 newest commit first, 2 priority
// then title, 3 title backward, 4 priority then title backward, any other value title ascending. Titles
// compare case-insensitively with digit runs by value, in the current locale.

#include <cstddef>
#include <vector>

#include <QString>

#include "Platform/Setting.h"
#include "UI/Sidebar/SidebarItems.h"

class UserDefaults;

class SidebarSortOrder {
public:
    enum Value : int {
        alphabetically = 0,
        recentlyUsed = 1,
        alphabeticallyPriorityFirst = 2,
        alphabeticallyBackward = 3,
        alphabeticallyBackwardPriorityFirst = 4,
    };

    explicit SidebarSortOrder(qint64 value)
        : value_(value) {}

    // The order stored under key, with the registered default when nothing is stored.
    static SidebarSortOrder fromDefaults(const UserDefaults& defaults,
                                         const Settings::Setting<qint64>& setting);

    // Whether an item a already in place sorts before a new item b.
    bool sortsBefore(const SidebarItem& a, const SidebarItem& b) const;

    // The first position whose item does not sort before item (a lower bound), found by binary search.
    std::size_t insertionPoint(const std::vector<SidebarItemPtr>& siblings, const SidebarItem& item) const;
    // Inserts item at its insertion point.
    void insert(std::vector<SidebarItemPtr>& siblings, SidebarItemPtr item) const;

    qint64 value() const { return value_; }

private:
    qint64 value_;
};

// Titles compared case-insensitively, digit runs by value, in the current locale: negative, 0, positive.
int compareSidebarTitles(const QString& left, const QString& right);
