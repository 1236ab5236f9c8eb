/*
 * Presents the sidebar's item tree to Qt's item views by looking up rows, parents and children in
 * the tree on demand. An index carries a raw item pointer, so it is good only while the tree holds
 * that item, and structural changes are announced as whole-model resets. A rebuild may be
 * bracketed by beginChange() and endChange(); in between, the other change notices stay silent
 * because the closing reset covers them. Title paths name an item as text, so it can be found
 * again in a rebuilt tree.
 */
#include "UI/Sidebar/SidebarOutlineModel.h"

#include <QMimeData>
#include <QStringList>

SidebarOutlineModel::SidebarOutlineModel(QObject* parent)
    : QAbstractItemModel(parent) {}

void SidebarOutlineModel::setItems(std::vector<SidebarItemPtr> items) {
    // Inside a bracketed change the reset is already open, so the list is just swapped and
    // endChange() reports it.
    if (changing_) {
        items_ = std::move(items);
        return;
    }
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void SidebarOutlineModel::beginChange() {
    // Brackets do not nest: a second beginChange() is ignored, and the first endChange() closes
    // the change.
    if (changing_)
        return;
    changing_ = true;
    beginResetModel();
}

void SidebarOutlineModel::endChange() {
    if (!changing_)
        return;
    // Cleared before the reset ends, because slots connected to modelReset can run inside
    // endResetModel(), and their calls to reset() or itemChanged() would otherwise be dropped.
    changing_ = false;
    endResetModel();
}

void SidebarOutlineModel::reset() {
    if (changing_)
        return;
    beginResetModel();
    endResetModel();
}

void SidebarOutlineModel::itemChanged(const SidebarItem* item) {
    if (changing_)
        return;
    // An item that is no longer in the tree gives an invalid index and so no signal.
    const QModelIndex changed = index(item);
    if (changed.isValid())
        emit dataChanged(changed, changed);
}

SidebarItem* SidebarOutlineModel::item(const QModelIndex& index) const {
    return index.isValid() ? static_cast<SidebarItem*>(index.internalPointer()) : nullptr;
}

const std::vector<SidebarItemPtr>& SidebarOutlineModel::siblings(const SidebarItem* item) const {
    // An item without a parent is taken for a root row even if items_ does not hold it; row() then
    // finds nothing and returns -1.
    if (FolderSidebarItemPtr folder = item->parent())
        return folder->children();
    return items_;
}

int SidebarOutlineModel::row(const SidebarItem* item) const {
    const std::vector<SidebarItemPtr>& list = siblings(item);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

QModelIndex SidebarOutlineModel::index(const SidebarItem* item) const {
    if (!item)
        return {};
    const int itemRow = row(item);
    // The stored pointer must be a SidebarItem*, since item() casts the void pointer back to
    // exactly that type.
    return itemRow < 0 ? QModelIndex() : createIndex(itemRow, 0, const_cast<SidebarItem*>(item));
}

QString SidebarOutlineModel::titlePath(const SidebarItem& item) {
    QString path = item.title();
    for (FolderSidebarItemPtr folder = item.parent(); folder; folder = folder->parent())
        path = folder->title() + QStringLiteral(" > ") + path;
    return path;
}

SidebarItemPtr SidebarOutlineModel::item(const QString& titlePath) const {
    const QStringList components = titlePath.split(QStringLiteral(" > "));
    const std::vector<SidebarItemPtr>* level = &items_;
    for (qsizetype i = 0; i < components.size(); ++i) {
        // Titles are compared exactly and the first match wins. For "Branches > feature > login"
        // the search finds "Branches" among the root rows, "feature" among its children, and
        // returns "login", whatever its kind, as the last component.
        auto found = std::find_if(level->begin(), level->end(),
                                  [&](const SidebarItemPtr& item) { return item->title() == components[i]; });
        if (found == level->end())
            return nullptr;
        if (i == components.size() - 1)
            return *found;
        auto* folder = dynamic_cast<FolderSidebarItem*>(found->get());
        if (!folder)
            return nullptr;
        level = &folder->children();
    }
    return nullptr;
}

QModelIndex SidebarOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    const std::vector<SidebarItemPtr>* list = &items_;
    if (parent.isValid()) {
        auto* folder = dynamic_cast<FolderSidebarItem*>(item(parent));
        if (!folder)
            return {};
        list = &folder->children();
    }
    if (static_cast<std::size_t>(row) >= list->size())
        return {};
    return createIndex(row, 0, (*list)[static_cast<std::size_t>(row)].get());
}

QModelIndex SidebarOutlineModel::parent(const QModelIndex& child) const {
    SidebarItem* childItem = item(child);
    if (!childItem)
        return {};
    // A root item has no parent, so this passes null and gets the invalid index, which Qt reads as
    // the root.
    return index(childItem->parent().get());
}

int SidebarOutlineModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(items_.size());
    auto* folder = dynamic_cast<FolderSidebarItem*>(item(parent));
    return folder ? static_cast<int>(folder->children().size()) : 0;
}

int SidebarOutlineModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool SidebarOutlineModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return !items_.empty();
    SidebarItem* parentItem = item(parent);
    // A group can always be opened, also while it is empty.
    if (dynamic_cast<SidebarGroupItem*>(parentItem))
        return true;
    // Unlike a group, a plain folder counts as having children only while it holds some.
    auto* folder = dynamic_cast<FolderSidebarItem*>(parentItem);
    return folder && !folder->children().empty();
}

QVariant SidebarOutlineModel::data(const QModelIndex& index, int role) const {
    SidebarItem* sidebarItem = item(index);
    if (!sidebarItem)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return sidebarItem->title();
    case Qt::DecorationRole:
        return sidebarItem->image();
    case Qt::ToolTipRole:
        return sidebarItem->toolTip() ? QVariant(*sidebarItem->toolTip()) : QVariant();
    case ItemRole:
        // Passed as a void pointer, so a reader must cast it back to SidebarItem*.
        return QVariant::fromValue(static_cast<void*>(sidebarItem));
    default:
        return {};
    }
}

QVariant SidebarOutlineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::AccessibleTextRole)
        return QStringLiteral("References");
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags SidebarOutlineModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (const auto* ref = dynamic_cast<const RefSidebarItem*>(item(index));
        dragData && ref && dynamic_cast<const Branch*>(ref->reference().get()))
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QMimeData* SidebarOutlineModel::mimeData(const QModelIndexList& indexes) const {
    if (!dragData)
        return nullptr;
    std::vector<SidebarItemPtr> items;
    for (const QModelIndex& index : indexes) {
        const SidebarItem* dragged = item(index);
        if (!dragged)
            continue;
        // An index holds only a raw pointer; the sibling list has the shared pointer that dragData
        // is to receive.
        for (const SidebarItemPtr& sibling : siblings(dragged))
            if (sibling.get() == dragged)
                items.push_back(sibling);
    }
    return dragData(items);
}
