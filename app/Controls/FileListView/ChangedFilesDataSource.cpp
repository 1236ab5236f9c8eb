/*
 * Feeds the rows of a changed-file tree to Qt's model interface and turns each new file list into
 * single row changes or a full rebuild. reload() first merges the list into store_, then compares
 * the old and new filtered views, and either patches rows through insertHandles() and
 * removeHandles() or resets the model. Rows are FileListViewItem nodes under a hidden root;
 * indexes carry raw pointers to them, so a node must stay alive while its row exists. The layout
 * the rows were built for is kept in rowsLayout_, and drags and drops are passed to dragHooks.
 */
#include "Controls/FileListView/ChangedFilesDataSource.h"

#include <QFileInfo>
#include <QMimeData>

#include "Controls/FileListView/FileStatusIconService.h"
#include "Controls/FileListView/FolderRowTitles.h"
#include "Controls/FileListView/PromisedFilesMimeData.h"
#include "Controls/FileTypeIconService.h"
#include "Extensions/Cocoa/DraggingInfoExtensions.h"
#include "Models/ChangedFileNaming.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"

namespace {

QString lastComponent(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// The folder part of a path; empty for a file at the top.
QString folderPart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// The text of a file row titled title: a renamed or copied file names where it came from before the
// arrow, as "old→new": by its old name when it stayed in its folder and the row shows a name, else by its
// old path.
QString rowText(const ChangedFile& file, const QString& title, bool showsWholePath) {
    const std::optional<QString> from = ChangedFileNaming::movedFrom(file);
    if (!from)
        return title;
    const bool sameFolder = folderPart(*from) == folderPart(file.path());
    // Renaming "src/old.txt" to "src/new.txt" reads "old.txt→new.txt" where names are shown and
    // "src/old.txt→src/new.txt" where paths are; a move from "lib/a.txt" to "src/a.txt" reads
    // "lib/a.txt→a.txt" where names are shown.
    const QString origin = !showsWholePath && sameFolder ? lastComponent(*from) : *from;
    return origin + QChar(0x2192) + title;
}

} // namespace

// The root has an empty path, so top-level folders get paths without a leading slash. shownView_
// is made from store_, which therefore has to be initialised before it.
ChangedFilesDataSource::ChangedFilesDataSource(QObject* parent)
    : QAbstractItemModel(parent)
    , root_(std::make_unique<FileListViewItem>(QStringLiteral("root"), QString(), nullptr))
    , shownView_(store_.view()) {}

ChangedFilesDataSource::~ChangedFilesDataSource() {
    FolderRowTitles::dropTree(std::move(root_));
}

// Gives null for an item without a handle, such as a folder; data() deals with folders first, so
// it can use the result directly.
std::shared_ptr<const ChangedFile> ChangedFilesDataSource::file(const FileListViewItem& item) const {
    if (!item.handle())
        return nullptr;
    return store_[*item.handle()];
}

bool ChangedFilesDataSource::matchesFilter(const ChangedFile& file, const QString& filter) {
    return file.path().contains(filter, Qt::CaseInsensitive);
}

bool ChangedFilesDataSource::compareHandles(const Store& store, Store::Handle left, Store::Handle right) {
    return ChangedFile::compare(*store[left], *store[right]) == std::strong_ordering::less;
}

// Without animated, or when the layout changed or the differences reach kIncrementalLimit, the
// model is rebuilt and the view expands every folder. Otherwise just the differences are applied,
// and folders away from them stay expanded or collapsed as they were.
void ChangedFilesDataSource::reload(const Files& changedFiles, const QString& filter, bool animated) {
    changedFiles_ = changedFiles;
    updateStore(changedFiles);

    // The old view stays alive until the end, so that the files of removed rows can still be read.
    const Store::View oldView = shownView_;
    shownView_ =
        filter.isEmpty() ? store_.view() : store_.view([&](const std::shared_ptr<const ChangedFile>& file) {
            return matchesFilter(*file, filter);
        });

    std::vector<Store::Handle> inserted;
    std::vector<std::pair<Store::Handle, std::shared_ptr<const ChangedFile>>> deleted;
    const auto& before = oldView.order();
    const auto& after = shownView_.order();
    size_t i = 0;
    size_t j = 0;
    while (i < before.size() || j < after.size()) {
        // The single pass relies on both orders being sorted as compareHandles() sorts: before [a,
        // b] and after [b, c] give a as deleted and c as inserted. The tests for a used-up list
        // come first to keep the indexes in range.
        if (j == after.size() || (i < before.size() && compareHandles(store_, before[i], after[j]))) {
            // The file is kept along with its handle, because removeHandles() needs its path to
            // find the row.
            deleted.emplace_back(before[i], store_[before[i]]);
            ++i;
        } else if (i == before.size() || compareHandles(store_, after[j], before[i])) {
            inserted.push_back(after[j]);
            ++j;
        } else {
            ++i;
            ++j;
        }
    }

    const LayoutMode layout = outlineView_ ? outlineView_->layoutMode() : LayoutMode::tree;
    // Rows built for another layout cannot be patched: the new layout rebuilds them.
    if (animated && layout == rowsLayout_ && inserted.size() + deleted.size() < kIncrementalLimit) {
        if (inserted.empty() && deleted.empty())
            return;
        // Insertions go first: a folder whose last file is replaced by another is then never
        // empty, and so keeps its row and expansion instead of being removed and created again.
        insertHandles(inserted, true);
        removeHandles(deleted);
        return;
    }

    // The widths the header gives its columns while the model is rebuilt are not the user's.
    if (outlineView_)
        outlineView_->setSavingColumnWidthsSuspended(true);
    beginResetModel();
    // insertHandles() reaches folder() and insertFile(), which must not announce single rows
    // inside a reset; this flag silences them.
    resetting_ = true;
    rowsLayout_ = layout;
    while (!root_->children().empty())
        FolderRowTitles::dropTree(root_->takeChild(root_->children().size() - 1));
    insertHandles(after, false);
    resetting_ = false;
    endResetModel();
    if (outlineView_) {
        outlineView_->expandAll();
        outlineView_->setSavingColumnWidthsSuspended(false);
        // A reset gives the columns their default widths.
        outlineView_->applySavedColumnWidths();
    }
}

// Merges the new list into the store in one pass, which needs files sorted by
// ChangedFile::compare(). With a and c stored and b and c given, a is removed, b is inserted and c
// is kept by its existing handle.
void ChangedFilesDataSource::updateStore(const Files& files) {
    Store::Update update = store_.beginUpdate();
    const std::vector<Store::Handle> current = store_.main();
    size_t i = 0;
    size_t j = 0;
    while (i < current.size() || j < files.size()) {
        if (j == files.size()) {
            update.remove(current[i++]);
            continue;
        }
        if (i == current.size()) {
            update.insert(files[j++]);
            continue;
        }
        const std::strong_ordering order = ChangedFile::compare(*store_[current[i]], *files[j]);
        if (order == std::strong_ordering::less) {
            update.remove(current[i++]);
        } else if (order == std::strong_ordering::greater) {
            update.insert(files[j++]);
        } else {
            update.keep(current[i++]);
            ++j;
        }
    }
    update.commit();
}

void ChangedFilesDataSource::insertHandles(const std::vector<Store::Handle>& handles, bool animated) {
    for (Store::Handle handle : handles) {
        const QString& path = store_[handle]->path();
        FileListViewItem* parent = root_.get();
        QString title = path;
        if (!isFlat()) {
            // Every title but the last names a folder row, created on demand from the root down;
            // the last one labels the file. In the flat layouts the file sits directly under the
            // root with its whole path as title.
            const QStringList components = FolderRowTitles::treeTitles(path);
            for (qsizetype c = 0; c + 1 < components.size(); ++c)
                parent = folder(components[c], parent, animated);
            title = components.back();
        }
        insertFile(parent, handle, title, animated);
    }
}

FileListViewItem* ChangedFilesDataSource::folder(const QString& name, FileListViewItem* parent,
                                                 bool animated) {
    if (FileListViewItem* existing = parent->childFolder(name))
        return existing;
    if (!parent->isFolder()) {
        TARN_LOG_ERROR("A folder cannot be added to the file '{}'", parent->title());
        // Going on would put children below a file row, so the program stops here.
        std::abort();
    }
    const QString path = parent->path().isEmpty() ? name : parent->path() + QLatin1Char('/') + name;
    auto item = std::make_unique<FileListViewItem>(name, path, parent);
    // Qt has to be told the position before the row exists, so it is worked out first and the
    // child is inserted between the begin and end calls.
    const size_t at = parent->insertionIndex(*item, store_);
    if (!resetting_)
        beginInsertRows(indexOf(parent), static_cast<int>(at), static_cast<int>(at));
    FileListViewItem* raw = parent->insertChild(std::move(item), at);
    if (!resetting_)
        endInsertRows();
    // Expansion comes after endInsertRows(), when the view knows the new row. The parent is opened
    // first; the root has no index and is shown anyway.
    if (animated) {
        if (parent != root_.get() && !isExpanded(parent))
            expand(parent);
        expand(raw);
    }
    return raw;
}

void ChangedFilesDataSource::insertFile(FileListViewItem* parent, Store::Handle handle, const QString& title,
                                        bool animated) {
    if (parent->fileChildIndex(handle))
        return;
    auto item = std::make_unique<FileListViewItem>(title, handle, parent);
    const size_t at = parent->insertionIndex(*item, store_);
    if (!resetting_)
        beginInsertRows(indexOf(parent), static_cast<int>(at), static_cast<int>(at));
    parent->insertChild(std::move(item), at);
    if (!resetting_)
        endInsertRows();
    if (animated && parent != root_.get() && !isExpanded(parent))
        expand(parent);
}

// Finds each row by walking the same titles insertHandles() used to place it, so both must split a
// path alike. A row that cannot be found is logged and skipped, and the remaining ones are still
// removed.
void ChangedFilesDataSource::removeHandles(
    const std::vector<std::pair<Store::Handle, std::shared_ptr<const ChangedFile>>>& deleted) {
    for (const auto& [handle, file] : deleted) {
        const QString& path = file->path();
        FileListViewItem* parent = root_.get();
        bool missing = false;
        if (!isFlat()) {
            const QStringList components = FolderRowTitles::treeTitles(path);
            for (qsizetype c = 0; c + 1 < components.size(); ++c) {
                FileListViewItem* next = parent->childFolder(components[c]);
                if (!next) {
                    TARN_LOG_ERROR("Can't find folder '{}' for '{}' in current folder structure",
                                   components[c], path);
                    missing = true;
                    break;
                }
                expand(next);
                parent = next;
            }
        }
        if (missing)
            continue;
        const std::optional<size_t> at = parent->fileChildIndex(handle);
        if (!at) {
            TARN_LOG_ERROR("Can't find '{}' in current folder structure", path);
            continue;
        }
        removeItem(parent->children()[*at].get());
    }
}

void ChangedFilesDataSource::removeItem(FileListViewItem* item) {
    // The row goes, then each folder above it that it leaves empty.
    while (item) {
        // Fetched first, because item must not be used once its node has been handed to
        // dropTree().
        FileListViewItem* parent = item->parent();
        const int at = item->indexInParent();
        if (!parent || at < 0)
            return;
        beginRemoveRows(indexOf(parent), at, at);
        FolderRowTitles::dropTree(parent->takeChild(static_cast<size_t>(at)));
        endRemoveRows();
        // Removing "a/b/c.txt" as the only file below a removes the rows c.txt, b and a in turn,
        // each with its own signals; the root itself is never removed.
        item = parent != root_.get() && parent->children().empty() ? parent : nullptr;
    }
}

void ChangedFilesDataSource::expand(const FileListViewItem* item) {
    if (outlineView_ && item != root_.get())
        outlineView_->expand(indexOf(item));
}

bool ChangedFilesDataSource::isExpanded(const FileListViewItem* item) const {
    return outlineView_ && outlineView_->isExpanded(indexOf(item));
}

FileListViewItem* ChangedFilesDataSource::item(const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;
    return static_cast<FileListViewItem*>(index.internalPointer());
}

QModelIndex ChangedFilesDataSource::indexOf(const FileListViewItem* item) const {
    if (!item || item == root_.get())
        return {};
    const int row = item->indexInParent();
    if (row < 0)
        return {};
    // The column is fixed at 0: by Qt's convention first-column indexes are the ones with
    // children, and rowCount() answers 0 for the others.
    return createIndex(row, 0, const_cast<FileListViewItem*>(item));
}

QModelIndex ChangedFilesDataSource::index(int row, int column, const QModelIndex& parent) const {
    const FileListViewItem* folderItem = parent.isValid() ? item(parent) : root_.get();
    if (!folderItem || row < 0 || column < 0 || column >= columnCount() ||
        static_cast<size_t>(row) >= folderItem->children().size())
        return {};
    return createIndex(row, column, folderItem->children()[static_cast<size_t>(row)].get());
}

QModelIndex ChangedFilesDataSource::parent(const QModelIndex& child) const {
    const FileListViewItem* childItem = item(child);
    if (!childItem)
        return {};
    return indexOf(childItem->parent());
}

int ChangedFilesDataSource::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const FileListViewItem* folderItem = parent.isValid() ? item(parent) : root_.get();
    return folderItem ? static_cast<int>(folderItem->children().size()) : 0;
}

int ChangedFilesDataSource::columnCount(const QModelIndex& /*parent*/) const {
    // Follows the layout the rows were built for, not the one the view has now, so the number of
    // columns changes within the reset in reload().
    return rowsLayout_ == LayoutMode::combinedList ? 2 : 1;
}

bool ChangedFilesDataSource::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant ChangedFilesDataSource::data(const QModelIndex& index, int role) const {
    const FileListViewItem* row = item(index);
    if (!row)
        return {};
    if (row->isFolder()) {
        if (index.column() != kNameColumn)
            return {};
        if (role == Qt::DisplayRole)
            return FileNameBytes::displayed(row->title());
        if (role == Qt::DecorationRole)
            return FileTypeIconService::shared().folderIcon();
        return {};
    }
    const std::shared_ptr<const ChangedFile> changed = file(*row);
    if (index.column() == kLocationColumn) {
        if (role == Qt::DisplayRole)
            return FileNameBytes::displayed(folderPart(changed->path()));
        return {};
    }
    switch (role) {
    // The texts show the bytes of a name that are not UTF-8 as U+FFFD; the row keeps the name itself.
    case Qt::DisplayRole:
        if (rowsLayout_ == LayoutMode::combinedList)
            return FileNameBytes::displayed(rowText(*changed, lastComponent(changed->path()), false));
        // The list layout titles its rows by whole path, so the origin is a path too; the tree
        // shows names.
        return FileNameBytes::displayed(rowText(*changed, row->title(), rowsLayout_ == LayoutMode::list));
    case Qt::ToolTipRole:
        return FileNameBytes::displayed(changed->oldPath()
                                            ? *changed->oldPath() + QStringLiteral(" → ") + changed->path()
                                            : changed->path());
    case Qt::DecorationRole:
        if (changed->isSubmodule())
            return FileTypeIconService::shared().submoduleIcon();
        // suffix() is the part after the last dot: "a.tar.gz" asks for the icon of "gz".
        return FileTypeIconService::shared().icon(QFileInfo(changed->path()).suffix());
    case statusIconRole:
        return FileStatusIconService::shared().icon(changed->changeType());
    default:
        return {};
    }
}

QVariant ChangedFilesDataSource::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == kLocationColumn ? QStringLiteral("Location") : QStringLiteral("Name");
}

Qt::ItemFlags ChangedFilesDataSource::flags(const QModelIndex& index) const {
    // The empty area around the rows has no valid index; accepting drops there lets files be
    // dropped on the list itself.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList ChangedFilesDataSource::mimeTypes() const {
    return dragHooks.acceptedTypes;
}

QMimeData* ChangedFilesDataSource::mimeData(const QModelIndexList& indexes) const {
    // Null tells the view that there is nothing to drag, so without a writer no drag starts.
    if (!dragHooks.writeItems)
        return nullptr;
    std::vector<const FileListViewItem*> items;
    for (const QModelIndex& index : indexes) {
        // A selected row arrives once per column; counting just the first keeps a file from being
        // listed twice in the combined layout.
        if (index.column() != 0)
            continue;
        if (const FileListViewItem* dragged = item(index))
            items.push_back(dragged);
    }
    auto data = std::make_unique<PromisedFilesMimeData>();
    if (!dragHooks.writeItems(items, *data))
        return nullptr;
    data->setData(changedFileListDragType(), QByteArrayLiteral("1"));
    // The caller takes ownership from here; before this, the unique_ptr frees the data when the
    // writer refuses.
    return data.release();
}

Qt::DropActions ChangedFilesDataSource::supportedDragActions() const {
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::DropActions ChangedFilesDataSource::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

bool ChangedFilesDataSource::canDropMimeData(const QMimeData* data, Qt::DropAction /*action*/, int row,
                                             int /*column*/, const QModelIndex& parent) const {
    if (!data)
        return false;
    if (!dragHooks.validateDrop)
        return true;
    return dragHooks.validateDrop(*data, item(parent), row) != Qt::IgnoreAction;
}

bool ChangedFilesDataSource::dropMimeData(const QMimeData* data, Qt::DropAction /*action*/, int row,
                                          int /*column*/, const QModelIndex& parent) {
    if (!data || !dragHooks.acceptDrop)
        return false;
    // item(parent) is null for a drop outside the rows, and row is -1 when the drop lands on an
    // item rather than between two.
    return dragHooks.acceptDrop(*data, item(parent), row);
}
