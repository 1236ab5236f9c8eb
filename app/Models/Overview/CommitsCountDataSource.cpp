/*
 * Turns the sorted path list into a tree by mutual recursion: buildItems collects one level, and
 * nextItem yields that level's next file or folder, calling buildItems for a folder's contents.
 * All levels advance one shared index, so each entry is consumed once, by the deepest level that
 * it belongs to. Commit sets travel upwards beside the items, because folder sizes cannot be
 * summed from their children. The path queries then walk the finished tree without changing it.
 */
#include "Models/Overview/CommitsCountDataSource.h"

std::pair<std::vector<CommitsCountDataSource::Item>, std::set<int>>
CommitsCountDataSource::buildItems(const std::vector<Entry>& entries, std::size_t& index,
                                   const QString& prefix, const Predicate& isIncluded) {
    std::vector<Item> items;
    std::set<int> commits;
    while (auto next = nextItem(entries, index, prefix, isIncluded)) {
        // A union, not a sum: if x is touched by commits 0 and 1 and y by commit 1, their folder
        // weighs 2, not 3.
        commits.insert(next->second.begin(), next->second.end());
        items.push_back(std::move(next->first));
    }
    return {std::move(items), std::move(commits)};
}

std::optional<std::pair<CommitsCountDataSource::Item, std::set<int>>>
CommitsCountDataSource::nextItem(const std::vector<Entry>& entries, std::size_t& index, const QString& prefix,
                                 const Predicate& isIncluded) {
    while (index < entries.size()) {
        const Entry& entry = entries[index];
        // Sorting keeps the entries of a folder together, so the first one without the prefix ends
        // the level. The index stays on it for the enclosing level to read.
        if (!prefix.isEmpty() && !entry.first.startsWith(prefix))
            return std::nullopt;
        const QString rest = entry.first.mid(prefix.size());
        if (const qsizetype slash = rest.indexOf('/'); slash >= 0) {
            const QString segment = rest.left(slash + 1);
            // The current entry starts with the longer prefix, so the recursion consumes at least
            // this one and the loop makes progress. For "src/a.cpp" at the root the new prefix is
            // "src/"; the slash keeps "src2/b.cpp" out.
            auto [children, commits] = buildItems(entries, index, prefix + segment, isIncluded);
            if (!commits.empty()) {
                Item folder{rest.left(slash), int(commits.size()), std::move(children)};
                return std::pair(std::move(folder), std::move(commits));
            }
            // The index is already past the whole folder, so the search goes on from there without
            // another increment.
            continue;
        }
        std::set<int> commits;
        for (int commit : entry.second) {
            if (isIncluded(commit))
                commits.insert(commit);
        }
        // Advances before the result is decided, so a file without included commits is skipped
        // rather than read again.
        ++index;
        if (!commits.empty())
            return std::pair(Item{rest, int(commits.size()), std::nullopt}, std::move(commits));
    }
    return std::nullopt;
}

CommitsCountDataSource CommitsCountDataSource::build(const RepositoryOverviewData& data,
                                                     const DateRange& range, const QString& rootTitle) {
    // The map is ordered by path already.
    std::vector<Entry> entries(data.files.begin(), data.files.end());
    std::size_t index = 0;
    // Indexes outside authorDates are rejected before the lookup, so they count for nothing.
    auto [children, commits] = buildItems(entries, index, QString(), [&](int commit) {
        return commit >= 0 && std::size_t(commit) < data.authorDates.size() &&
               range.contains(data.authorDates[std::size_t(commit)]);
    });
    CommitsCountDataSource source;
    // The root is added even when no commit is in range; it then has size 0 and an empty list of
    // children.
    source.items.push_back(Item{rootTitle, int(commits.size()), std::move(children)});
    return source;
}

const CommitsCountDataSource::Item* CommitsCountDataSource::item(const IndexPath& path) const {
    const std::vector<Item>* list = &items;
    const Item* found = nullptr;
    for (int index : path) {
        // A further index after a file finds no list and gives null, as an index out of range
        // does.
        if (!list || index < 0 || std::size_t(index) >= list->size())
            return nullptr;
        found = &(*list)[std::size_t(index)];
        list = found->children ? &*found->children : nullptr;
    }
    return found;
}

std::optional<int> CommitsCountDataSource::sizeValue(const IndexPath& path) const {
    if (const Item* found = item(path))
        return found->sizeValue;
    return std::nullopt;
}

QString CommitsCountDataSource::path(const IndexPath& path) const {
    QString result;
    const std::vector<Item>* list = &items;
    for (std::size_t level = 0; level < path.size(); ++level) {
        // Unlike item(), an invalid index ends the walk and the text built so far is returned.
        if (!list || path[level] < 0 || std::size_t(path[level]) >= list->size())
            break;
        const Item& current = (*list)[std::size_t(path[level])];
        // The root's title is a display name and not part of the path, so {0, 1, 0} may give
        // "src/main.cpp".
        if (level > 0) {
            result += current.title;
            if (current.children)
                result += '/';
        }
        list = current.children ? &*current.children : nullptr;
    }
    return result;
}

IndexPath CommitsCountDataSource::largestItemPath() const {
    IndexPath result;
    const std::vector<Item>* list = &items;
    while (list && !list->empty()) {
        std::size_t largest = 0;
        for (std::size_t i = 1; i < list->size(); ++i) {
            if ((*list)[i].sizeValue > (*list)[largest].sizeValue)
                largest = i;
        }
        result.push_back(int(largest));
        const Item& chosen = (*list)[largest];
        list = chosen.children ? &*chosen.children : nullptr;
    }
    return result;
}
