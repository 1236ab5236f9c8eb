#include "UI/Sidebar/SidebarSortOrder.h"

#include <algorithm>

#include "Extensions/Foundation/TextOrdering.h"
#include "Platform/UserDefaults.h"

int compareSidebarTitles(const QString& left, const QString& right) {
    const std::weak_ordering order = localizedNumericCompare(left, right, Qt::CaseInsensitive);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

SidebarSortOrder SidebarSortOrder::fromDefaults(const UserDefaults& defaults,
                                                const Settings::EnumSetting<ReferenceSortOrder>& setting) {
    return SidebarSortOrder(defaults.value(setting));
}

bool SidebarSortOrder::sortsBefore(const SidebarItem& a, const SidebarItem& b) const {
    switch (value_) {
    case recentlyUsed: {
        auto* refA = dynamic_cast<const RefSidebarItem*>(&a);
        auto* refB = dynamic_cast<const RefSidebarItem*>(&b);
        if (refA && refB)
            return refA->reference()->committerDate() > refB->reference()->committerDate();
        return compareSidebarTitles(a.title(), b.title()) < 0;
    }
    case alphabeticallyPriorityFirst:
    case alphabeticallyBackwardPriorityFirst:
        if (a.sortPriority() != b.sortPriority())
            return a.sortPriority() > b.sortPriority();
        return value_ == alphabeticallyPriorityFirst ? compareSidebarTitles(a.title(), b.title()) < 0
                                                     : compareSidebarTitles(a.title(), b.title()) > 0;
    case alphabeticallyBackward:
        return compareSidebarTitles(a.title(), b.title()) > 0;
    default:
        return compareSidebarTitles(a.title(), b.title()) < 0;
    }
}

std::size_t SidebarSortOrder::insertionPoint(const std::vector<SidebarItemPtr>& siblings,
                                             const SidebarItem& item) const {
    auto position =
        std::partition_point(siblings.begin(), siblings.end(),
                             [&](const SidebarItemPtr& sibling) { return sortsBefore(*sibling, item); });
    return static_cast<std::size_t>(position - siblings.begin());
}

void SidebarSortOrder::insert(std::vector<SidebarItemPtr>& siblings, SidebarItemPtr item) const {
    // Items mostly arrive in order: one comparison with the last sibling places them, where the search
    // would compare a localized title a dozen times.
    if (siblings.empty() || sortsBefore(*siblings.back(), *item)) {
        siblings.push_back(std::move(item));
        return;
    }
    const std::size_t position = insertionPoint(siblings, *item);
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
}
