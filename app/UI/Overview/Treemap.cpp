/*
 * Turns the data source's tree into nested rectangles and handles selection, zoom and hover on
 * them. Zooming, reloading and resizing merely set needRecalculateLayout_; ensureLayout() rebuilds
 * layout_ at the next paint or lookup. Painting, hitTest() and rectOf() walk that same layout_, so
 * they agree on where an item is. A mouse move sets the hover path, which schedules the tooltip
 * through showTooltip_. Setting a data source marks nothing as outdated, so reloadData() has to
 * follow it.
 */
#include "UI/Overview/Treemap.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "Extensions/Bt/TreemapLayout.h"

namespace {

// The rest of a path below its first index when it starts with index, else none.
std::optional<IndexPath> below(const std::optional<IndexPath>& path, int index) {
    // For index 2, the path {2, 5, 1} becomes {5, 1}; {2} alone names the item itself and leaves
    // nothing for its children.
    if (!path || path->size() < 2 || path->front() != index)
        return std::nullopt;
    return IndexPath(path->begin() + 1, path->end());
}

IndexPath appended(IndexPath path, int index) {
    path.push_back(index);
    return path;
}

} // namespace

Treemap::Treemap(QWidget* parent)
    : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // work.
    setMouseTracking(true);
    QPointer<Treemap> self(this);
    showTooltip_ = DelayedAction<IndexPath>::create(tooltipDelay, [self](const IndexPath& path) {
        if (self)
            self->showTooltipFor(path);
    });
}

Treemap::~Treemap() {
    showTooltip_->cancel();
    // The tooltip is a child of the window, not of this widget, so it would outlive the treemap if
    // it were not removed here.
    removeTooltip();
}

void Treemap::reloadData() {
    openIndexPath_.reset();
    setHoverIndexPath(std::nullopt);
    setSelectedIndexPath(std::nullopt);
    needRecalculateLayout_ = true;
    update();
}

void Treemap::setSelectedIndexPath(std::optional<IndexPath> path) {
    selectedIndexPath_ = std::move(path);
    // Runs after the new path is stored, so the callback can read it, and runs even when the path
    // is unchanged.
    if (onSelectionChanged)
        onSelectionChanged();
    update();
}

void Treemap::setOpenIndexPath(std::optional<IndexPath> path) {
    openIndexPath_ = std::move(path);
    needRecalculateLayout_ = true;
    update();
}

void Treemap::setHoverIndexPath(std::optional<IndexPath> path) {
    // While the tooltip of this item is up, it just follows the pointer. If it is not up yet, the
    // code below restarts the delay on every move, so the pointer has to rest.
    if (path == hoverIndexPath_ && tooltipView_) {
        placeTooltip();
        return;
    }
    // Compared before the move below empties path.
    const bool changed = path != hoverIndexPath_;
    hoverIndexPath_ = std::move(path);
    showTooltip_->cancel();
    removeTooltip();
    if (hoverIndexPath_)
        showTooltip_->schedule(*hoverIndexPath_);
    if (changed)
        update();
}

std::vector<Treemap::LayoutItem> Treemap::layoutLevel(const IndexPath& parent, std::optional<IndexPath> open,
                                                      const QRectF& rect) {
    std::vector<LayoutItem> result;
    if (!dataSource_)
        return result;
    std::vector<TreemapRect> placed;
    // While zoom indexes remain, the level holds just the opened item, over the whole rectangle,
    // and hands the rest of the path down. With {2, 5}, the root level shows item 2, its level
    // shows item 5, and all children of 5 are laid out. An index out of range leaves the level
    // empty.
    if (open && !open->empty()) {
        const int index = open->front();
        open = IndexPath(open->begin() + 1, open->end());
        if (index >= 0 && index < dataSource_->childCount(parent))
            placed.push_back({std::size_t(index), rect});
    } else {
        open.reset();
        std::vector<uint64_t> weights;
        const int count = dataSource_->childCount(parent);
        for (int i = 0; i < count; ++i)
            weights.push_back(dataSource_->sizeValue(appended(parent, i)));
        placed = treemapLayout(weights, rect);
    }
    for (const TreemapRect& each : placed) {
        LayoutItem item{int(each.index), each.rect, std::nullopt};
        const IndexPath path = appended(parent, item.index);
        // An item with children but none to place gets an empty list, while a leaf has no list at
        // all.
        if (dataSource_->hasChildren(path)) {
            // An item of 100 by 60 at the origin leaves a body of 100 by 40 from y 20, and its
            // children get 92 by 32 from (4, 24).
            const QRectF body(each.rect.x(), each.rect.y() + titleHeight, each.rect.width(),
                              std::max(0.0, each.rect.height() - titleHeight));
            item.children =
                layoutLevel(path, open, body.adjusted(childInset, childInset, -childInset, -childInset));
        }
        result.push_back(std::move(item));
    }
    return result;
}

void Treemap::ensureLayout() {
    if (!needRecalculateLayout_)
        return;
    layout_ = layoutLevel({}, openIndexPath_, QRectF(rect()));
    needRecalculateLayout_ = false;
}

IndexPath Treemap::hitTest(const QPointF& point) {
    ensureLayout();
    IndexPath path;
    const std::vector<LayoutItem>* items = &layout_;
    while (items) {
        const auto found = std::find_if(items->begin(), items->end(),
                                        [&](const LayoutItem& item) { return item.rect.contains(point); });
        // Stops at an item too small to hit and returns the path so far, which is its parent. A
        // point on a folder's title strip or inset lies in no child, so the folder itself is the
        // result.
        if (found == items->end() ||
            !(found->rect.width() > titleHeight && found->rect.height() >= titleHeight))
            break;
        path.push_back(found->index);
        items = found->children ? &*found->children : nullptr;
    }
    return path;
}

std::optional<QRectF> Treemap::rectOf(const IndexPath& path) {
    ensureLayout();
    const std::vector<LayoutItem>* items = &layout_;
    std::optional<QRectF> rect;
    // An empty path never enters the loop and gives none.
    for (int index : path) {
        if (!items)
            return std::nullopt;
        const auto found = std::find_if(items->begin(), items->end(),
                                        [&](const LayoutItem& item) { return item.index == index; });
        if (found == items->end())
            return std::nullopt;
        rect = found->rect;
        items = found->children ? &*found->children : nullptr;
    }
    return rect;
}

void Treemap::draw(QPainter& painter, const std::vector<LayoutItem>& items, const IndexPath& parent,
                   const std::optional<IndexPath>& hover, const std::optional<IndexPath>& selection) {
    for (const LayoutItem& item : items) {
        // Skips the item's whole subtree as well, as the children lie within its rectangle.
        if (std::min(item.rect.width(), item.rect.height()) < titleHeight)
            continue;
        // below() drops one index per level, so a path of length 1 means this very item: a hover
        // of {2, 5} does not mark item 2 but reaches its children as {5}.
        const bool hovered = hover && hover->size() == 1 && hover->front() == item.index;
        const bool selected = selection && selection->size() == 1 && selection->front() == item.index;
        const IndexPath path = appended(parent, item.index);
        painter.save();
        // The surrounding save() and restore() keep the delegate's pen, brush or clip from leaking
        // into the next item.
        delegate_->drawItem(painter, path, hovered, selected, item.rect);
        painter.restore();
        if (item.children)
            draw(painter, *item.children, path, below(hover, item.index), below(selection, item.index));
    }
}

void Treemap::paintEvent(QPaintEvent*) {
    ensureLayout();
    if (!dataSource_ || !delegate_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, layout_, {}, hoverIndexPath_, selectedIndexPath_);
}

void Treemap::resizeEvent(QResizeEvent* event) {
    needRecalculateLayout_ = true;
    QWidget::resizeEvent(event);
}

void Treemap::mousePressEvent(QMouseEvent* event) {
    // A click outside the items stores the empty path, not none, so readers of the selection meet
    // both.
    if (event->button() == Qt::LeftButton)
        setSelectedIndexPath(hitTest(event->position()));
}

void Treemap::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers a press before the double click, so the item has already been selected. An empty
    // path lays out the root list, as none does.
    if (event->button() == Qt::LeftButton)
        setOpenIndexPath(hitTest(event->position()));
}

void Treemap::mouseMoveEvent(QMouseEvent* event) {
    setHoverIndexPath(hitTest(event->position()));
}

void Treemap::leaveEvent(QEvent* event) {
    setHoverIndexPath(std::nullopt);
    QWidget::leaveEvent(event);
}

void Treemap::showTooltipFor(const IndexPath& path) {
    removeTooltip();
    if (!delegate_)
        return;
    QWidget* view = delegate_->tooltipView(path);
    if (!view)
        return;
    // Being a child of the window lets the tooltip extend past the treemap's edges. setParent()
    // hides a widget, so show() must come after it.
    view->setParent(window());
    view->adjustSize();
    view->show();
    view->raise();
    tooltipView_ = view;
    placeTooltip();
}

void Treemap::placeTooltip() {
    if (!tooltipView_)
        return;
    // The offset keeps the tooltip from lying under the pointer, where it would take the mouse
    // events from the treemap.
    const QPoint at = tooltipView_->parentWidget()->mapFromGlobal(QCursor::pos()) + QPoint(10, 10);
    tooltipView_->move(at);
}

void Treemap::removeTooltip() {
    if (tooltipView_)
        tooltipView_->deleteLater();
    // deleteLater() acts only once control returns to the event loop, so the pointer is cleared
    // now to make room for the next tooltip.
    tooltipView_ = nullptr;
}
