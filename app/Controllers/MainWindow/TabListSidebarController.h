#pragma once

// The tab list: a column at the left of a tab's page that lists the tabs of its window under a header row
// naming the window's workspace. Each row shows the tab's colour dot (filled while the working tree has
// changes), its title and, under the pointer, a close button. A click or Return selects the tab, a right
// click opens the tab's context menu, and dragging a row reorders the window's tabs. Every tab of a
// window has its own list, which the window manager makes for it; all show the same tabs. Main thread
// only.

#include <memory>
#include <optional>
#include <vector>

#include <QAbstractItemModel>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Controllers/MainWindow/TabListSidebar.h"
#include "Controls/InputEventHandlerOutlineView.h"

class ColorLabelView;
class QLabel;
class QToolButton;
class TarnWindowController;

struct TabListNode {
    enum class Kind { workspace, tab };

    // Never reused within a list: the list's model indexes name nodes by it, so an index that outlived
    // a rebuild of the tree finds no node instead of a freed one.
    quintptr id = 0;
    Kind kind = Kind::tab;
    // The header's title (workspace nodes).
    QString name;
    // The tab (tab nodes); none once the tab is gone.
    QPointer<TarnWindowController> controller;
    std::vector<std::shared_ptr<TabListNode>> children;
    TabListNode* parent = nullptr;
};

class TabListOutlineView : public InputEventHandlerOutlineView {
public:
    explicit TabListOutlineView(QWidget* parent = nullptr);

    std::function<void(int row)> onHoverRowChanged;
    // True while a drag of a row runs; the press that began it is no click.
    bool isDragging() const { return isDragging_; }

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool isDragging_ = false;
};

class TabListCellView : public QWidget {
public:
    explicit TabListCellView(QWidget* parent = nullptr);

    ColorLabelView* colorLabel() const { return colorLabel_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QToolButton* closeButton() const { return closeButton_; }
    bool hovered() const { return hovered_; }
    void setHovered(bool hovered);
    std::function<void()> onClose;
    // The pointer came onto the row: the cell, not the list, gets the moves over it.
    std::function<void()> onEnter;

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    ColorLabelView* colorLabel_;
    QLabel* titleLabel_;
    QToolButton* closeButton_;
    bool hovered_ = false;
};

class TabListSidebarController : public QAbstractItemModel, public TabListSidebar {
public:
    static constexpr const char* dragType = "com.tarn.tabListRow";

    // The list of owner's window.
    explicit TabListSidebarController(TarnWindowController& owner);
    ~TabListSidebarController() override;

    QWidget* view() override;
    TabListOutlineView* outlineView() const { return outlineView_; }
    const std::vector<std::shared_ptr<TabListNode>>& rootNodes() const { return rootNodes_; }
    int hoveredRow() const { return hoveredRow_; }

    void reloadTabList();
    void reloadOutline(TarnWindowController* selecting);
    // The tab node of controller, or null.
    TabListNode* node(const TarnWindowController* controller) const;
    // The node shown in a row of the list (the header is row 0), or null.
    TabListNode* nodeAtRow(int row) const;
    int rowOf(const TabListNode* node) const;
    // The cell of a tab row; null for the header, a gone tab, or a row without one.
    TabListCellView* cellView(int row) const;
    void setHoveredRow(int row);
    // The row under the pointer, where it stands now: after a reload nothing moved it onto its row.
    void updateHoverFromMouse();
    void activateRow(int row);
    void updateTabColor(TarnWindowController& controller);
    // The menu of a row's tab; none for the header and the repository manager.
    QMenu* contextMenu(int row);

    // Dragging: a drop is allowed only from this list; on a tab it goes before that tab.
    bool validateDrop(bool fromThisList, const TabListNode* proposed, int childIndex) const;
    bool acceptDrop(const QMimeData& data, TabListNode* proposed, int childIndex);
    bool moveRow(int sourceRow, int childIndex);

    struct TabColorState {
        std::optional<QColor> color;
        bool isDirty = false;
    };
    static TabColorState tabColor(const TarnWindowController& controller);
    static QString repositoryToolTip(const TarnWindowController& controller);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    TabListNode* nodeOf(const QModelIndex& index) const;
    TabListNode* nodeWithId(quintptr id) const;
    std::shared_ptr<TabListNode> makeNode(TabListNode::Kind kind);
    void makeCells();
    void moveTab(TarnWindowController& tab, int destination, TarnWindowController* selecting);

    TarnWindowController* owner_;
    QPointer<QWidget> view_;
    QPointer<TabListOutlineView> outlineView_;
    std::vector<std::shared_ptr<TabListNode>> rootNodes_;
    int hoveredRow_ = -1;
    quintptr lastNodeId_ = 0;
};
