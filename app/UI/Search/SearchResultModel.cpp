/*
 * Keeps the search results as a tree of two levels, commits and their files, and presents it to
 * Qt's item views. The tree owns its items, and each index carries a plain pointer to its item,
 * from which parents and rows are worked out again when asked. An index or item pointer is
 * therefore good only until its row is removed or the model is cleared. Changes are wrapped in
 * Qt's begin and end calls so that views follow them.
 */
#include "UI/Search/SearchResultModel.h"

#include <algorithm>

#include "Extensions/Foundation/SharedDateFormatters.h"

QModelIndex SearchResultModel::append(const std::shared_ptr<const RevisionWithFiles>& revision,
                                      const QString& searchString) {
    auto item = std::make_unique<SearchResultItem>();
    item->revision = revision;
    item->searchString = searchString;
    // The file rows are complete before the commit row is inserted, so views learn of the whole
    // subtree through one insertion.
    for (const auto& file : revision->changedFiles()) {
        auto fileItem = std::make_unique<SearchResultItem>();
        fileItem->revision = revision;
        fileItem->searchString = searchString;
        fileItem->changedFile = file;
        // The pointer stays good when the commit item moves into the list, since only its owning
        // pointer moves.
        fileItem->parent = item.get();
        item->subItems.push_back(std::move(fileItem));
    }
    const int row = static_cast<int>(revisions_.size());
    beginInsertRows(QModelIndex(), row, row);
    revisions_.push_back(std::move(item));
    endInsertRows();
    return index(row, 0);
}

void SearchResultModel::clear() {
    beginResetModel();
    revisions_.clear();
    endResetModel();
}

// A file must come before its commit in the list: removing the commit destroys its file items, and
// looking one up afterwards would read freed memory.
void SearchResultModel::remove(const std::vector<SearchResultItem*>& items) {
    for (SearchResultItem* item : items) {
        const QModelIndex found = indexOf(item);
        if (!found.isValid())
            continue;
        // The position is looked up anew for each item, because earlier removals shift the rows.
        auto& siblings = item->parent ? item->parent->subItems : revisions_;
        beginRemoveRows(found.parent(), found.row(), found.row());
        siblings.erase(siblings.begin() + found.row());
        endRemoveRows();
    }
}

SearchResultItem* SearchResultModel::item(const QModelIndex& index) {
    return index.isValid() ? static_cast<SearchResultItem*>(index.internalPointer()) : nullptr;
}

// Searches the siblings for the item, so the cost grows with their number.
QModelIndex SearchResultModel::indexOf(const SearchResultItem* item) const {
    if (!item)
        return {};
    const auto& siblings = item->parent ? item->parent->subItems : revisions_;
    const auto found =
        std::find_if(siblings.begin(), siblings.end(),
                     [&](const std::unique_ptr<SearchResultItem>& entry) { return entry.get() == item; });
    if (found == siblings.end())
        return {};
    // A file row counts only while its commit is in the model too; this recursion goes one level
    // up and stops.
    if (item->parent && !indexOf(item->parent).isValid())
        return {};
    return createIndex(static_cast<int>(found - siblings.begin()), 0, const_cast<SearchResultItem*>(item));
}

QModelIndex SearchResultModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    const SearchResultItem* parentItem = item(parent);
    const auto& children = parentItem ? parentItem->subItems : revisions_;
    // File rows have no children.
    if (parentItem && parentItem->isFileItem())
        return {};
    if (row >= static_cast<int>(children.size()))
        return {};
    return createIndex(row, 0, children[static_cast<size_t>(row)].get());
}

QModelIndex SearchResultModel::parent(const QModelIndex& child) const {
    const SearchResultItem* childItem = item(child);
    // A commit row has no parent item, and looking up null gives the invalid index, which is Qt's
    // root.
    return childItem ? indexOf(childItem->parent) : QModelIndex();
}

int SearchResultModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only the first column has children.
    if (parent.column() > 0)
        return 0;
    const SearchResultItem* parentItem = item(parent);
    return static_cast<int>(parentItem ? parentItem->subItems.size() : revisions_.size());
}

int SearchResultModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    const SearchResultItem* entry = item(index);
    if (!entry)
        return {};
    // File rows have no date, so they answer with an empty value.
    if (role == authorDateRole)
        return entry->changedFile
                   ? QVariant()
                   : QVariant(mediumDateText(entry->revision->revision()->header().authorDate));
    if (role != Qt::DisplayRole)
        return {};
    if (entry->changedFile)
        return entry->changedFile->path();
    return entry->revision->revision()->header().message;
}
