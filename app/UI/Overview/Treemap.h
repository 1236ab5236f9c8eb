#pragma once

// A tree of weighted items shown as nested rectangles: every item has a 20-point title strip on top and
// lays out its children in the rest, inset by 4 points. A click selects the item under the pointer, a
// double click zooms into it (only that item and its path are then laid out), and an item on which the
// pointer rests for half a second shows the delegate's tooltip. Items are addressed by index paths (the
// first index from the root list). The tree comes from a data source, the look of every rectangle and
// the tooltips from a delegate; the rectangles from the library's layout. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include "Models/Overview/CommitsCountDataSource.h"
#include "Utils/DelayedAction.h"

class Treemap : public QWidget {
public:
    class DataSource {
    public:
        virtual ~DataSource() = default;
        // The number of items below parent (the empty path: the root list).
        virtual int childCount(const IndexPath& parent) const = 0;
        virtual uint64_t sizeValue(const IndexPath& path) const = 0;
        // Whether the item lays out children (a folder, also an empty one).
        virtual bool hasChildren(const IndexPath& path) const = 0;
    };
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void drawItem(QPainter& painter, const IndexPath& path, bool hovered, bool selected,
                              const QRectF& rect) = 0;
        // A new tooltip for the item, or null.
        virtual QWidget* tooltipView(const IndexPath& path) = 0;
    };

    static constexpr double titleHeight = 20;
    static constexpr double childInset = 4;
    static constexpr double tooltipDelay = 0.5;

    explicit Treemap(QWidget* parent = nullptr);
    ~Treemap() override;

    void setDataSource(std::shared_ptr<DataSource> dataSource) { dataSource_ = std::move(dataSource); }
    const std::shared_ptr<DataSource>& dataSource() const { return dataSource_; }
    void setDelegate(Delegate* delegate) { delegate_ = delegate; }
    std::function<void()> onSelectionChanged;

    // Clears the zoom, the hover and the selection (which runs the callback) and lays out anew.
    void reloadData();
    const std::optional<IndexPath>& selectedIndexPath() const { return selectedIndexPath_; }
    void setSelectedIndexPath(std::optional<IndexPath> path);
    const std::optional<IndexPath>& openIndexPath() const { return openIndexPath_; }
    void setOpenIndexPath(std::optional<IndexPath> path);
    const std::optional<IndexPath>& hoverIndexPath() const { return hoverIndexPath_; }
    void setHoverIndexPath(std::optional<IndexPath> path);

    // The path of the item at a point: the deepest item at least 21 wide and 20 high; the empty path
    // outside every item.
    IndexPath hitTest(const QPointF& point);
    // The rectangle of the item at a path in the current layout; none when it is not laid out.
    std::optional<QRectF> rectOf(const IndexPath& path);
    QWidget* tooltipView() const { return tooltipView_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct LayoutItem {
        int index = 0;
        QRectF rect;
        std::optional<std::vector<LayoutItem>> children;
    };
    std::vector<LayoutItem> layoutLevel(const IndexPath& parent, std::optional<IndexPath> open,
                                        const QRectF& rect);
    void ensureLayout();
    void draw(QPainter& painter, const std::vector<LayoutItem>& items, const IndexPath& parent,
              const std::optional<IndexPath>& hover, const std::optional<IndexPath>& selection);
    void showTooltipFor(const IndexPath& path);
    void placeTooltip();
    void removeTooltip();

    std::shared_ptr<DataSource> dataSource_;
    Delegate* delegate_ = nullptr;
    std::optional<IndexPath> selectedIndexPath_;
    std::optional<IndexPath> hoverIndexPath_;
    std::optional<IndexPath> openIndexPath_;
    std::vector<LayoutItem> layout_;
    bool needRecalculateLayout_ = true;
    QPointer<QWidget> tooltipView_;
    std::shared_ptr<DelayedAction<IndexPath>> showTooltip_;
};
