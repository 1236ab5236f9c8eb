/*
 * Checks how the graph column of the commit list is painted, laid out, hit-tested and driven by
 * the pointer. The tests build real git repositories, open them and pass them to decorate(), which
 * returns a data source whose rows go to GraphColumnView's static functions. Painting is judged by
 * sampling single pixels of an enlarged image at points taken from the view's own column geometry.
 * The pointer test replays moves and clicks and compares the recorded callbacks. The last fixture
 * builds a history with many lanes to check the width limits.
 */
#include <map>
#include <set>

#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "CommitListFixture.h"
#include "ManyLanesHistory.h"
#include "Models/Reference.h"
#include "Screenshot.h"
#include "Services/DesignConsts.h"
#include "Services/Theme.h"
#include "UI/RevisionList/GraphColumnPointer.h"
#include "UI/RevisionList/GraphColumnView.h"
#include "UI/RevisionList/RevisionsDataSource.h"

namespace {

using tarn::test::CommitListFixture;
using tarn::test::waitUntil;

constexpr int rowHeight = 22;
constexpr int cellWidth = 320;
// Rows are painted four times enlarged, so that a pixel on a stroke's centre is fully covered.
constexpr int scale = 4;

// Fixed colours keep the expected pixels independent of the desktop's theme. Expected theme
// colours must be resolved against this same palette.
QPalette lightPalette() {
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(10, 100, 230));
    return palette;
}

// The defaults are compact labels, no search and no hover on the merge point. Painting, placement
// and hit testing should get equal options, or the rectangles will not fit the image.
GraphColumnView::Options options(bool compact = true, std::optional<QString> search = std::nullopt,
                                 bool overMergePoint = false) {
    GraphColumnView::Options result;
    result.compactBranchLabels = compact;
    result.searchString = std::move(search);
    result.isGraphPointMouseOver = overMergePoint;
    result.palette = lightPalette();
    return result;
}

// The cell starts at the origin, so positions from the layout functions can be used directly as
// sample points in the image.
const QRect cell(0, 0, cellWidth, rowHeight);

// The whole cell, or with graphOnly the lanes and the dot alone.
QImage paintRow(const DecoratedRevision& row, const GraphColumnView::Options& options,
                bool graphOnly = false) {
    // With the scale of 4 the image is 1280 by 88 pixels, while the painter below still works in
    // cell units of 320 by 22.
    QImage image(cellWidth * scale, rowHeight * scale, QImage::Format_ARGB32_Premultiplied);
    // Whatever is not painted stays white, and the tests read white as background.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    if (graphOnly)
        GraphColumnView::paint(painter, cell, row, false, options);
    else
        GraphColumnView::paintCell(painter, cell, row, false, options);
    return image;
}

// Takes cell units and cuts down to an image pixel: y = 21.5 becomes pixel row 86 of 88. Points
// must lie inside the cell.
QColor pixel(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
}

// Line ids go round the 13 graph colours, so ids 1 and 14 share one.
QColor laneColor(uint8_t id) {
    return Consts::Design::graphColors()[id % 13];
}

::testing::AssertionResult sameColor(const QColor& actual, const QColor& expected) {
    // Adds up the differences of the three channels and allows 6 in all for smoothing and
    // rounding. Against white, (250, 255, 255) differs by 5 and passes, while (248, 255, 255)
    // differs by 7 and fails.
    const int distance = std::abs(actual.red() - expected.red()) +
                         std::abs(actual.green() - expected.green()) +
                         std::abs(actual.blue() - expected.blue());
    if (distance <= 6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.name().toStdString() << " is not " << expected.name().toStdString();
}

// The graph columns of every row, stacked, as a person would see them.
class GraphColumnPreview : public QWidget {
public:
    explicit GraphColumnPreview(const RevisionsDataSource& source)
        : source_(source) {
        // The height comes from the rows decorated so far, so the source has to be decorated
        // before the preview is made.
        resize(cellWidth, rowHeight * static_cast<int>(source.decoratedCount()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        for (int64_t row = 0; row < source_.decoratedCount(); ++row)
            GraphColumnView::paintCell(painter,
                                       QRect(0, static_cast<int>(row) * rowHeight, cellWidth, rowHeight),
                                       source_.decoratedRevision(row), false, options());
    }

private:
    // Held by reference, so the source must outlive the widget.
    const RevisionsDataSource& source_;
};

class GraphColumnViewTest : public CommitListFixture {
protected:
    // Every row decorated; with a queue, the headers loaded as well.
    std::shared_ptr<RevisionsDataSource>
    decorate(const Opened& opened,
             std::shared_ptr<const CollapseState> collapseState = CollapseState::empty(),
             std::shared_ptr<JobQueue> queue = nullptr) {
        // The contents go in first, then the rows are decorated, because decorateRows works on
        // what reload() has set. Tests read rows through decoratedRevision only after this.
        auto source = RevisionsDataSource::create();
        RevisionsDataSource::Contents contents;
        contents.revisionStorage = opened.page;
        contents.references = opened.references();
        contents.stashes = opened.stashes;
        contents.collapseState = std::move(collapseState);
        contents.commitStore = opened.store;
        // Without a queue the source gets neither module nor queue. That is enough for tests that
        // look only at lanes and labels.
        if (queue) {
            contents.gitModule = opened.module;
            contents.jobQueue = queue;
        }
        source->reload(contents);
        source->decorateRows(0, source->rowCount());
        if (queue) {
            source->ensureRevisionLoaded(0);
            // Headers arrive in the background. Returning before the requests are done would let a
            // test read rows whose headers are not there yet.
            EXPECT_TRUE(waitUntil([&] { return source->activeRevisionHeaderPageRequests().empty(); }));
        }
        return source;
    }

    // main tracks origin/main, which points at revision.
    void trackOrigin(const std::string& repo, const std::string& revision) {
        // The remote-tracking reference is written directly, so nothing has to be fetched and the
        // remote's directory need not exist. The refspec maps the remote's refs/heads/main to
        // refs/remotes/origin/main, and with the two branch.main settings git takes that as the
        // upstream of main.
        git(repo, {"update-ref", "refs/remotes/origin/main", revision});
        git(repo, {"config", "remote.origin.url", root() + "/nowhere"});
        git(repo, {"config", "remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"});
        git(repo, {"config", "branch.main.remote", "origin"});
        git(repo, {"config", "branch.main.merge", "refs/heads/main"});
    }

    // Searches the rows from the top for a full SHA. If none matches, it records a test failure
    // and returns row 0, so the caller can carry on.
    int64_t rowOf(const RevisionsDataSource& source, const Opened& opened, const std::string& sha) {
        for (int64_t row = 0; row < source.rowCount(); ++row) {
            if (opened.sha(source.visualGraph()->oidHandle(row)) == sha)
                return row;
        }
        ADD_FAILURE() << "no row for " << sha;
        return 0;
    }

    // rev-parse ends its output with a newline; keeping 40 characters leaves just the SHA.
    std::string id(const std::string& repository, const std::string& revision) {
        return git(repository, {"rev-parse", revision}).substr(0, 40);
    }

    // The result points into the given vector, which must therefore be kept in a variable while
    // the result is in use. Null means that the reference has no label there.
    static const GraphColumnView::LabelPlacement*
    placementOf(const std::vector<GraphColumnView::LabelPlacement>& placements,
                const QString& fullReference) {
        for (const auto& placement : placements) {
            if (placement.label->reference->fullReference() == fullReference)
                return &placement;
        }
        return nullptr;
    }
};

TEST_F(GraphColumnViewTest, LanesDotsAndMergeLinesOfRealHistories) {
    for (const std::string& kind : histories) {
        SCOPED_TRACE(kind);
        const std::string repo = makeHistory(kind);
        // Changing the tracked file and stashing it gives the linear history one stash, which is
        // counted after the loop.
        if (kind == "linear") {
            write_file(kind + "/a.txt", "dirty");
            git(repo, {"stash", "--quiet"});
        }
        const Opened opened = open(repo);
        const auto source = decorate(opened);
        ASSERT_GT(source->decoratedCount(), 2);
        int merges = 0, stashes = 0;
        for (int64_t index = 0; index < source->decoratedCount(); ++index) {
            SCOPED_TRACE(index);
            const DecoratedRevision row = source->decoratedRevision(index);
            const GraphInfo info = row.graphInfo();
            const QImage image = paintRow(row, options());
            // Each lane enters and leaves the row at its column's centre in its line's colour; a merge line
            // that joins a lane takes that lane's colour.
            std::map<uint8_t, uint8_t> topColumns, bottomColumns;
            // An end of graphNone has no column at that edge and gives no sample. Where two lines
            // share a column, the later one in info.lines overwrites the earlier, so its colour is
            // the expected one.
            for (const GraphLine& line : info.lines) {
                if (line.top != graphNone)
                    topColumns[line.top] = line.id;
                if (line.bottom != graphNone)
                    bottomColumns[line.bottom] = line.id;
            }
            // The samples are taken just inside the upper and lower edges, at 0.25 and 21.5, where
            // a lane has reached the centre of its column.
            for (const auto& [column, id] : topColumns)
                EXPECT_TRUE(sameColor(pixel(image, GraphColumnView::columnX(column), 0.25), laneColor(id)));
            for (const auto& [column, id] : bottomColumns)
                EXPECT_TRUE(sameColor(pixel(image, GraphColumnView::columnX(column), rowHeight - 0.5),
                                      laneColor(id)));

            ASSERT_NE(info.lineId, graphNone);
            const double cx = GraphColumnView::columnX(info.currentCommitColumn), cy = rowHeight / 2.0;
            // Two or more parents make a merge, so the octopus commit counts once, like an
            // ordinary merge.
            const bool isMerge = row.revisionVisualGraph()->parentHandles(index).size() >= 2;
            if (isMerge) {
                ++merges;
                // A ring around a filled centre, the chevron pointing down while expanded.
                EXPECT_TRUE(sameColor(pixel(image, cx, cy - 6), laneColor(info.lineId)));
                EXPECT_TRUE(sameColor(pixel(image, cx - 3.5, cy + 2), Qt::white));
                // (-3, -1.3) from the centre lies on an arm of the chevron that points down, and
                // (-1.2, -3) on an arm of the one that points right. A lane colour at one and
                // white at the other thus tells the direction.
                EXPECT_TRUE(sameColor(pixel(image, cx - 3, cy - 1.3), laneColor(info.lineId)));
                EXPECT_TRUE(sameColor(pixel(image, cx - 1.2, cy - 3), Qt::white));
            } else {
                EXPECT_TRUE(sameColor(pixel(image, cx, cy), laneColor(info.lineId)));
                // Above a plain dot the row is white, unless a lane comes down into the commit's
                // own column.
                EXPECT_TRUE(sameColor(pixel(image, cx, cy - 6), Qt::white) ||
                            topColumns.contains(info.currentCommitColumn));
            }
            // stashLabelRect gives a rectangle only for stash rows, and such a row shows no
            // reference labels beside it.
            if (const auto stashRect = GraphColumnView::stashLabelRect(cell, row)) {
                ++stashes;
                EXPECT_TRUE(
                    sameColor(pixel(image, stashRect->left() + 22, stashRect->top() + 3),
                              Theme::shared().revisionListStashBackgroundColor.resolve(lightPalette())));
                EXPECT_TRUE(GraphColumnView::labelPlacements(cell, row, options()).empty());
            }
            const QImage graphOnly = paintRow(row, options(), true);
            // The column's width is in whole pixels, so the fractional graph width is rounded up,
            // never down, and no lane is cut off.
            EXPECT_EQ(GraphColumnView::width(row), std::ceil(GraphColumnView::graphWidth(info)));
            for (const auto& placement : GraphColumnView::labelPlacements(cell, row, options())) {
                // The colour check needs a label with a graph column to take its colour from, and
                // one without an icon.
                if (!placement.label->graphColumn || placement.label->icon)
                    continue;
                const QRectF& rect = placement.rect;
                // The same point is white without labels and coloured with them, which shows that
                // the colour comes from the label and not from a lane beneath it.
                EXPECT_TRUE(sameColor(pixel(graphOnly, rect.left() + 2.5, rect.top() + 3), Qt::white));
                EXPECT_TRUE(sameColor(
                    pixel(image, rect.left() + 2.5, rect.top() + 3),
                    Consts::Design::referenceLabelBackgroundColors()[*placement.label->graphColumn % 13]
                        .resolve(lightPalette())));
            }
        }
        // Expected merges are two for criss-cross, none for linear and one for each other kind.
        // Counting them also shows that the branches above were really taken.
        EXPECT_EQ(merges, kind == "criss-cross" ? 2 : kind == "linear" ? 0 : 1);
        EXPECT_EQ(stashes, kind == "linear" ? 1 : 0);

        GraphColumnPreview preview(*source);
        EXPECT_FALSE(
            tarn::test::saveScreenshot(preview, QString::fromStdString("graph-column-" + kind)).isEmpty());
    }
}

TEST_F(GraphColumnViewTest, CollapsedAndHoveredMergeRings) {
    const std::string repo = makeHistory("merge");
    const Opened opened = open(repo);
    // The collapse state names merges by handle, so the handle is looked up from the SHA first.
    const auto merge = opened.store->oidHandle(Sha::parsing(id(repo, "main")));
    struct Case {
        const char* name;
        bool collapsed;
        bool hovered;
    };
    for (const Case& test :
         {Case{"expanded", false, false}, Case{"collapsed", true, false}, Case{"hovered", false, true}}) {
        SCOPED_TRACE(test.name);
        // With false as the first argument, the handles in the set are the collapsed merges; the
        // empty set leaves this merge expanded.
        const auto source = decorate(opened, std::make_shared<const CollapseState>(
                                                 false, test.collapsed ? std::unordered_set<OidHandle>{merge}
                                                                       : std::unordered_set<OidHandle>{}));
        const DecoratedRevision row = source->decoratedRevision(rowOf(*source, opened, id(repo, "main")));
        ASSERT_EQ(row.revisionVisualGraph()->isCollapsed(row.row()), test.collapsed);
        const QImage image = paintRow(row, options(true, std::nullopt, test.hovered));
        const GraphInfo info = row.graphInfo();
        const double cx = GraphColumnView::columnX(info.currentCommitColumn), cy = rowHeight / 2.0;
        const QColor lane = laneColor(info.lineId);
        // Hovering recolours the ring alone: the chevron checks below still expect the lane's
        // colour.
        EXPECT_TRUE(sameColor(pixel(image, cx, cy - 6),
                              test.hovered ? lightPalette().color(QPalette::Highlight) : lane));
        // The chevron points right while collapsed, down while expanded.
        EXPECT_TRUE(sameColor(pixel(image, cx - 1.2, cy - 3), test.collapsed ? lane : QColor(Qt::white)));
        EXPECT_TRUE(sameColor(pixel(image, cx - 3, cy - 1.3), test.collapsed ? QColor(Qt::white) : lane));
        // A collapsed merge draws no merge line.
        EXPECT_EQ(std::ranges::count(info.lines, graphNone, &GraphLine::top), test.collapsed ? 1 : 2);
    }
}

TEST_F(GraphColumnViewTest, LabelOrderCompactLabelsAndWidth) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "0", "base");
    commit_file(repo, "a.txt", "1", "top");
    // Made in this order to show that tags are sorted by number: as plain text v10 would come
    // before v2.
    for (const std::string tag : {"v10", "v2"})
        git(repo, {"tag", tag});
    git(repo, {"branch", "zeta"});
    trackOrigin(repo, "HEAD");
    git(repo, {"update-ref", "refs/remotes/origin/other", "HEAD"});
    // Points at the parent commit, so it must not appear among the labels of the top row.
    git(repo, {"update-ref", "refs/remotes/origin/base", "HEAD~1"});
    const Opened opened = open(repo);
    const auto source = decorate(opened);
    const DecoratedRevision row = source->decoratedRevision(0);
    // The six are main, zeta, origin/main, origin/other, v2 and v10.
    ASSERT_EQ(row.references().size(), 6u);

    struct Case {
        bool compact;
        std::vector<QString> order;
    };
    // Uncompacted, the order is local branches, remote branches, then tags. Compacted, origin/main
    // moves directly in front of main, which tracks it and sits on the same commit, so that the
    // two can be drawn as a pair. zeta has no such partner and comes before them.
    for (const Case& test : {Case{false,
                                  {"refs/heads/main", "refs/heads/zeta", "refs/remotes/origin/main",
                                   "refs/remotes/origin/other", "refs/tags/v2", "refs/tags/v10"}},
                             Case{true,
                                  {"refs/heads/zeta", "refs/remotes/origin/main", "refs/heads/main",
                                   "refs/remotes/origin/other", "refs/tags/v2", "refs/tags/v10"}}}) {
        SCOPED_TRACE(test.compact);
        std::vector<QString> order;
        for (const DecoratedReference* label : GraphColumnView::orderedLabels(row.references(), test.compact))
            order.push_back(label->reference->fullReference());
        EXPECT_EQ(order, test.order);

        const auto placements = GraphColumnView::labelPlacements(cell, row, options(test.compact));
        const auto* remote = placementOf(placements, "refs/remotes/origin/main");
        const auto* local = placementOf(placements, "refs/heads/main");
        ASSERT_TRUE(remote && local);
        EXPECT_EQ(remote->showsText, !test.compact);
        if (test.compact) {
            // The paired remote branch shrinks to a label 20 pixels wide without its name, and the
            // local branch follows 2 pixels later.
            EXPECT_EQ(remote->rect.width(), 20);
            EXPECT_DOUBLE_EQ(local->rect.left(), remote->rect.right() + 2);
        }
        // No local branch tracks origin/other, so it keeps its text even when labels are compact.
        EXPECT_TRUE(placementOf(placements, "refs/remotes/origin/other")->showsText);
        // The row asks for room for all its labels: the last one ends inside its width.
        EXPECT_LE(placements.back().rect.right(), GraphColumnView::cellWidth(row, options(test.compact)));
        // The labels begin 2 pixels after the graph. This row has no ahead or behind marker that
        // would move them further.
        EXPECT_EQ(placements.front().rect.left(), GraphColumnView::graphWidth(row.graphInfo()) + 2);
    }
    EXPECT_LT(GraphColumnView::cellWidth(row, options(true)),
              GraphColumnView::cellWidth(row, options(false)));

    // A commit with a great many labels asks for at most 2000 pixels.
    std::string updates;
    const std::string head = id(repo, "HEAD");
    // All 300 tags go to a single git process as one line each, instead of starting git 300 times.
    for (int index = 0; index < 300; ++index)
        updates += "create refs/tags/release-" + std::to_string(index) + " " + head + "\n";
    ASSERT_EQ(
        tarn::test::run_process({"git", "update-ref", "--stdin"}, repo, git_environment(), updates).exit_code,
        0);
    // Opened again because the earlier result was read before the new tags existed.
    const Opened crowded = open(repo);
    const auto crowdedSource = decorate(crowded);
    EXPECT_EQ(GraphColumnView::cellWidth(crowdedSource->decoratedRevision(0), options()),
              GraphColumnView::maximumWidth);
}

TEST_F(GraphColumnViewTest, SearchHighlightsBranchAndTagLabels) {
    const std::string repo = init_repository();
    commit_file(repo, "a.txt", "0", "base");
    git(repo, {"branch", "feature/Fix-login"});
    git(repo, {"tag", "fix-1"});
    const Opened opened = open(repo);
    const auto source = decorate(opened);
    const DecoratedRevision row = source->decoratedRevision(0);
    const QColor highlight =
        Theme::shared().revisionSearchHighlightingBackgroundColor.resolve(lightPalette());
    // Counts the sample points along the middle of a label that have the highlight colour.
    // Painting and placement use the same search and options, so the rectangle fits the image. The
    // reference must have a label in this row, since the placement is used without a check.
    const auto highlightedPixels = [&](const QString& fullReference, const std::optional<QString>& search) {
        const QImage image = paintRow(row, options(true, search));
        const auto placements = GraphColumnView::labelPlacements(cell, row, options(true, search));
        const QRectF rect = placementOf(placements, fullReference)->rect;
        int count = 0;
        // A step of 0.25 moves on by one pixel of the enlarged image. Staying 3 units away from
        // both ends leaves out the label's edges.
        for (double x = rect.left() + 3; x < rect.right() - 3; x += 0.25)
            count += sameColor(pixel(image, x, rect.center().y()), highlight) ? 1 : 0;
        return count;
    };
    struct Case {
        const char* reference;
        std::optional<QString> search;
        bool highlighted;
    };
    // Matching ignores case in both directions: "fix" finds Fix-login and "FIX" finds fix-1.
    for (const Case& test : {Case{"refs/heads/feature/Fix-login", QString("fix"), true},
                             Case{"refs/heads/feature/Fix-login", std::nullopt, false},
                             Case{"refs/heads/feature/Fix-login", QString("zzz"), false},
                             Case{"refs/tags/fix-1", QString("FIX"), true}}) {
        SCOPED_TRACE(test.reference);
        EXPECT_EQ(highlightedPixels(test.reference, test.search) > 0, test.highlighted);
    }
}

TEST_F(GraphColumnViewTest, HitTestsAndToolTips) {
    const std::string repo = makeHistory("merge");
    // main contains v1 and goes beyond it, so with its upstream placed there main has commits that
    // origin/main lacks. That gives the ahead state and its marker.
    trackOrigin(repo, "v1");
    const Opened opened = open(repo);
    const auto source = decorate(opened);
    const DecoratedRevision merge = source->decoratedRevision(rowOf(*source, opened, id(repo, "main")));
    const DecoratedRevision base = source->decoratedRevision(rowOf(*source, opened, id(repo, "v1")));
    const DecoratedRevision feature = source->decoratedRevision(rowOf(*source, opened, id(repo, "feature")));
    ASSERT_EQ(merge.aheadBehind(), AheadBehindState::ahead);

    const auto mergeLabels = GraphColumnView::labelPlacements(cell, merge, options());
    const auto baseLabels = GraphColumnView::labelPlacements(cell, base, options());
    const auto* mainLabel = placementOf(mergeLabels, "refs/heads/main");
    const auto* tagLabel = placementOf(baseLabels, "refs/tags/v1");
    ASSERT_TRUE(mainLabel && tagLabel);
    // The ahead marker moves the labels 13 pixels to the right.
    EXPECT_EQ(mainLabel->rect.left(), GraphColumnView::graphWidth(merge.graphInfo()) + 2 + 13);

    const GraphInfo featureInfo = feature.graphInfo();
    const double mergeX = GraphColumnView::columnX(merge.graphInfo().currentCommitColumn);
    const double featureX = GraphColumnView::columnX(featureInfo.currentCommitColumn);
    // A passing lane enters and leaves in the same column and is not in the commit's own column,
    // so a point on it cannot hit the dot.
    const auto passing = std::ranges::find_if(featureInfo.lines, [&](const GraphLine& line) {
        return line.top == line.bottom && line.top != featureInfo.currentCommitColumn;
    });
    ASSERT_NE(passing, featureInfo.lines.end());

    using Kind = GraphColumnView::Hit::Kind;
    // The rows are kept as pointers to the decorated revisions above, which stay alive until the
    // loop has ended.
    struct Case {
        const char* name;
        const DecoratedRevision* row;
        QPointF point;
        Kind kind;
        QString label;
        bool isBranch;
    };
    // The merge point is hit 6 units from its centre, out on the ring. The gap after a label still
    // belongs to that label, so a point half a unit before the gap's end, close to the top of the
    // cell, finds main. The tag is a label too, but gives no branch.
    const Case cases[] = {
        {"merge point", &merge, {mergeX + 6, 11}, Kind::mergePoint, {}, false},
        {"label", &merge, mainLabel->rect.center(), Kind::label, "refs/heads/main", true},
        {"label's right end",
         &merge,
         {mainLabel->rect.right() + mainLabel->gap - 0.5, 1},
         Kind::label,
         "refs/heads/main",
         true},
        {"tag", &base, tagLabel->rect.center(), Kind::label, "refs/tags/v1", false},
        {"past the labels", &merge, {cellWidth - 2, 11}, Kind::none, {}, false},
        {"dot", &feature, {featureX + 1, 11}, Kind::commitDot, {}, false},
        {"passing lane", &feature, {GraphColumnView::columnX(passing->top) + 1, 4}, Kind::line, {}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const GraphColumnView::Hit hit = GraphColumnView::hitTest(cell, *test.row, test.point, options());
        EXPECT_EQ(hit.kind, test.kind);
        EXPECT_EQ(hit.label ? hit.label->reference->fullReference() : QString(), test.label);
        EXPECT_EQ(hit.branch() != nullptr, test.isBranch);
        if (test.kind == Kind::line) {
            EXPECT_EQ(hit.line, *passing);
        }
    }
    // Only a merge has a ring to toggle, so an ordinary commit gives no rectangle.
    EXPECT_FALSE(GraphColumnView::graphPointRect(cell, feature));

    // The tool tips: the label's name with its upstream, and the merged commits of a merge.
    EXPECT_EQ(graphToolTip(*source, merge.row(),
                           GraphColumnView::hitTest(cell, merge, mainLabel->rect.center(), options())),
              "main\nTracks origin/main");
    // A default Hit, which touches nothing, gives an empty text.
    EXPECT_EQ(graphToolTip(*source, feature.row(), {}), QString());
    const MergedCommits merged = mergedCommits(*source->visualGraph(), merge.row(), 20);
    std::vector<std::string> mergedShas;
    for (const OidHandle handle : merged.handles)
        mergedShas.push_back(opened.sha(handle));
    // Compared as sets, because the order of the merged commits is not part of this check.
    EXPECT_EQ(std::set<std::string>(mergedShas.begin(), mergedShas.end()),
              (std::set<std::string>{id(repo, "feature"), id(repo, "feature~1")}));
    EXPECT_FALSE(merged.more);
    // The merge brings in two commits. A limit of 1 returns one handle and sets more, while the
    // limit of 20 above had room for both.
    const MergedCommits limited = mergedCommits(*source->visualGraph(), merge.row(), 1);
    EXPECT_EQ(limited.handles.size(), 1u);
    EXPECT_TRUE(limited.more);
}

TEST_F(GraphColumnViewTest, MergeToolTipNamesTheMergedCommits) {
    struct Case {
        const char* kind;
        // The further parents, or all parents (the first is subtracted again).
        const char* range;
    };
    // main^2 is enough for an ordinary merge with its one further parent. The octopus has several,
    // so main^@ names all its parents and --not main^1 takes away the first with its history.
    for (const Case& test : {Case{"merge", "main^2"}, Case{"octopus", "main^@"}}) {
        SCOPED_TRACE(test.kind);
        const std::string repo = makeHistory(test.kind);
        const Opened opened = open(repo);
        // The text contains abbreviated SHAs and subjects, which come from the commit headers, so
        // this test needs a queue to load them.
        const auto queue = JobQueue::create();
        const auto source = decorate(opened, CollapseState::empty(), queue);
        const QString text = mergeTooltipText(*source, rowOf(*source, opened, id(repo, "main")));
        QStringList lines = text.split('\n');
        ASSERT_FALSE(lines.isEmpty());
        // Taking the title out leaves one line for each commit, to be compared with git's output.
        const QString title = lines.takeFirst();
        // git lists the merged commits: what the further parents reach and the first does not.
        QStringList expected =
            QString::fromStdString(git(repo, {"log", "--format=%h  %s", test.range, "--not", "main^1"}))
                .split('\n', Qt::SkipEmptyParts);
        // Both lists are sorted, so only the set of commits has to agree, not git's order.
        lines.sort();
        expected.sort();
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(title, QString("%1 merged commits").arg(expected.size()));
        // Each round ends with an idle queue, so no job is left running when the round's source
        // and repository objects go out of scope.
        ASSERT_TRUE(waitUntil([&] { return !queue->hasRunningJobs(); }));
    }
}

TEST_F(GraphColumnViewTest, PointerTogglesMergesChecksOutBranchesAndTimesTheToolTip) {
    const std::string repo = makeHistory("merge");
    const Opened opened = open(repo);
    QWidget view;
    view.resize(cellWidth, 200);
    view.show();
    GraphColumnPointer pointer(&view);
    // Every callback is logged in one list and compared as a whole at the end, so an unwanted
    // call, or one out of order, fails the test.
    std::vector<std::string> calls;
    std::vector<int64_t> repaints;
    pointer.onMergeCollapse = [&](OidHandle handle) { calls.push_back("collapse " + opened.sha(handle)); };
    pointer.onMergeExpand = [&](OidHandle handle) { calls.push_back("expand " + opened.sha(handle)); };
    pointer.onBranchCheckout = [&](std::shared_ptr<const Branch> branch) {
        calls.push_back("checkout " + branch->name().toStdString());
    };
    pointer.onRowNeedsRepaint = [&](int64_t row) { repaints.push_back(row); };
    auto source = decorate(opened);
    // Captures the source variable by reference, so after the source is replaced below it reads
    // the new one. The handle is turned into a row at each call, because row numbers change when
    // merges collapse. A handle without a row gives an empty text.
    pointer.tooltipText = [&](OidHandle handle) {
        const auto rows = source->visualGraph()->rows({handle}).rows;
        return rows.empty() ? QString() : mergeTooltipText(*source, rows.front());
    };

    const int64_t mergeRow = rowOf(*source, opened, id(repo, "main"));
    const DecoratedRevision merge = source->decoratedRevision(mergeRow);
    const QPointF ring = GraphColumnView::graphPointRect(cell, merge)->center();
    const QPointF away(cellWidth - 2, 11);

    // Resting on the ring arms the opening delay; the tool tip opens when it fires.
    pointer.mouseMoved(&merge, cell, ring);
    EXPECT_TRUE(pointer.isGraphPointMouseOver(mergeRow));
    // Entering the ring asks for a single repaint, of the merge's own row.
    EXPECT_EQ(repaints, std::vector<int64_t>{mergeRow});
    EXPECT_EQ(pointer.activeMergePointHandle(), merge.oidHandle());
    EXPECT_TRUE(pointer.refreshTimer().isActive());
    EXPECT_EQ(pointer.refreshTimer().interval(), GraphColumnPointer::openDelay);
    // Called directly in place of waiting for the timer, which keeps the test independent of real
    // time. The intervals are checked on the timer itself.
    pointer.refreshPopover();
    ASSERT_TRUE(pointer.popover());
    EXPECT_TRUE(pointer.popover()->isVisible());
    EXPECT_EQ(pointer.popover()->oidHandle(), merge.oidHandle());
    EXPECT_TRUE(pointer.popover()->text().startsWith("2 merged commits"));

    // Leaving the ring into the tool tip keeps it; leaving the tool tip closes it after the short delay.
    pointer.mouseMoved(&merge, cell, away);
    EXPECT_FALSE(pointer.isGraphPointMouseOver(mergeRow));
    EXPECT_EQ(pointer.refreshTimer().interval(), GraphColumnPointer::leaveDelay);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(pointer.popover(), &enter);
    // The enter event arrived before this refresh, so the tool tip knows that the pointer is
    // inside it and stays open. Without that event this refresh would close it.
    pointer.refreshPopover();
    ASSERT_TRUE(pointer.popover());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pointer.popover(), &leave);
    EXPECT_EQ(pointer.refreshTimer().interval(), GraphColumnPointer::popoverLeaveDelay);
    pointer.refreshPopover();
    EXPECT_FALSE(pointer.popover());

    // Passing over the ring and away before the delay opens nothing.
    pointer.mouseMoved(&merge, cell, ring);
    pointer.mouseMoved(&merge, cell, away);
    // By now the pointer has left the ring, so the refresh finds nothing to show although the ring
    // was touched shortly before.
    pointer.refreshPopover();
    EXPECT_FALSE(pointer.popover());

    // Without tool tips the ring still toggles the merge, and the click is taken from the table.
    pointer.showsTooltip = false;
    pointer.mouseMoved(&merge, cell, ring);
    EXPECT_TRUE(pointer.isGraphPointMouseOver(mergeRow));
    // With tool tips off the hover is still tracked for painting and clicking, but no merge is
    // noted for a tool tip.
    EXPECT_EQ(pointer.activeMergePointHandle(), std::nullopt);
    // The second last argument is the number of clicks. One click on the ring is taken and
    // collapses the expanded merge.
    EXPECT_TRUE(pointer.mousePressed(merge, cell, ring, 1, options()));
    const auto mergeLabels = GraphColumnView::labelPlacements(cell, merge, options());
    const auto* mainLabel = placementOf(mergeLabels, "refs/heads/main");
    ASSERT_NE(mainLabel, nullptr);
    // A single click on a branch label is left to the table; the double click below is taken and
    // checks the branch out.
    EXPECT_FALSE(pointer.mousePressed(merge, cell, mainLabel->rect.center(), 1, options()));
    EXPECT_TRUE(pointer.mousePressed(merge, cell, mainLabel->rect.center(), 2, options()));
    const DecoratedRevision base = source->decoratedRevision(rowOf(*source, opened, id(repo, "v1")));
    const auto baseLabels = GraphColumnView::labelPlacements(cell, base, options());
    const auto* tag = placementOf(baseLabels, "refs/tags/v1");
    ASSERT_NE(tag, nullptr);
    // A tag is not a branch, so even a double click on it is not taken and calls nothing.
    EXPECT_FALSE(pointer.mousePressed(base, cell, tag->rect.center(), 2, options()));

    // With true and an empty set the merge is collapsed. The replaced source numbers its rows
    // anew, so reset() must drop the hovered row remembered from the old one.
    source = decorate(opened, std::make_shared<const CollapseState>(true, std::unordered_set<OidHandle>{}));
    pointer.reset();
    EXPECT_EQ(pointer.hoveredRow(), std::nullopt);
    const DecoratedRevision collapsed = source->decoratedRevision(rowOf(*source, opened, id(repo, "main")));
    EXPECT_TRUE(pointer.mousePressed(
        collapsed, cell, GraphColumnView::graphPointRect(cell, collapsed)->center(), 1, options()));
    const std::string mainSha = id(repo, "main");
    // The same click on the ring first collapsed and later expanded the merge, following the state
    // of the row it was given. The single click on main and the double click on the tag left no
    // entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"collapse " + mainSha, "checkout main", "expand " + mainSha}));
}

} // namespace

namespace {

// Adds the many-lane history to the helpers of the base fixture. The repository path and the
// opened repository are kept as members, because the test still needs them to look up rows after
// manyLanes() has returned.
class GraphColumnBoundTest : public GraphColumnViewTest {
protected:
    // A history with lanes lanes, every row decorated.
    std::shared_ptr<RevisionsDataSource> manyLanes(int lanes) {
        repo_ = init_repository("lanes");
        const std::string repo = repo_;
        // The history builder reaches the repository only through these two functions: one runs a
        // git command, the other makes a commit whose message is also the file's content.
        tarn::test::ManyLanesHistory history{
            [this, repo](const std::vector<std::string>& args) { git(repo, args); },
            [this, repo](const std::string& file, const std::string& message) {
                commit_file(repo, file, message + "\n", message);
            }};
        history.make(lanes);
        opened_ = open(repo);
        return decorate(opened_);
    }
    std::string repo_;
    Opened opened_;
};

} // namespace

// However many lanes and labels a row has, they take at most the bounded share of a subject cell; lanes
// beyond are clipped with a fade; the checked-out branch's label comes first and is never cut.
TEST_F(GraphColumnBoundTest, LanesAndLabelsKeepToTheirShareOfTheCell) {
    const auto source = manyLanes(40);
    const DecoratedRevision row =
        source->decoratedRevision(rowOf(*source, opened_, id(repo_, "topic/lane-0")));
    const GraphColumnView::Options natural = options();
    const double lanes = GraphColumnView::graphWidth(row.graphInfo());
    ASSERT_GT(lanes, 400) << "the newest row crosses every lane";

    // The lanes alone need more than 400 units, so subjects of 400 and 900 must be cut to their
    // share, while 8000 leaves room for everything.
    const struct {
        int subjectWidth;
        bool bounded;
    } cases[] = {{400, true}, {900, true}, {8000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subjectWidth);
        const GraphColumnView::Options bounded =
            GraphColumnView::boundedOptions(row, natural, c.subjectWidth);
        const double budget = GraphColumnView::maximumCellShare * c.subjectWidth;
        const QRect subject(0, 0, c.subjectWidth, rowHeight);
        const auto placements = GraphColumnView::labelPlacements(subject, row, bounded);
        ASSERT_FALSE(placements.empty());
        // The checked-out branch's label is first and whole.
        EXPECT_EQ(placements.front().label->reference->fullReference(), "refs/heads/topic/lane-0");
        const int occupied = GraphColumnView::occupiedWidth(row, bounded);
        // Whatever the bound, the occupied width covers at least the first label to its right end.
        EXPECT_GE(occupied, placements.front().rect.right());
        if (c.bounded) {
            EXPECT_LT(GraphColumnView::laneAreaWidth(row.graphInfo(), bounded), lanes);
            // The first label is never cut, so on a narrow subject it may end beyond the budget.
            // The limit is therefore the larger of the budget and that label's end with its gap,
            // and one more pixel allows for rounding.
            EXPECT_LE(occupied,
                      std::max(budget, placements.front().rect.right() + placements.front().gap) + 1);
        } else {
            // With enough room the bounded options change nothing: lanes and total width equal the
            // natural ones.
            EXPECT_EQ(GraphColumnView::laneAreaWidth(row.graphInfo(), bounded), lanes);
            EXPECT_EQ(occupied, GraphColumnView::cellWidth(row, natural));
        }
    }

    // Painted: lanes up to the bound, the row's background beyond it (before the labels start).
    const GraphColumnView::Options bounded = GraphColumnView::boundedOptions(row, natural, cellWidth);
    // Bounded for the 320-unit test cell this time, since that is the cell paintRow paints.
    const double laneWidth = GraphColumnView::laneAreaWidth(row.graphInfo(), bounded);
    const QImage lanesOnly = paintRow(row, bounded, true);
    bool laneInside = false;
    // Looks for a lane close to the top of the row and stops 12 units before the edge, to stay
    // clear of the fade. One coloured pixel is enough; without it the white checks below would
    // also pass for an empty image.
    for (int x = 0; x < static_cast<int>(laneWidth) - 12; ++x)
        laneInside = laneInside || !sameColor(pixel(lanesOnly, x + 0.5, 2), Qt::white);
    EXPECT_TRUE(laneInside);
    // Starts one unit past the whole-number part of the lane width, so the column that holds the
    // edge itself is left out.
    for (int x = static_cast<int>(laneWidth) + 1; x < cellWidth; ++x)
        ASSERT_TRUE(sameColor(pixel(lanesOnly, x + 0.5, 2), Qt::white)) << x;
    // The fade: the last lane pixels before the edge are lighter than inside.
    EXPECT_TRUE(sameColor(pixel(lanesOnly, laneWidth - 0.5, 2), Qt::white));
}
