#pragma once

// The one painter of every row of the sidebar's reference outline: group rows as headers, other rows with
// icon, title and ahead/behind badge, and reference and folder rows with the pin, filter and hide buttons
// at the right edge. The buttons are drawn, not widgets (a sidebar can hold thousands of tags): the
// delegate watches the outline's viewport for the pointer and hit-tests the buttons itself. They show
// while the pointer is over the row; the filter and hide buttons stay while switched on, and a switched-on
// filter keeps the slot of the hide button. Main thread only.

#include <functional>
#include <optional>

#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QStyledItemDelegate>

#include "UI/Sidebar/SidebarCellState.h"

class QAbstractItemView;
class SidebarItem;

enum class SidebarButton { pin, filter, hide };

// Where a row's buttons are; a button that is not shown has no rectangle.
struct SidebarButtonRects {
    std::optional<QRect> pin;
    std::optional<QRect> filter;
    std::optional<QRect> hide;
    // The left edge of the leftmost button slot (shown or reserved); the badge and title end before it.
    int leading = 0;
};

class SidebarDelegate : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kButtonWidth = 16;

    explicit SidebarDelegate(QObject* parent = nullptr);

    // Watches view's viewport for the pointer and the clicks on buttons.
    void attach(QAbstractItemView* view);

    // The cell state of a row; set by the sidebar.
    std::function<SidebarCellState(const SidebarItem& item)> cellState;
    // A click on a button; on is the button's state after the click, commandHeld whether the
    // Control key (the platform's command modifier) was held.
    std::function<void(SidebarButton button, const SidebarCellState& state, bool on, bool commandHeld)>
        onButtonClicked;

    // The row under the pointer, invalid when none.
    const QPersistentModelIndex& hoveredIndex() const { return hoveredIndex_; }

    // The buttons of a row at rowRect (the row's whole width).
    static SidebarButtonRects buttonRects(const QRect& rowRect, const SidebarCellState& state, bool hovered);
    // The button of that row at point, if any.
    static std::optional<SidebarButton> buttonAt(const QRect& rowRect, const SidebarCellState& state,
                                                 bool hovered, const QPoint& point);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SidebarCellState stateOf(const QModelIndex& index) const;
    // The row's rectangle across the whole viewport width.
    QRect rowRect(const QModelIndex& index) const;
    void setHoveredIndex(const QModelIndex& index);
    // Looks up the row under the pointer again, once the view has laid out its rows anew.
    void scheduleHoverCheck();
    void checkHover();
    void paintButton(QPainter* painter, SidebarButton button, const QRect& rect, bool on, bool selected,
                     const QPalette& palette) const;

    QPointer<QAbstractItemView> view_;
    // The view's viewport, whose events are watched; kept apart because the view is no longer whole
    // while its children go away.
    QPointer<QWidget> viewport_;
    QPersistentModelIndex hoveredIndex_;
    // Where the pointer was last seen over the viewport (its coordinates); none once it left.
    std::optional<QPoint> pointer_;
    bool hoverCheckScheduled_ = false;
    QPersistentModelIndex pressedIndex_;
    std::optional<SidebarButton> pressedButton_;
};
