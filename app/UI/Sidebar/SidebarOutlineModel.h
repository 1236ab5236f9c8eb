#pragma once

// The tree model of the sidebar's reference outline over the item tree: the root rows are the shown group
// items, a folder's rows its children. The model holds no items of its own; an index points at the item
// object, which lives as long as the tree holds it. Whoever changes the tree tells the model: reset() for
// a rebuild, itemChanged() for one row whose title changed. Main thread only.

#include <functional>
#include <vector>

#include <QAbstractItemModel>
#include <QStringList>

#include "UI/Sidebar/SidebarItems.h"

class SidebarOutlineModel : public QAbstractItemModel {
public:
    // The item behind an index.
    static constexpr int ItemRole = Qt::UserRole + 1;

    explicit SidebarOutlineModel(QObject* parent = nullptr);

    const std::vector<SidebarItemPtr>& items() const { return items_; }
    // Replaces the root rows (a reset of the whole model).
    void setItems(std::vector<SidebarItemPtr> items);

    // Resets the model after the tree changed under it; between beginChange() and endChange() the tree may
    // be rebuilt freely.
    void beginChange();
    void endChange();
    void reset();
    // One row's title or image changed, not its children.
    void itemChanged(const SidebarItem* item);

    SidebarItem* item(const QModelIndex& index) const;
    QModelIndex index(const SidebarItem* item) const;
    // "Branches > feature > login": the titles from the root row down, joined with " > ".
    static QString titlePath(const SidebarItem& item);
    // The item a title path names, or null.
    SidebarItemPtr item(const QString& titlePath) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The hidden header's one cell, which screen readers read, is named, not numbered.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Dragging: the branch rows can be dragged (moved) and carry what dragData makes of the dragged items;
    // without dragData nothing is dragged. The data is of the dragTypes, which the model offers.
    std::function<QMimeData*(const std::vector<SidebarItemPtr>& items)> dragData;
    QStringList dragTypes;
    QStringList mimeTypes() const override { return dragTypes; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    const std::vector<SidebarItemPtr>& siblings(const SidebarItem* item) const;
    int row(const SidebarItem* item) const;

    std::vector<SidebarItemPtr> items_;
    bool changing_ = false;
};
