#pragma once

// The tree of the repository overview's treemap: folders and files weighted by the number of distinct
// commits in a date range that touched them; files and folders without such a commit are left out. Built
// in one forward pass over the files sorted by path. An index path names an item: its first index selects
// from items (0, the root), every further one from the children of the item before it.

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QString>

#include "Models/Overview/RepositoryOverviewData.h"

using IndexPath = std::vector<int>;

class CommitsCountDataSource {
public:
    struct Item {
        QString title;
        int sizeValue = 0;
        // None for a file; a folder's files and subfolders in path order.
        std::optional<std::vector<Item>> children;
    };
    using Entry = std::pair<QString, std::vector<int>>;
    using Predicate = std::function<bool(int commitIndex)>;

    std::vector<Item> items;

    // The items of one level with the distinct commits of all of them; index moves forward over entries.
    static std::pair<std::vector<Item>, std::set<int>> buildItems(const std::vector<Entry>& entries,
                                                                  std::size_t& index, const QString& prefix,
                                                                  const Predicate& isIncluded);
    static std::optional<std::pair<Item, std::set<int>>> nextItem(const std::vector<Entry>& entries,
                                                                  std::size_t& index, const QString& prefix,
                                                                  const Predicate& isIncluded);
    // The one-root tree of the data's files whose commits lie in range; the root is titled rootTitle.
    static CommitsCountDataSource build(const RepositoryOverviewData& data, const DateRange& range,
                                        const QString& rootTitle);

    // None for the empty path.
    std::optional<int> sizeValue(const IndexPath& path) const;
    // Relative to the working directory: empty for the root, a folder's ends in "/".
    QString path(const IndexPath& path) const;
    // Follows the largest item (the first of equals) at every level.
    IndexPath largestItemPath() const;
    // The item at a path; null for the empty path or one that names nothing.
    const Item* item(const IndexPath& path) const;
};
