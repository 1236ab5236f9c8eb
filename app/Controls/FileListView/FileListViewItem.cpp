/*
 * Keeps the tree of rows in order and its links consistent. A parent owns its children, and each
 * child points back with a raw pointer that insertChild() and takeChild() set and clear.
 * insertionIndex() finds a new row's place by the order of sortsBefore(); insertChild() takes any
 * index without checking that order, so the caller must pass the right one.
 */
#include "Controls/FileListView/FileListViewItem.h"

#include <algorithm>

FileListViewItem::FileListViewItem(QString title, QString folderPath, FileListViewItem* parent)
    : title_(std::move(title))
    , path_(std::move(folderPath))
    , parent_(parent) {}

FileListViewItem::FileListViewItem(QString title, Handle handle, FileListViewItem* parent)
    : title_(std::move(title))
    , handle_(handle)
    , parent_(parent) {}

int FileListViewItem::indexInParent() const {
    if (!parent_)
        return -1;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    }
    return -1;
}

bool FileListViewItem::sortsBefore(const FileListViewItem& left, const FileListViewItem& right,
                                   const Store& store) {
    if (left.isFolder() != right.isFolder())
        return left.isFolder();
    // Plain code-unit comparison: case-sensitive and not locale-aware, so "B" sorts before "a".
    const int order = QString::compare(left.title_, right.title_, Qt::CaseSensitive);
    // Folders must stop here: they have no handle, and the line below dereferences both.
    if (order != 0 || left.isFolder())
        return order < 0;
    return store[*left.handle_]->changeType() < store[*right.handle_]->changeType();
}

// The binary search needs children already sorted by sortsBefore(). With folder "b" and files "a"
// and "c", a new file "b" gets index 2.
size_t FileListViewItem::insertionIndex(const FileListViewItem& item, const Store& store) const {
    const auto found = std::partition_point(children_.begin(), children_.end(), [&](const auto& child) {
        // Equal items go after the existing ones.
        return !sortsBefore(item, *child, store);
    });
    return static_cast<size_t>(found - children_.begin());
}

FileListViewItem* FileListViewItem::insertChild(std::unique_ptr<FileListViewItem> child, size_t index) {
    child->parent_ = this;
    FileListViewItem* raw = child.get();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    return raw;
}

// The child is moved out before its slot is erased; erasing a slot that still owned it would
// destroy it. index must be below the number of children.
std::unique_ptr<FileListViewItem> FileListViewItem::takeChild(size_t index) {
    std::unique_ptr<FileListViewItem> child = std::move(children_[index]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    return child;
}

FileListViewItem* FileListViewItem::childFolder(const QString& name) const {
    for (const auto& child : children_) {
        if (child->isFolder() && child->title_ == name)
            return child.get();
    }
    return nullptr;
}

// A folder's empty handle equals no Handle, so folders are passed over.
std::optional<size_t> FileListViewItem::fileChildIndex(Handle handle) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->handle_ == handle)
            return i;
    }
    return std::nullopt;
}
