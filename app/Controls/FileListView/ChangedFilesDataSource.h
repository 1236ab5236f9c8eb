#pragma once

// Turns a sorted list of changed files into the rows of one changed-file tree and keeps the two in step:
// the item model of a ChangedFileOutlineView. The files live in a versioned store, so that a row refers
// to its file by a stable handle and the files of rows being removed stay readable while they go. A
// small change (fewer than 300 rows in and out) becomes row insertions and removals; a large one, or a
// reload without animation, resets the model and expands every folder. The model's columns follow the
// layout of its tree: a second "Location" column in the combined layout. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractItemModel>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "Controls/FileListView/ChangedFileOutlineView.h"
#include "Controls/FileListView/FileListViewItem.h"
#include "Models/ChangedFile.h"

class QMimeData;
class PromisedFilesMimeData;

class ChangedFilesDataSource : public QAbstractItemModel {
public:
    using Files = std::vector<std::shared_ptr<const ChangedFile>>;
    using Store = FileListViewItem::Store;
    using LayoutMode = ChangedFileOutlineView::LayoutMode;

    enum Role {
        // The change type's status image of a file row (a QIcon); nothing for folders.
        statusIconRole = Qt::UserRole + 1,
    };
    static constexpr int kNameColumn = 0;
    static constexpr int kLocationColumn = 1;
    // Reloads with this many row changes or more rebuild the rows.
    static constexpr size_t kIncrementalLimit = 300;

    // Drags and drops, answered by the list that shows the rows. Items are those of this model.
    struct DragHooks {
        // A drag of these items starts; false refuses it.
        std::function<bool(const std::vector<const FileListViewItem*>& items, PromisedFilesMimeData& data)>
            writeItems;
        // A drop is proposed onto item (null for the list) at childIndex (-1 onto the item).
        std::function<Qt::DropAction(const QMimeData& data, const FileListViewItem* item, int childIndex)>
            validateDrop;
        std::function<bool(const QMimeData& data, const FileListViewItem* item, int childIndex)> acceptDrop;
        // The types a drop onto this list may carry.
        QStringList acceptedTypes;
    };

    explicit ChangedFilesDataSource(QObject* parent = nullptr);
    ~ChangedFilesDataSource() override;

    // The tree this model's rows are shown in; its layout decides between tree and flat rows. Must be set
    // before the first reload.
    void setOutlineView(ChangedFileOutlineView* view) { outlineView_ = view; }
    ChangedFileOutlineView* outlineView() const { return outlineView_; }

    // changedFiles sorted by ChangedFile::compare; filter a case-insensitive substring of the path.
    void reload(const Files& changedFiles, const QString& filter, bool animated);

    const FileListViewItem& root() const { return *root_; }
    // The list given to the last reload, filtered or not.
    const Files& changedFiles() const { return changedFiles_; }
    const Store& changedFilesVec() const { return store_; }
    const Store::View& shownView() const { return shownView_; }
    // The layout the rows were built for.
    LayoutMode rowsLayout() const { return rowsLayout_; }

    // The file of a file item; null for a folder.
    std::shared_ptr<const ChangedFile> file(const FileListViewItem& item) const;
    FileListViewItem* item(const QModelIndex& index) const;
    // Column 0 of the item; invalid for the root.
    QModelIndex indexOf(const FileListViewItem* item) const;

    static bool matchesFilter(const ChangedFile& file, const QString& filter);
    static bool compareHandles(const Store& store, Store::Handle left, Store::Handle right);

    DragHooks dragHooks;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    void updateStore(const Files& files);
    void insertHandles(const std::vector<Store::Handle>& handles, bool animated);
    void
    removeHandles(const std::vector<std::pair<Store::Handle, std::shared_ptr<const ChangedFile>>>& deleted);
    FileListViewItem* folder(const QString& name, FileListViewItem* parent, bool animated);
    void insertFile(FileListViewItem* parent, Store::Handle handle, const QString& title, bool animated);
    void removeItem(FileListViewItem* item);
    void expand(const FileListViewItem* item);
    bool isExpanded(const FileListViewItem* item) const;
    bool isFlat() const { return rowsLayout_ != LayoutMode::tree; }

    std::unique_ptr<FileListViewItem> root_;
    Files changedFiles_;
    Store store_;
    Store::View shownView_;
    QPointer<ChangedFileOutlineView> outlineView_;
    LayoutMode rowsLayout_ = LayoutMode::tree;
    // While the model resets, rows are built without signals.
    bool resetting_ = false;
};
