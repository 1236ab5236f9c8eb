#pragma once

// The tree model of the commit details' file-tree tab: one column of names with icons. A folder's items
// are asked of the loader only when the view first asks how many it has (opening it), and then kept
// until the next reset; a folder whose read failed is an empty folder. Folders report children before
// they are read, so that they can be opened; submodules and files have none. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractItemModel>
#include <QIcon>
#include <QStringList>

#include "Git/Commands/Revision/GetRevisionFileTreeGitCommand.h"

class RevisionFileTreeModel : public QAbstractItemModel {
public:
    using Loader = std::function<std::vector<FileTreeItem>(const Sha& tree, const QString& folder)>;
    using DragData = std::function<QMimeData*(const FileTreeItem& item)>;

    struct Node {
        FileTreeItem item;
        QIcon icon;
        Node* parent = nullptr;
        int row = 0;
        // None until the folder was read.
        std::optional<std::vector<std::unique_ptr<Node>>> children;
    };

    explicit RevisionFileTreeModel(Loader loader);
    ~RevisionFileTreeModel() override;

    // Replaces the whole tree with top (the commit's root tree).
    void reset(const std::vector<FileTreeItem>& top);
    DragData dragData;

    const Node* node(const QModelIndex& index) const;
    // The nodes of a level, read first when needed; the top level for an invalid index.
    const std::vector<std::unique_ptr<Node>>& children(const QModelIndex& parent) const;
    // The child of parent named name, or an invalid index.
    QModelIndex child(const QModelIndex& parent, const QString& name) const;
    // How many levels were read from the repository since the last reset (the top level not counted).
    int readCount() const { return readCount_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The hidden header's one cell, which screen readers read, is named, not numbered.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (section == 0 && orientation == Qt::Horizontal && role == Qt::AccessibleTextRole)
            return QStringLiteral("File Tree");
        return QAbstractItemModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    std::vector<std::unique_ptr<Node>> makeNodes(const std::vector<FileTreeItem>& items, Node* parent) const;
    void load(Node& node) const;

    Loader loader_;
    std::vector<std::unique_ptr<Node>> top_;
    mutable int readCount_ = 0;
};
