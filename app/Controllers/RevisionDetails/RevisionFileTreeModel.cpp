/*
 * Serves a lazily read tree to Qt's views. Each model index carries a pointer to its Node, and
 * nodes point to their parent and know their row, so moving up or down needs no search. Both
 * rowCount and index go through children, which calls load on a folder's first use, while
 * hasChildren answers from what is already known. A reset destroys all nodes, and with them every
 * index and node pointer handed out before.
 */
#include "Controllers/RevisionDetails/RevisionFileTreeModel.h"

#include <QFileInfo>
#include <QMimeData>

#include "Controls/FileTypeIconService.h"

RevisionFileTreeModel::RevisionFileTreeModel(Loader loader)
    : loader_(std::move(loader)) {}

RevisionFileTreeModel::~RevisionFileTreeModel() = default;

// Nodes are held by unique_ptr so that their addresses stay the same when the vectors are moved;
// indexes and the parent pointers of children depend on this.
std::vector<std::unique_ptr<RevisionFileTreeModel::Node>>
RevisionFileTreeModel::makeNodes(const std::vector<FileTreeItem>& items, Node* parent) const {
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.reserve(items.size());
    FileTypeIconService& icons = FileTypeIconService::shared();
    for (const FileTreeItem& item : items) {
        auto node = std::make_unique<Node>();
        node->item = item;
        node->parent = parent;
        // The size before the push is the node's own position: 0 for the first, 1 for the second.
        // It has to match the place in the vector, because parent builds indexes from it.
        node->row = static_cast<int>(nodes.size());
        switch (item.itemType) {
        case FileTreeItemType::directory:
            node->icon = icons.folderIcon();
            break;
        case FileTreeItemType::submodule:
            node->icon = icons.submoduleIcon();
            break;
        case FileTreeItemType::file:
            // The icon follows the part after the last dot, so "notes.tar.gz" is looked up as "gz"
            // and "Makefile" with an empty suffix.
            node->icon = icons.icon(QFileInfo(item.fileName).suffix());
            break;
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

void RevisionFileTreeModel::reset(const std::vector<FileTreeItem>& top) {
    // The old nodes are freed between the begin and end calls, which tell views to drop the
    // indexes that point at them.
    beginResetModel();
    top_ = makeNodes(top, nullptr);
    readCount_ = 0;
    endResetModel();
}

// Fills a folder at most once between resets. An empty result is stored as well, so an empty
// folder is not read again. No row insertion is announced, because this runs inside the first
// request for the folder's rows, before any count was given out.
void RevisionFileTreeModel::load(Node& node) const {
    if (node.children)
        return;
    ++readCount_;
    const std::vector<FileTreeItem> items = node.item.itemType == FileTreeItemType::directory && loader_
                                                ? loader_(node.item.treeSha, node.item.filePath)
                                                : std::vector<FileTreeItem>{};
    node.children = makeNodes(items, &node);
}

const RevisionFileTreeModel::Node* RevisionFileTreeModel::node(const QModelIndex& index) const {
    return index.isValid() ? static_cast<const Node*>(index.internalPointer()) : nullptr;
}

// Being const, this changes only the cached children, hence the cast. Items other than folders get
// a shared empty list, so that a reference can be returned without calling the loader.
const std::vector<std::unique_ptr<RevisionFileTreeModel::Node>>&
RevisionFileTreeModel::children(const QModelIndex& parent) const {
    static const std::vector<std::unique_ptr<Node>> none;
    if (!parent.isValid())
        return top_;
    auto* found = const_cast<Node*>(node(parent));
    if (found->item.itemType != FileTreeItemType::directory)
        return none;
    load(*found);
    return *found->children;
}

// Looks one level down only: reaching "src/main.cpp" takes a call for "src" and another with the
// index it returned. It may read the folder from the repository.
QModelIndex RevisionFileTreeModel::child(const QModelIndex& parent, const QString& name) const {
    const auto& level = children(parent);
    for (const auto& candidate : level)
        if (candidate->item.fileName == name)
            return index(candidate->row, 0, parent);
    return {};
}

QModelIndex RevisionFileTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    const auto& level = children(parent);
    if (row >= static_cast<int>(level.size()))
        return {};
    return createIndex(row, 0, level[static_cast<size_t>(row)].get());
}

// A top-level node has no parent node and gives an invalid index, which stands for the root.
QModelIndex RevisionFileTreeModel::parent(const QModelIndex& child) const {
    const Node* found = node(child);
    if (!found || !found->parent)
        return {};
    return createIndex(found->parent->row, 0, found->parent);
}

int RevisionFileTreeModel::rowCount(const QModelIndex& parent) const {
    // Children hang on the first column only, as Qt expects of tree models.
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(children(parent).size());
}

int RevisionFileTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

// Does not go through children, since drawing the expand arrows would then read every visible
// folder.
bool RevisionFileTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return !top_.empty();
    const Node* found = node(parent);
    if (found->item.itemType != FileTreeItemType::directory)
        return false;
    // An unread folder can be opened; a read one tells.
    return !found->children || !found->children->empty();
}

QVariant RevisionFileTreeModel::data(const QModelIndex& index, int role) const {
    const Node* found = node(index);
    if (!found)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return found->item.fileName;
    case Qt::DecorationRole:
        return found->icon;
    case Qt::ToolTipRole:
        return found->item.filePath;
    default:
        return {};
    }
}

Qt::ItemFlags RevisionFileTreeModel::flags(const QModelIndex& index) const {
    const Node* found = node(index);
    if (!found)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only files can be dragged out.
    if (found->item.itemType == FileTreeItemType::file)
        flags |= Qt::ItemIsDragEnabled;
    // Covers submodules as well as files, so views need not ask either for children.
    if (found->item.itemType != FileTreeItemType::directory)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QStringList RevisionFileTreeModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

// Only the first index is used, even if several are passed. A null result means that no drag
// starts; otherwise the caller takes over the returned object.
QMimeData* RevisionFileTreeModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty() || !dragData)
        return nullptr;
    const Node* found = node(indexes.front());
    if (!found || found->item.itemType != FileTreeItemType::file)
        return nullptr;
    return dragData(found->item);
}
