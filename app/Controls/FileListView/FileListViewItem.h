#pragma once

// One row of a changed-file list: a title and either a file (a handle into the list's store of changed
// files) or a folder (its path from the top of the working tree and its child rows). Items have identity:
// an item that survives a reload is the same row. Children are ordered folders first, then files, each by
// title (case-sensitive, by code point), files of equal title by change type. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Models/ChangedFile.h"
#include "Utils/PersistentVec.h"

class FileListViewItem {
public:
    using Store = PersistentVec<std::shared_ptr<const ChangedFile>>;
    using Handle = Store::Handle;

    // A folder; the root is the folder with an empty path.
    FileListViewItem(QString title, QString folderPath, FileListViewItem* parent);
    // A file.
    FileListViewItem(QString title, Handle handle, FileListViewItem* parent);
    FileListViewItem(const FileListViewItem&) = delete;
    FileListViewItem& operator=(const FileListViewItem&) = delete;

    const QString& title() const { return title_; }
    bool isFolder() const { return !handle_.has_value(); }
    // A file's store handle; none for a folder.
    const std::optional<Handle>& handle() const { return handle_; }
    // A folder's path ("a/b"); empty for the root and for files.
    const QString& path() const { return path_; }
    // The folder that holds the item; null for the root.
    FileListViewItem* parent() const { return parent_; }
    const std::vector<std::unique_ptr<FileListViewItem>>& children() const { return children_; }
    // The position among the parent's children; -1 for the root.
    int indexInParent() const;

    // Folders before files; folders by title; files by title, then change type.
    static bool sortsBefore(const FileListViewItem& left, const FileListViewItem& right, const Store& store);

    // The first child that does not sort before item (binary search).
    size_t insertionIndex(const FileListViewItem& item, const Store& store) const;
    FileListViewItem* insertChild(std::unique_ptr<FileListViewItem> child, size_t index);
    std::unique_ptr<FileListViewItem> takeChild(size_t index);
    void clearChildren() { children_.clear(); }

    // The child folder titled name, or null.
    FileListViewItem* childFolder(const QString& name) const;
    // The position of the file child with that handle, or none.
    std::optional<size_t> fileChildIndex(Handle handle) const;

private:
    QString title_;
    QString path_;
    std::optional<Handle> handle_;
    FileListViewItem* parent_;
    std::vector<std::unique_ptr<FileListViewItem>> children_;
};
