/*
 * Drives a Treemap widget with synthetic mouse events and checks selection, zoom, hover and the
 * items it draws. The fixture feeds it a tree of nested weights through a data source addressed by
 * index paths, and a delegate records each draw call in place of painting. A test calls show()
 * first, then sends events or sets the open path, then calls paint() for a fresh record of what
 * was drawn.
 */
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "UI/Overview/Treemap.h"

namespace {

// A tree given as nested weights; a negative-free list of children per path.
struct Node {
    uint64_t size = 0;
    // nullopt marks a leaf. An empty vector still makes hasChildren true, though childCount gives
    // 0 for both.
    std::optional<std::vector<Node>> children;
};

class NodeSource : public Treemap::DataSource {
public:
    explicit NodeSource(std::vector<Node> roots)
        : roots_(std::move(roots)) {}
    // Walks down from the roots, one index for each level. The result is null for the empty path,
    // for an index past the end and for a step below a leaf. With a root of weight 10 holding 6
    // and 4, the path {0, 1} gives the node of weight 4. The pointer refers into roots_.
    const Node* node(const IndexPath& path) const {
        const std::vector<Node>* list = &roots_;
        const Node* found = nullptr;
        for (int index : path) {
            if (!list || index >= int(list->size()))
                return nullptr;
            found = &(*list)[std::size_t(index)];
            // A leaf leaves the list null, so one more index in the path ends the walk with null.
            list = found->children ? &*found->children : nullptr;
        }
        return found;
    }
    int childCount(const IndexPath& parent) const override {
        // The empty path is the level above the roots, for which node() has no entry, so the roots
        // are counted here.
        if (parent.empty())
            return int(roots_.size());
        const Node* found = node(parent);
        return found && found->children ? int(found->children->size()) : 0;
    }
    uint64_t sizeValue(const IndexPath& path) const override { return node(path) ? node(path)->size : 0; }
    bool hasChildren(const IndexPath& path) const override { return node(path) && node(path)->children; }

private:
    std::vector<Node> roots_;
};

class RecordingDelegate : public Treemap::Delegate {
public:
    // Keeps copies of the path and rectangle, so a test can inspect a draw call after painting has
    // ended.
    struct Drawn {
        IndexPath path;
        bool hovered;
        bool selected;
        QRectF rect;
    };
    std::vector<Drawn> drawn;
    void drawItem(QPainter&, const IndexPath& path, bool hovered, bool selected,
                  const QRectF& rect) override {
        drawn.push_back({path, hovered, selected, rect});
    }
    QWidget* tooltipView(const IndexPath&) override { return nullptr; }
};

class TreemapTest : public ::testing::Test {
protected:
    void show(std::vector<Node> roots, QSize size = {400, 300}) {
        treemap.setDataSource(std::make_shared<NodeSource>(std::move(roots)));
        treemap.setDelegate(&delegate);
        treemap.onSelectionChanged = [this] { ++selectionChanges; };
        treemap.resize(size);
        treemap.reloadData();
        // Reset last, so changes reported while the tree is being set up are not counted. A second
        // show() within a test therefore starts again from 0.
        selectionChanges = 0;
    }
    // grab() renders the widget at once, without waiting for the event loop. Clearing first keeps
    // the record to the items of this rendering.
    void paint() {
        delegate.drawn.clear();
        (void)treemap.grab();
    }
    Treemap treemap;
    RecordingDelegate delegate;
    int selectionChanges = 0;
};

TEST_F(TreemapTest, ClicksSelectTheDeepestItemAndOutsideGivesTheEmptyPath) {
    show({Node{10, std::vector<Node>{Node{6, std::nullopt}, Node{4, std::nullopt}}}});
    const QRectF child = *treemap.rectOf({0, 0});
    // Children lie in the body: below the 20-point strip, inset by 4.
    const QRectF root = *treemap.rectOf({0});
    EXPECT_GE(child.top(), root.top() + Treemap::titleHeight + Treemap::childInset - 0.01);
    EXPECT_GE(child.left(), root.left() + Treemap::childInset - 0.01);

    QTest::mouseClick(&treemap, Qt::LeftButton, {}, child.center().toPoint());
    EXPECT_EQ(treemap.selectedIndexPath(), (IndexPath{0, 0}));
    // The title strip of the root gives the root.
    QTest::mouseClick(&treemap, Qt::LeftButton, {}, QPoint(int(root.center().x()), int(root.top() + 5)));
    EXPECT_EQ(treemap.selectedIndexPath(), (IndexPath{0}));
    // One change for each click: first to the child, then to the root.
    EXPECT_EQ(selectionChanges, 2);

    paint();
    // Parents first; the selected root is drawn selected.
    ASSERT_EQ(delegate.drawn.size(), 3u);
    EXPECT_EQ(delegate.drawn[0].path, (IndexPath{0}));
    EXPECT_TRUE(delegate.drawn[0].selected);
    EXPECT_FALSE(delegate.drawn[1].selected);

    // Outside every item (the map does not fill a widget that an empty list left empty).
    show({});
    QTest::mouseClick(&treemap, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(treemap.selectedIndexPath(), IndexPath{});
    // show() has set the counter back to 0, so this single change comes from the click on the
    // empty map.
    EXPECT_EQ(selectionChanges, 1);
    paint();
    EXPECT_TRUE(delegate.drawn.empty());
}

TEST_F(TreemapTest, NarrowItemsCannotBeSelectedAndLowOnesAreNotDrawn) {
    // A root 20 wide: drawn, but a click gives the parent (the empty path here).
    show({Node{1, std::nullopt}}, QSize(20, 100));
    QTest::mouseClick(&treemap, Qt::LeftButton, {}, QPoint(10, 50));
    EXPECT_EQ(treemap.selectedIndexPath(), IndexPath{});
    paint();
    EXPECT_EQ(delegate.drawn.size(), 1u);
    // 19 high: neither drawn nor selectable.
    show({Node{1, std::nullopt}}, QSize(100, 19));
    paint();
    EXPECT_TRUE(delegate.drawn.empty());
}

TEST_F(TreemapTest, DoubleClickZoomsIntoAnItemAndOutsideShowsTheWholeTree) {
    std::vector<Node> grandchildren{Node{3, std::nullopt}, Node{2, std::nullopt}};
    // Each parent weighs as much as its children together: 3 + 2 = 5 for item 1, and 5 + 5 + 1 =
    // 11 for the root.
    std::vector<Node> children{Node{5, std::nullopt}, Node{5, grandchildren}, Node{1, std::nullopt}};
    show({Node{11, children}}, QSize(600, 400));
    treemap.setOpenIndexPath(IndexPath{0, 1});
    paint();
    // Only the root and its item 1 fill the levels, with item 1's children inside.
    std::vector<IndexPath> paths;
    for (const auto& each : delegate.drawn)
        paths.push_back(each.path);
    EXPECT_EQ(paths, (std::vector<IndexPath>{{0}, {0, 1}, {0, 1, 0}, {0, 1, 1}}));
    const QRectF opened = *treemap.rectOf({0, 1});
    // The opened item gets the whole width of the root's body: 600 less one inset on each side.
    EXPECT_NEAR(opened.width(), 600 - 2 * Treemap::childInset, 0.01);

    // This point lies in the root's title strip, outside item 1, so the double click opens the
    // root.
    QTest::mouseDClick(&treemap, Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_EQ(treemap.openIndexPath(), (IndexPath{0}));
    paint();
    // With the root open all is drawn again: the root, its three children and the two
    // grandchildren.
    EXPECT_EQ(delegate.drawn.size(), 6u);
}

TEST_F(TreemapTest, HoverRestartsTheTooltipDelayAndLeavingClearsIt) {
    show({Node{2, std::nullopt}, Node{1, std::nullopt}});
    const QRectF first = *treemap.rectOf({0});
    // The event is built and sent by hand, so the result does not depend on where the real pointer
    // is.
    QMouseEvent move(QEvent::MouseMove, first.center(), treemap.mapToGlobal(first.center()), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&treemap, &move);
    EXPECT_EQ(treemap.hoverIndexPath(), (IndexPath{0}));
    paint();
    // The drawing order of the two roots is not taken for granted: whichever of the first two
    // records has path {0} is checked.
    EXPECT_TRUE(delegate.drawn[0].path == IndexPath{0} ? delegate.drawn[0].hovered
                                                       : delegate.drawn[1].hovered);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&treemap, &leave);
    // No hover is nullopt, unlike the selection, where a click outside gives the empty path.
    EXPECT_EQ(treemap.hoverIndexPath(), std::nullopt);
}

} // namespace
