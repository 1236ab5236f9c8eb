#include "Controllers/MainWindow/TabListSidebarController.h"

#include <charconv>

#include <QCursor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Shared/TabColorPaletteView.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controls/ColorLabelView.h"
#include "Models/GitModule.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace {

// The row height of every row.
constexpr int rowHeight = 24;

std::optional<int> parseDecimal(const QByteArray& text) {
    const char* begin = text.constData();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    int value = 0;
    const auto [last, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || last != end || begin == end)
        return std::nullopt;
    return value;
}

class TabListHeaderCellView : public QWidget {
public:
    explicit TabListHeaderCellView(const QString& title) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 0, 6, 0);
        titleLabel = new QLabel(title, this);
        QFont font = titleLabel->font();
        font.setPointSizeF(12);
        font.setWeight(QFont::Medium);
        titleLabel->setFont(font);
        layout->addWidget(titleLabel, 1, Qt::AlignVCenter);
    }
    QLabel* titleLabel;
};

} // namespace

TabListOutlineView::TabListOutlineView(QWidget* parent)
    : InputEventHandlerOutlineView(parent) {
    setMouseTracking(true);
}

void TabListOutlineView::mouseMoveEvent(QMouseEvent* event) {
    InputEventHandlerOutlineView::mouseMoveEvent(event);
    if (onHoverRowChanged)
        onHoverRowChanged(rowAt(event->position().toPoint()));
}

void TabListOutlineView::leaveEvent(QEvent* event) {
    InputEventHandlerOutlineView::leaveEvent(event);
    if (onHoverRowChanged)
        onHoverRowChanged(-1);
}

// Drags of another window's list are refused here.
void TabListOutlineView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    InputEventHandlerOutlineView::dragEnterEvent(event);
}

void TabListOutlineView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    InputEventHandlerOutlineView::dragMoveEvent(event);
}

void TabListOutlineView::startDrag(Qt::DropActions supportedActions) {
    isDragging_ = true;
    InputEventHandlerOutlineView::startDrag(supportedActions);
    isDragging_ = false;
}

void TabListOutlineView::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    InputEventHandlerOutlineView::dropEvent(event);
}

TabListCellView::TabListCellView(QWidget* parent)
    : QWidget(parent)
    , colorLabel_(new ColorLabelView(this))
    , titleLabel_(new QLabel(this))
    , closeButton_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(6);
    colorLabel_->setFixedSize(9, 9);
    layout->addWidget(colorLabel_, 0, Qt::AlignVCenter);
    QFont font = titleLabel_->font();
    font.setPointSizeF(13);
    titleLabel_->setFont(font);
    titleLabel_->setTextInteractionFlags(Qt::NoTextInteraction);
    titleLabel_->setMinimumWidth(0);
    titleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(titleLabel_, 1, Qt::AlignVCenter);
    closeButton_->setAutoRaise(true);
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    closeButton_->setIconSize(QSize(10, 10));
    closeButton_->setFixedSize(0, 18);
    closeButton_->hide();
    layout->addWidget(closeButton_, 0, Qt::AlignVCenter);
    QObject::connect(closeButton_, &QToolButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
}

void TabListCellView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (onEnter)
        onEnter();
}

void TabListCellView::setHovered(bool hovered) {
    hovered_ = hovered;
    closeButton_->setVisible(hovered);
    closeButton_->setFixedWidth(hovered ? 18 : 0);
}

TabListSidebarController::TabListSidebarController(TarnWindowController& owner)
    : owner_(&owner) {
    if (WindowManagerInterface* manager = owner.windowManager()) {
        manager->setTabListObserver(this, [this](TarnWindowController* window) {
            if (!window || window == owner_)
                reloadTabList();
        });
        manager->setTabDotObserver(this, [this](TarnWindowController& window) { updateTabColor(window); });
    }
}

TabListSidebarController::~TabListSidebarController() {
    if (WindowManagerInterface* manager = owner_->windowManager()) {
        manager->removeTabListObserver(this);
        manager->removeTabDotObserver(this);
    }
    delete view_.data();
}

QWidget* TabListSidebarController::view() {
    if (view_)
        return view_;
    view_ = new QWidget();
    auto* layout = new QVBoxLayout(view_);
    layout->setContentsMargins(0, 0, 0, 0);
    outlineView_ = new TabListOutlineView(view_);
    outlineView_->setAccessibleName(QStringLiteral("Tabs"));
    outlineView_->setHeaderHidden(true);
    outlineView_->setRootIsDecorated(false);
    outlineView_->setIndentation(6);
    outlineView_->setFrameShape(QFrame::NoFrame);
    outlineView_->setSelectionMode(QAbstractItemView::SingleSelection);
    outlineView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outlineView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outlineView_->setItemsExpandable(false);
    outlineView_->setUniformRowHeights(true);
    outlineView_->setDragEnabled(true);
    outlineView_->setAcceptDrops(true);
    outlineView_->setDropIndicatorShown(true);
    outlineView_->setDragDropMode(QAbstractItemView::InternalMove);
    outlineView_->setDefaultDropAction(Qt::MoveAction);
    outlineView_->setModel(this);
    outlineView_->onMouseDown = [this](int row, const QMouseEvent&) {
        // A press that became a drag selects nothing: its row may hold another tab after the drop.
        if (!outlineView_->isDragging())
            activateRow(row);
    };
    outlineView_->onKeyDown = [this](QKeyEvent& event) {
        if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
            return false;
        const QList<int> rows = outlineView_->selectedRowIndexes();
        activateRow(rows.isEmpty() ? -1 : rows.front());
        return true;
    };
    outlineView_->onHoverRowChanged = [this](int row) { setHoveredRow(row); };
    outlineView_->onContextMenu = [this](const QList<int>&, const QPoint& globalPosition) {
        if (QMenu* menu = contextMenu(outlineView_->clickedRow())) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(globalPosition);
        }
    };
    layout->addWidget(outlineView_);
    reloadTabList();
    return view_;
}

void TabListSidebarController::reloadTabList() {
    WindowManagerInterface* manager = owner_->windowManager();
    if (!manager || !view_)
        return;
    const WindowManagerInterface::VisibleTabs tabs = manager->visibleTabControllers(*owner_);
    TarnWindowController* selected = tabs.selectedIndex && *tabs.selectedIndex < tabs.controllers.size()
                                         ? tabs.controllers[*tabs.selectedIndex]
                                         : nullptr;
    beginResetModel();
    rootNodes_.clear();
    if (!tabs.controllers.empty()) {
        std::shared_ptr<TabListNode> header = makeNode(TabListNode::Kind::workspace);
        if (const std::optional<Workspace> workspace = manager->workspace(owner_)) {
            if (workspace->name) {
                const qsizetype slash = workspace->name->lastIndexOf(QLatin1Char('/'));
                header->name = slash < 0 ? *workspace->name : workspace->name->mid(slash + 1);
            } else {
                header->name = QStringLiteral("Untitled");
            }
        }
        for (TarnWindowController* controller : tabs.controllers) {
            std::shared_ptr<TabListNode> node = makeNode(TabListNode::Kind::tab);
            node->controller = controller;
            node->parent = header.get();
            header->children.push_back(std::move(node));
        }
        rootNodes_.push_back(std::move(header));
    }
    endResetModel();
    reloadOutline(selected);
}

void TabListSidebarController::reloadOutline(TarnWindowController* selecting) {
    if (!outlineView_)
        return;
    hoveredRow_ = -1;
    beginResetModel();
    endResetModel();
    outlineView_->expandAll();
    makeCells();
    updateHoverFromMouse();
    if (selecting) {
        if (const TabListNode* found = node(selecting)) {
            const int row = rowOf(found);
            outlineView_->setCurrentIndex(index(row - 1, 0, index(0, 0)));
        }
    }
}

void TabListSidebarController::makeCells() {
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex header = index(row, 0);
        outlineView_->setIndexWidget(header, new TabListHeaderCellView(rootNodes_[size_t(row)]->name));
        for (int child = 0; child < rowCount(header); ++child) {
            const QModelIndex tabIndex = index(child, 0, header);
            TabListNode* tab = nodeOf(tabIndex);
            TarnWindowController* controller = tab ? tab->controller.data() : nullptr;
            if (!controller)
                continue;
            auto* cell = new TabListCellView();
            cell->titleLabel()->setText(controller->title());
            const TabColorState state = tabColor(*controller);
            cell->colorLabel()->setColor(state.color);
            cell->colorLabel()->setDirty(state.isDirty);
            cell->setToolTip(repositoryToolTip(*controller));
            QPointer<TarnWindowController> guarded(controller);
            cell->onClose = [guarded] {
                if (guarded)
                    guarded->closeTabFromContextMenu();
            };
            cell->onEnter = [this, tab] { setHoveredRow(rowOf(tab)); };
            outlineView_->setIndexWidget(tabIndex, cell);
        }
    }
}

TabListNode* TabListSidebarController::node(const TarnWindowController* controller) const {
    for (const auto& root : rootNodes_) {
        for (const auto& child : root->children) {
            if (child->controller && child->controller.data() == controller)
                return child.get();
        }
    }
    return nullptr;
}

TabListNode* TabListSidebarController::nodeAtRow(int row) const {
    if (row < 0 || rootNodes_.empty())
        return nullptr;
    if (row == 0)
        return rootNodes_.front().get();
    const auto& children = rootNodes_.front()->children;
    return size_t(row - 1) < children.size() ? children[size_t(row - 1)].get() : nullptr;
}

int TabListSidebarController::rowOf(const TabListNode* node) const {
    if (!node || rootNodes_.empty())
        return -1;
    if (node == rootNodes_.front().get())
        return 0;
    const auto& children = rootNodes_.front()->children;
    for (size_t index = 0; index < children.size(); ++index) {
        if (children[index].get() == node)
            return int(index) + 1;
    }
    return -1;
}

TabListCellView* TabListSidebarController::cellView(int row) const {
    if (!outlineView_ || row < 1 || rootNodes_.empty())
        return nullptr;
    return dynamic_cast<TabListCellView*>(outlineView_->indexWidget(index(row - 1, 0, index(0, 0))));
}

void TabListSidebarController::setHoveredRow(int row) {
    if (row == hoveredRow_)
        return;
    if (TabListCellView* previous = cellView(hoveredRow_))
        previous->setHovered(false);
    hoveredRow_ = row;
    if (TabListCellView* cell = cellView(row))
        cell->setHovered(true);
}

void TabListSidebarController::updateHoverFromMouse() {
    if (!outlineView_ || !outlineView_->isVisible())
        return;
    QWidget* viewport = outlineView_->viewport();
    const QPoint position = viewport->mapFromGlobal(QCursor::pos());
    setHoveredRow(viewport->rect().contains(position) ? outlineView_->rowAt(position) : -1);
}

void TabListSidebarController::activateRow(int row) {
    TabListNode* found = nodeAtRow(row);
    if (!found || found->kind != TabListNode::Kind::tab || !found->controller)
        return;
    if (WindowManagerInterface* manager = owner_->windowManager())
        manager->host().setSelectedWindow(*found->controller);
}

QMenu* TabListSidebarController::contextMenu(int row) {
    TabListNode* found = nodeAtRow(row);
    if (!found || found->kind != TabListNode::Kind::tab || !found->controller)
        return nullptr;
    return found->controller->tabContextMenu(outlineView_);
}

void TabListSidebarController::updateTabColor(TarnWindowController& controller) {
    TabListCellView* cell = cellView(rowOf(node(&controller)));
    if (!cell)
        return;
    const TabColorState state = tabColor(controller);
    cell->colorLabel()->setColor(state.color);
    cell->colorLabel()->setDirty(state.isDirty);
}

TabListSidebarController::TabColorState
TabListSidebarController::tabColor(const TarnWindowController& controller) {
    if (!controller.gitModule())
        return {};
    const bool dirty = controller.isWorkingDirectoryDirty() &&
                       !UserDefaults::standard().value(Settings::disableAutomaticStatusUpdate);
    return TabColorState{tabColorDrawingColor(tabColorOfFolder(controller.gitModule()->path())), dirty};
}

QString TabListSidebarController::repositoryToolTip(const TarnWindowController& controller) {
    if (!controller.gitModule())
        return QString();
    const QString path = controller.gitModule()->path();
    return QFileInfo(path).fileName() + QLatin1Char('\n') + path;
}

bool TabListSidebarController::validateDrop(bool fromThisList, const TabListNode* proposed,
                                            int childIndex) const {
    if (!fromThisList || !proposed)
        return false;
    if (proposed->kind == TabListNode::Kind::workspace)
        return childIndex != -1;
    return true;
}

bool TabListSidebarController::acceptDrop(const QMimeData& data, TabListNode* proposed, int childIndex) {
    if (!proposed)
        return false;
    // A drop on a tab goes before it.
    if (proposed->kind == TabListNode::Kind::tab) {
        if (!proposed->parent)
            return false;
        childIndex = rowOf(proposed) - 1;
    }
    if (childIndex == -1)
        return false;
    const std::optional<int> sourceRow = parseDecimal(data.data(QString::fromLatin1(dragType)));
    if (!sourceRow)
        return false;
    return moveRow(*sourceRow, childIndex);
}

bool TabListSidebarController::moveRow(int sourceRow, int childIndex) {
    TabListNode* moved = nodeAtRow(sourceRow);
    if (!moved || !moved->parent)
        return false;
    auto& siblings = moved->parent->children;
    const auto position = std::find_if(siblings.begin(), siblings.end(),
                                       [moved](const auto& child) { return child.get() == moved; });
    if (position == siblings.end())
        return false;
    const int from = int(position - siblings.begin());
    WindowManagerInterface* manager = owner_->windowManager();
    if (moved->kind != TabListNode::Kind::tab || !moved->controller || !manager ||
        !manager->host().tabGroup(*moved->controller) || !manager->host().tabGroup(*owner_))
        return false;
    const int destination = from < childIndex ? childIndex - 1 : childIndex;
    if (destination == from)
        return false;
    TarnWindowController* selected = manager->host().selectedWindow(*owner_);
    std::shared_ptr<TabListNode> keep = *position;
    siblings.erase(position);
    siblings.insert(siblings.begin() + std::min<size_t>(size_t(destination), siblings.size()), keep);
    reloadOutline(selected);
    QPointer<TarnWindowController> tab(keep->controller);
    QPointer<TarnWindowController> selecting(selected);
    QTimer::singleShot(0, view_.data(), [this, tab, selecting, destination] {
        if (tab)
            moveTab(*tab, destination, selecting);
    });
    return true;
}

void TabListSidebarController::moveTab(TarnWindowController& tab, int destination,
                                       TarnWindowController* selecting) {
    WindowManagerInterface* manager = owner_->windowManager();
    if (!manager)
        return;
    manager->host().moveTabInWindow(tab, destination);
    if (selecting)
        manager->host().setSelectedWindow(*selecting);
    manager->setNeedsTabListReload();
}

std::shared_ptr<TabListNode> TabListSidebarController::makeNode(TabListNode::Kind kind) {
    auto node = std::make_shared<TabListNode>();
    node->id = ++lastNodeId_;
    node->kind = kind;
    return node;
}

TabListNode* TabListSidebarController::nodeWithId(quintptr id) const {
    for (const auto& root : rootNodes_) {
        if (root->id == id)
            return root.get();
        for (const auto& child : root->children) {
            if (child->id == id)
                return child.get();
        }
    }
    return nullptr;
}

TabListNode* TabListSidebarController::nodeOf(const QModelIndex& index) const {
    return index.isValid() && index.model() == this ? nodeWithId(index.internalId()) : nullptr;
}

QModelIndex TabListSidebarController::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return size_t(row) < rootNodes_.size() ? createIndex(row, 0, rootNodes_[size_t(row)]->id)
                                               : QModelIndex();
    TabListNode* node = nodeOf(parent);
    if (!node || size_t(row) >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[size_t(row)]->id);
}

QModelIndex TabListSidebarController::parent(const QModelIndex& child) const {
    TabListNode* node = nodeOf(child);
    if (!node || !node->parent)
        return {};
    for (size_t row = 0; row < rootNodes_.size(); ++row) {
        if (rootNodes_[row].get() == node->parent)
            return createIndex(int(row), 0, node->parent->id);
    }
    return {};
}

int TabListSidebarController::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(rootNodes_.size());
    TabListNode* node = nodeOf(parent);
    return node ? int(node->children.size()) : 0;
}

int TabListSidebarController::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TabListSidebarController::data(const QModelIndex& index, int role) const {
    if (role == Qt::SizeHintRole)
        return QSize(60, rowHeight);
    return {};
}

Qt::ItemFlags TabListSidebarController::flags(const QModelIndex& index) const {
    TabListNode* node = nodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    if (node->kind == TabListNode::Kind::workspace)
        return Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled |
           (node->controller ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

QStringList TabListSidebarController::mimeTypes() const {
    return {QString::fromLatin1(dragType)};
}

QMimeData* TabListSidebarController::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty())
        return nullptr;
    TabListNode* node = nodeOf(indexes.front());
    if (!node || node->kind != TabListNode::Kind::tab || !node->controller)
        return nullptr;
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(dragType), QByteArray::number(rowOf(node)));
    return data;
}

bool TabListSidebarController::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                               const QModelIndex& parent) const {
    return data && data->hasFormat(QString::fromLatin1(dragType)) && validateDrop(true, nodeOf(parent), row);
}

bool TabListSidebarController::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                            const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    acceptDrop(*data, nodeOf(parent), row);
    // The list rebuilt itself; the view must not remove the dragged row as a move would.
    return false;
}
