/*
 * Measures, paints and hit-tests the graph cell of a commit row: lane lines, the commit dot or
 * merge ring, the ahead or behind badge and the reference or stash labels. Painting and hit
 * testing take their geometry from the same functions (linePath, labelPlacements, stashLabelRect,
 * graphPointRect), so a click lands on what was drawn as long as both get the same cell and
 * options. For a narrow subject column, boundedOptions first derives the lane and cell limits, and
 * the result has to be passed on to the painting, width and hit functions alike. Nothing is cached
 * between calls except the font metrics.
 */
#include "UI/RevisionList/GraphColumnView.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QPainterPathStroker>

#include "Extensions/Foundation/TextOrdering.h"
#include "Models/Reference.h"
#include "Platform/NamedImage.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/DesignConsts.h"
#include "Services/PreferencesStore.h"
#include "Services/Theme.h"
#include "UI/RevisionList/SubjectHighlighting.h"

namespace {

// Used for measuring and for drawing: labelSize adds it to the width and drawLabelBody returns it
// as the text's offset. The two must agree or the text runs out of its label.
constexpr double iconAreaWidth = 20;
constexpr double aheadBehindOffset = 13;
constexpr double labelInset = 2;
constexpr double lineWidth = 1.5;
constexpr double dotDiameter = 5;
constexpr double mergeRingDiameter = 12;
// The side of the square that reacts to the pointer, larger than the 12 point ring drawn inside
// it.
constexpr double graphPointSize = 15;
constexpr double lineHitDistance = 3;
// The lane colours and the label background and border colours are all indexed modulo this number,
// so each of those tables needs at least this many entries.
constexpr size_t paletteSize = 13;

const QFont& labelFont() {
    return Consts::Design::tableFont();
}
const QFont& boldLabelFont() {
    return Consts::Design::tableBoldFont();
}

// Built on the first call, when the application and its fonts exist, and kept because labels are
// measured again for layout, painting and hit testing.
const QFontMetricsF& labelMetrics() {
    static const QFontMetricsF metrics(labelFont());
    return metrics;
}
const QFontMetricsF& boldLabelMetrics() {
    static const QFontMetricsF metrics(boldLabelFont());
    return metrics;
}

// Ids beyond the palette wrap around: id 13 has the colour of id 0, id 15 that of id 2.
QColor laneColor(uint8_t id) {
    return Consts::Design::graphColors()[id % paletteSize];
}

bool isActiveLocalBranch(const Reference& reference) {
    const auto* local = dynamic_cast<const LocalBranch*>(&reference);
    return local && local->isActive();
}

// The gap is the space after the label. It moves the next label along and belongs to this label's
// hit area. Without text the label is just its icon box.
struct LabelSize {
    double width = 0;
    double gap = 0;
    bool showsText = true;
};

// drawn: the width as the drawing places the label; otherwise the width the row asks the layout for,
// which keeps 20 pixels of icon room for references of no known kind as well.
LabelSize labelSize(const DecoratedReference& label, std::span<const DecoratedReference> labels,
                    bool compactBranchLabels, bool drawn) {
    const Reference& reference = *label.reference;
    const auto* remote = dynamic_cast<const RemoteBranch*>(&reference);
    const auto* local = dynamic_cast<const LocalBranch*>(&reference);
    // The local branch on the same row already names this remote branch, so the compact form keeps
    // 20 points of icon and a gap of 2.
    if (compactBranchLabels && remote && GraphColumnView::isTrackedRemote(*remote, labels))
        return {iconAreaWidth, 2, false};
    const bool bold = local && local->isActive();
    const QString text = GraphColumnView::labelText(reference);
    // The 10 is the text's padding, 5 of it on the left. For a text 60 wide, a plain local branch
    // without an icon takes 70, a tag 90 with its icon area, and the checked-out branch 84, from 2
    // more for bold and 12 for its own mark.
    double width = (bold ? boldLabelMetrics() : labelMetrics()).horizontalAdvance(text) + 10 + (bold ? 2 : 0);
    if (local)
        width += local->isActive() ? 12 : (label.icon ? iconAreaWidth : 0);
    else if (remote || dynamic_cast<const Tag*>(&reference) || dynamic_cast<const BisectMark*>(&reference))
        width += iconAreaWidth;
    else if (!drawn)
        width += iconAreaWidth;
    return {width, 4, true};
}

double stashLabelWidth(const QString& reflogName) {
    return labelMetrics().horizontalAdvance(reflogName) + 10 + iconAreaWidth;
}

struct LabelColors {
    QColor fill;
    QColor border;
    QIcon icon;
};

// Chooses the colours by the kind of reference. Branches follow their lane's line id, so label and
// line match; a branch without one uses the first entry. References of no kind handled here fall
// through to the local branch colours without an icon.
LabelColors labelColors(const DecoratedReference& label, const QPalette& palette) {
    const Theme& theme = Theme::shared();
    const Reference& reference = *label.reference;
    const auto named = [&](const QString& name) {
        // An empty name gives a null icon, and drawLabelBody then draws no icon box and returns
        // offset 0.
        return name.isEmpty() ? QIcon() : NamedImage::image(name);
    };
    if (dynamic_cast<const Branch*>(&reference)) {
        const size_t index = label.graphColumn.value_or(0) % paletteSize;
        // The checked-out branch gets no icon here even if the label has one, because paintCell
        // draws its mark separately and adds the room for it to the text offset.
        QIcon icon = label.icon && !isActiveLocalBranch(reference) ? named(*label.icon) : QIcon();
        return {Consts::Design::referenceLabelBackgroundColors()[index].resolve(palette),
                Consts::Design::referenceLabelBorderColors()[index].resolve(palette), icon};
    }
    if (dynamic_cast<const Tag*>(&reference))
        return {theme.revisionListTagBackgroundColor.resolve(palette),
                theme.revisionListTagBorderColor.resolve(palette), named(theme.resourceTag)};
    if (const auto* mark = dynamic_cast<const BisectMark*>(&reference)) {
        switch (mark->kind()) {
        case BisectMark::Kind::good:
            return {theme.revisionListBisectGoodBackgroundColor.resolve(palette),
                    theme.revisionListBisectGoodBorderColor.resolve(palette), named("BisectGoodIcon")};
        case BisectMark::Kind::bad:
            return {theme.revisionListBisectBadBackgroundColor.resolve(palette),
                    theme.revisionListBisectBadBorderColor.resolve(palette), named("BisectBadIcon")};
        case BisectMark::Kind::skip:
            return {theme.revisionListBisectSkipBackgroundColor.resolve(palette),
                    theme.revisionListBisectSkipBorderColor.resolve(palette), named("BisectSkipIcon")};
        }
    }
    return {theme.revisionListLocalBranchBackgroundColor.resolve(palette),
            theme.revisionListLocalBranchBorderColor.resolve(palette), QIcon()};
}

// The rounded body, and the icon box with its icon; returns where the text begins.
double drawLabelBody(QPainter& painter, const QRectF& rect, const LabelColors& colors, bool showsText,
                     const QPalette& palette) {
    QPainterPath body;
    // The half point inset keeps the 1 point border inside the rectangle and on whole pixels at
    // normal scale.
    body.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.fill);
    painter.drawPath(body);
    if (colors.icon.isNull())
        return 0;
    painter.save();
    QPainterPath box;
    // With text the box is made 24 wide and then clipped to 20. This cuts off its rounded right
    // corners, so it meets the dividing line with a straight edge while the left corners stay
    // round.
    box.addRoundedRect(
        QRectF(rect.left(), rect.top(), showsText ? 24 : 20, rect.height()).adjusted(1, 1, -1, -1), 3, 3);
    if (showsText)
        painter.setClipRect(QRectF(rect.left(), rect.top(), 20, rect.height()), Qt::IntersectClip);
    painter.fillPath(box, palette.color(QPalette::Base));
    // Takes the clip away again; otherwise the divider and whatever is painted later would be
    // limited to the icon box.
    painter.restore();
    if (showsText) {
        painter.setPen(QPen(colors.border, 1));
        // Centred on 19.5, the 1 point line covers 19 to 20, the last point of the icon area.
        painter.drawLine(QPointF(rect.left() + 19.5, rect.top()), QPointF(rect.left() + 19.5, rect.bottom()));
    }
    colors.icon.paint(&painter, QRectF(rect.left() + 3, rect.bottom() - 16, 14, 14).toRect());
    return iconAreaWidth;
}

// Draws the whole text, then paints a background and the matching part again over each match. A
// match is placed by measuring the text before it, so font must be the one the text was drawn
// with.
void drawHighlightedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                         const QColor& color, const QList<Strings::TextRange>& matches,
                         const QPalette& palette) {
    painter.setFont(font);
    painter.setPen(color);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(rect, flags, text);
    if (matches.empty())
        return;
    const Theme& theme = Theme::shared();
    const QFontMetricsF metrics(font);
    for (const auto& [start, length] : matches) {
        const double left = rect.left() + metrics.horizontalAdvance(text.left(start));
        const QString part = text.mid(start, length);
        const QRectF area(left, rect.center().y() - metrics.height() / 2, metrics.horizontalAdvance(part),
                          metrics.height());
        painter.fillRect(area, theme.revisionSearchHighlightingBackgroundColor.resolve(palette));
        painter.setPen(theme.revisionSearchHighlightingFontColor.resolve(palette));
        painter.drawText(QRectF(left, rect.top(), rect.right() - left, rect.height()), flags, part);
    }
}

// The image of the checked-out branch's label; a filled circle while the application has none of that name.
void drawActiveBranchIcon(QPainter& painter, const QRectF& rect, const QColor& color) {
    const QIcon image = NamedImage::image(QStringLiteral("ActiveBranchLabelIcon"));
    if (!image.isNull()) {
        image.paint(&painter, rect.toRect());
        return;
    }
    const QRectF circle = rect.adjusted(3, 3, -3, -3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(circle);
}

void drawCommitDot(QPainter& painter, const QPointF& centre, uint8_t lineId, bool isMerge, bool isCollapsed,
                   const GraphColumnView::Options& options) {
    const QColor color = laneColor(lineId);
    if (!isMerge) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(centre, dotDiameter / 2, dotDiameter / 2);
        return;
    }
    // Hovering changes the ring's colour and thickness, while the chevron below keeps the lane's
    // colour.
    const QColor ring = options.isGraphPointMouseOver ? options.palette.color(QPalette::Highlight) : color;
    painter.setPen(QPen(ring, options.isGraphPointMouseOver ? 2.0 : 1.6));
    // Filling the ring with the base colour hides the lane lines that run beneath it; they are
    // painted before the dot.
    painter.setBrush(options.palette.color(QPalette::Base));
    painter.drawEllipse(centre, mergeRingDiameter / 2, mergeRingDiameter / 2);
    const double x = centre.x(), y = centre.y();
    QPainterPath chevron;
    // The chevron points right while the merge is collapsed and down while its commits are shown.
    if (isCollapsed) {
        chevron.moveTo(x - 1.2, y - 3);
        chevron.lineTo(x + 1.8, y);
        chevron.lineTo(x - 1.2, y + 3);
    } else {
        chevron.moveTo(x - 3, y - 1.3);
        chevron.lineTo(x, y + 1.7);
        chevron.lineTo(x + 3, y - 1.3);
    }
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
}

// Room for the badge at the start of the label area. paintCell draws the 5 point badge there,
// before the first label.
double aheadBehindOffsetOf(const DecoratedRevision& row) {
    return row.aheadBehind() == AheadBehindState::none ? 0 : aheadBehindOffset;
}

bool isMerge(const DecoratedRevision& row) {
    return row.revisionVisualGraph()->parentHandles(row.row()).size() >= 2;
}

} // namespace

std::shared_ptr<const Branch> GraphColumnView::Hit::branch() const {
    if (kind != Kind::label || !label)
        return nullptr;
    // A tag or bisect label gives null, since the cast fails. The result shares ownership, so it
    // stays valid for a callback that replaces the list.
    return std::dynamic_pointer_cast<const Branch>(label->reference);
}

GraphColumnView::Options GraphColumnView::Options::current() {
    Options options;
    options.compactBranchLabels = UserDefaults::standard().value(Settings::compactBranchLabels);
    options.palette = QGuiApplication::palette();
    return options;
}

// Looks at the labels of one row, so a remote branch counts as tracked when its local branch
// stands on the same commit. A local branch without an upstream compares unequal to any name.
bool GraphColumnView::isTrackedRemote(const RemoteBranch& remote,
                                      std::span<const DecoratedReference> labels) {
    return std::ranges::any_of(labels, [&](const DecoratedReference& label) {
        const auto* local = dynamic_cast<const LocalBranch*>(label.reference.get());
        return local && local->upstreamFullReference() == remote.fullReference();
    });
}

QString GraphColumnView::labelText(const Reference& reference) {
    if (const auto* mark = dynamic_cast<const BisectMark*>(&reference))
        return QStringLiteral("bisect: ") + mark->abbreviatedName();
    return reference.name();
}

// Returns pointers into labels and copies nothing, so the span's storage must outlive the result.
std::vector<const DecoratedReference*>
GraphColumnView::orderedLabels(std::span<const DecoratedReference> labels, bool compactBranchLabels) {
    std::vector<const DecoratedReference*> ordered;
    ordered.reserve(labels.size());
    for (const DecoratedReference& label : labels)
        ordered.push_back(&label);
    // Sorting by full reference puts names under refs/heads/ before those under refs/remotes/. The
    // regrouping below needs this, as it searches for a remote label after its local one.
    std::ranges::stable_sort(ordered, [](const DecoratedReference* left, const DecoratedReference* right) {
        return localizedNumericCompare(left->reference->fullReference(), right->reference->fullReference(),
                                       Qt::CaseInsensitive) < 0;
    });
    if (!compactBranchLabels)
        return ordered;
    size_t index = 0;
    // Example: main, topic, origin/main, where main tracks origin/main. main moves behind its
    // remote, giving topic, origin/main, main; topic has no upstream, so index goes to 1, and the
    // remote label there ends the loop. Each pass either advances index or puts a local label
    // behind a remote one, where the loop stops before reaching it, so it ends.
    while (index < ordered.size()) {
        const auto* local = dynamic_cast<const LocalBranch*>(ordered[index]->reference.get());
        if (!local)
            break;
        const auto upstream = local->upstreamFullReference();
        const auto tracked =
            !upstream ? ordered.end()
                      : std::find_if(ordered.begin() + static_cast<ptrdiff_t>(index) + 1, ordered.end(),
                                     [&](const DecoratedReference* label) {
                                         return dynamic_cast<const RemoteBranch*>(label->reference.get()) &&
                                                label->reference->fullReference() == *upstream;
                                     });
        if (tracked == ordered.end()) {
            ++index;
            continue;
        }
        // The local branch moves to just after its remote label; the label now at index is looked at next.
        std::rotate(ordered.begin() + static_cast<ptrdiff_t>(index),
                    ordered.begin() + static_cast<ptrdiff_t>(index) + 1, tracked + 1);
    }
    return ordered;
}

// The name comes from the stash list through the visible item of the row. None is returned for a
// row that is not a stash, or when the list has no entry for the item.
std::optional<QString> GraphColumnView::stashName(const DecoratedRevision& row) {
    const auto& graph = row.revisionVisualGraph();
    if (!graph->isStash(row.row()))
        return std::nullopt;
    const auto index = graph->stashes()->itemIndex(graph->visibleItems()[static_cast<size_t>(row.row())]);
    if (!index)
        return std::nullopt;
    return graph->stashes()->items()[*index]->reflogName();
}

int GraphColumnView::width(const DecoratedRevision& row) {
    return static_cast<int>(std::ceil(graphWidth(row.graphInfo())));
}

// The width the row asks for. It measures labels with drawn false, which reserves icon room for
// unknown kinds too, and stops at maximumWidth. A stash row counts its stash label in place of
// reference labels.
int GraphColumnView::cellWidth(const DecoratedRevision& row, const Options& options) {
    const GraphInfo info = row.graphInfo();
    double width = laneAreaWidth(info, options);
    if (const auto stash = stashName(row)) {
        width += stashLabelWidth(*stash) + 4;
    } else {
        const auto labels = row.references();
        for (const DecoratedReference& label : labels) {
            const LabelSize size = labelSize(label, labels, options.compactBranchLabels, false);
            width += size.width + size.gap;
        }
    }
    if (row.aheadBehind() != AheadBehindState::none)
        width += 12;
    // Rounded up, so that a fraction of a point does not cut the last label.
    return static_cast<int>(std::ceil(std::min<double>(width, maximumWidth)));
}

// Both painting and hit testing call this, so the order, widths and positions of labels are
// decided in one place. The placements point at the row's own label records and must not be kept
// once the list is replaced.
std::vector<GraphColumnView::LabelPlacement>
GraphColumnView::labelPlacements(const QRect& cell, const DecoratedRevision& row, const Options& options) {
    std::vector<LabelPlacement> placements;
    if (row.revisionVisualGraph()->isStash(row.row()))
        return placements;
    const auto labels = row.references();
    const double start = cell.left() + laneAreaWidth(row.graphInfo(), options) + aheadBehindOffsetOf(row);
    std::vector<const DecoratedReference*> ordered = orderedLabels(labels, options.compactBranchLabels);
    // When the labels do not all fit, the checked-out branch's comes first, so that it is never cut.
    double total = start - cell.left() + labelInset;
    for (const DecoratedReference* label : ordered) {
        const LabelSize size = labelSize(*label, labels, options.compactBranchLabels, true);
        total += size.width + size.gap;
    }
    if (total > options.maximumCellWidth) {
        const auto active = std::find_if(ordered.begin(), ordered.end(), [](const DecoratedReference* label) {
            return isActiveLocalBranch(*label->reference);
        });
        if (active != ordered.end())
            std::rotate(ordered.begin(), active, active + 1);
    }
    double x = labelInset;
    for (const DecoratedReference* label : ordered) {
        const LabelSize size = labelSize(*label, labels, options.compactBranchLabels, true);
        // Two points stay free above and below, so a cell 24 high gives labels 20 high.
        placements.push_back({label, QRectF(start + x, cell.top() + 2, size.width, cell.height() - 4),
                              size.gap, size.showsText});
        x += size.width + size.gap;
    }
    return placements;
}

// Unlike reference labels, a stash label starts right after the lanes and the inset, with no room
// for a badge, because paintCell returns before it draws one on such a row.
std::optional<QRectF> GraphColumnView::stashLabelRect(const QRect& cell, const DecoratedRevision& row,
                                                      const Options& options) {
    const auto stash = stashName(row);
    if (!stash)
        return std::nullopt;
    return QRectF(cell.left() + laneAreaWidth(row.graphInfo(), options) + labelInset, cell.top() + 2,
                  stashLabelWidth(*stash), cell.height() - 4);
}

// The square is centred on the commit's column and on the middle of the cell: in a cell at 0 with
// height 24 it reaches from 4.5 to 19.5. Hovering, pressing and hitTest all use it. Rows with
// fewer than two parents, or without a commit column, have none.
std::optional<QRectF> GraphColumnView::graphPointRect(const QRect& cell, const DecoratedRevision& row) {
    const GraphInfo info = row.graphInfo();
    if (info.currentCommitColumn == graphNone || !isMerge(row))
        return std::nullopt;
    const double half = graphPointSize / 2;
    return QRectF(cell.left() + columnX(info.currentCommitColumn) - half,
                  cell.top() + cell.height() / 2.0 - half, graphPointSize, graphPointSize);
}

// A line either crosses the row from top to bottom, comes from the top and ends at the commit, or
// starts at the commit and leaves at the bottom. middle is read when top or bottom is missing, so
// such a line must have one.
QPainterPath GraphColumnView::linePath(const GraphLine& line, const QRectF& cell) {
    const auto x = [&](uint8_t column) { return cell.left() + columnX(column); };
    const double top = cell.top(), bottom = cell.top() + cell.height(),
                 middle = cell.top() + cell.height() / 2;
    QPainterPath path;
    if (line.top != graphNone) {
        path.moveTo(x(line.top), top);
        if (line.bottom != graphNone) {
            if (line.top == line.bottom)
                path.lineTo(x(line.bottom), bottom);
            else
                path.cubicTo(x(line.top), bottom - 5, x(line.bottom), top + 5, x(line.bottom), bottom);
        } else if (line.top == line.middle) {
            path.lineTo(x(line.middle), middle);
        } else {
            // Leaves the upper edge vertically and reaches the commit horizontally.
            path.cubicTo(x(line.top), middle, x(line.middle) + 5, middle, x(line.middle), middle);
        }
    } else {
        // A line with neither top nor bottom ends up as a bare starting point, which draws
        // nothing.
        path.moveTo(x(line.middle), middle);
        if (line.bottom != graphNone) {
            if (line.middle == line.bottom)
                path.lineTo(x(line.bottom), bottom);
            else
                path.cubicTo(x(line.bottom), middle, x(line.bottom), middle + 5, x(line.bottom), bottom);
        }
    }
    return path;
}

// Paints the lanes and the commit dot; paintCell calls it and adds badge and labels. The painter
// is saved and restored around it, so the lane clip does not reach the caller.
void GraphColumnView::paint(QPainter& painter, const QRect& cell, const DecoratedRevision& row, bool,
                            const Options& options) {
    painter.save();
    const QRectF area(cell);
    const GraphInfo info = row.graphInfo();
    const double laneWidth = laneAreaWidth(info, options);
    const bool clipped = laneWidth < graphWidth(info);
    // Intersecting keeps the clip the caller has set, for example when a part of the table is
    // repainted.
    painter.setClipRect(clipped ? QRectF(area.left(), area.top(), laneWidth, area.height()) : area,
                        Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Lines go first so that the dot or ring covers their ends at the commit.
    for (const GraphLine& line : info.lines) {
        painter.setPen(QPen(laneColor(line.id), lineWidth));
        painter.drawPath(linePath(line, area));
    }
    // graphNone marks a missing value, not a column or a colour, so it must not reach columnX or
    // laneColor.
    if (info.lineId != graphNone && info.currentCommitColumn != graphNone) {
        const auto& graph = row.revisionVisualGraph();
        drawCommitDot(
            painter, QPointF(area.left() + columnX(info.currentCommitColumn), area.top() + area.height() / 2),
            info.lineId, isMerge(row), graph->isCollapsed(row.row()), options);
    }
    if (clipped) {
        // The cue that lanes go on beyond the edge: they fade out into the row's background.
        const double fade = std::min(12.0, laneWidth);
        QLinearGradient gradient(area.left() + laneWidth - fade, 0, area.left() + laneWidth, 0);
        // Both ends of the fade use the same base colour and differ in alpha, so no other tint
        // shows in between. The fade is 12 wide, or the whole lane area if that is narrower.
        QColor background = options.palette.color(QPalette::Base);
        background.setAlpha(0);
        gradient.setColorAt(0, background);
        background.setAlpha(255);
        gradient.setColorAt(1, background);
        painter.fillRect(QRectF(area.left() + laneWidth - fade, area.top(), fade, area.height()), gradient);
    }

    painter.restore();
}

// Divides a share of the subject column between lanes and labels. With a budget of 200 and labels
// asking for 80, the lanes may take 120, or the minimum if that is larger. If the labels ask for
// 250, the remainder is negative and the lanes get the minimum.
GraphColumnView::Options GraphColumnView::boundedOptions(const DecoratedRevision& row, Options options,
                                                         int subjectWidth) {
    const double budget = maximumCellShare * subjectWidth;
    const GraphInfo info = row.graphInfo();
    const double lanes = graphWidth(info);
    // cellWidth includes the lanes as bounded by the incoming options, so that part is subtracted
    // to leave what labels and badge ask for.
    const double labels = cellWidth(row, options) - std::min(lanes, options.maximumLaneWidth);
    // A few columns of lanes always show, however many labels there are.
    const double minimumLanes = std::min(lanes, leftMargin + columnSpacing * 4);
    options.maximumLaneWidth = std::max(minimumLanes, budget - labels);
    // The cell is never bounded more tightly than its lanes, which can exceed the budget through
    // the minimum above.
    options.maximumCellWidth = std::max(budget, options.maximumLaneWidth);
    return options;
}

int GraphColumnView::occupiedWidth(const DecoratedRevision& row, const Options& options) {
    double width = std::min<double>(cellWidth(row, options), options.maximumCellWidth);
    // The checked-out branch's label is shown whole even past the bound.
    const QRect probe(0, 0, maximumWidth, 20);
    for (const LabelPlacement& placement : labelPlacements(probe, row, options)) {
        if (isActiveLocalBranch(*placement.label->reference))
            width = std::max(width, placement.rect.right() + placement.gap);
    }
    return static_cast<int>(std::ceil(width));
}

// Draws the whole cell. The lanes come first, then either the stash label alone or the badge and
// the reference labels.
void GraphColumnView::paintCell(QPainter& painter, const QRect& cell, const DecoratedRevision& row,
                                bool selected, const Options& options) {
    paint(painter, cell, row, selected, options);
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(cell);
    const GraphInfo info = row.graphInfo();
    const Theme& theme = Theme::shared();
    if (const auto stashRect = stashLabelRect(cell, row, options)) {
        const LabelColors colors{theme.revisionListStashBackgroundColor.resolve(options.palette),
                                 theme.revisionListStashBorderColor.resolve(options.palette),
                                 NamedImage::image(theme.resourceStash)};
        const double offset = drawLabelBody(painter, *stashRect, colors, true, options.palette);
        // The text starts 5 points after the icon area. With the 5 left free at the right, this
        // makes up the 10 that stashLabelWidth adds.
        drawHighlightedText(painter, stashRect->adjusted(5 + offset, 1, 0, 1), *stashName(row), labelFont(),
                            theme.revisionListStashLabelTextColor.resolve(options.palette), {},
                            options.palette);
        // This early return has to restore the painter itself, to balance the save above.
        painter.restore();
        return;
    }

    if (row.aheadBehind() != AheadBehindState::none) {
        const ThemeColor& badge = row.aheadBehind() == AheadBehindState::ahead
                                      ? theme.tableViewAheadBadgeColor
                                      : theme.tableViewBehindBadgeColor;
        painter.setPen(Qt::NoPen);
        painter.setBrush(badge.resolve(options.palette));
        // Placed between the lanes and the first label, in the room that aheadBehindOffsetOf adds
        // in labelPlacements.
        painter.drawEllipse(QRectF(area.left() + laneAreaWidth(info, options) + labelInset,
                                   area.bottom() - 8 - dotDiameter, dotDiameter, dotDiameter));
    }

    const QColor textColor = theme.revisionListLabelTextColor.resolve(options.palette);
    const std::vector<LabelPlacement> placements = labelPlacements(cell, row, options);
    // A bounded cell is wider than what the graph may occupy, so labels are cut at that limit and
    // do not run into the rest of the cell. occupiedWidth extends the limit to keep the
    // checked-out branch's label whole.
    if (options.maximumCellWidth < cell.width())
        painter.setClipRect(QRectF(area.left(), area.top(), occupiedWidth(row, options), area.height()),
                            Qt::IntersectClip);
    for (const LabelPlacement& placement : placements) {
        const Reference& reference = *placement.label->reference;
        const LabelColors colors = labelColors(*placement.label, options.palette);
        double offset = drawLabelBody(painter, placement.rect, colors, placement.showsText, options.palette);
        const bool active = isActiveLocalBranch(reference);
        if (active) {
            const double side = placement.rect.height() - 3;
            drawActiveBranchIcon(
                painter, QRectF(placement.rect.left() + 2, area.bottom() - 3 - side, side, side), textColor);
            // In a label 20 high the mark is 17 wide and starts at 2. The offset of 15 plus the
            // padding of 5 puts the text at 20, just behind it.
            offset += placement.rect.height() - 5;
        }
        // A compact label of a tracked remote branch is finished once its icon box is drawn.
        if (!placement.showsText)
            continue;
        const QString text = labelText(reference);
        // Search matches are marked in branch and tag names. Bisect labels carry an added prefix
        // and are drawn plain.
        const bool highlights =
            dynamic_cast<const Branch*>(&reference) || dynamic_cast<const Tag*>(&reference);
        drawHighlightedText(painter, placement.rect.adjusted(5 + offset, 1, 0, 1), text,
                            active ? boldLabelFont() : labelFont(), textColor,
                            highlights ? SubjectHighlighting::searchMatchRanges(text, options.searchString)
                                       : QList<Strings::TextRange>{},
                            options.palette);
    }
    painter.restore();
}

// The first match wins, in the order merge ring, stash label, reference labels, commit dot, lines.
// On a merge row the ring's square covers the dot's hit circle, so kind commitDot comes from rows
// that are not merges.
GraphColumnView::Hit GraphColumnView::hitTest(const QRect& cell, const DecoratedRevision& row,
                                              const QPointF& point, const Options& options) {
    if (const auto mergePoint = graphPointRect(cell, row); mergePoint && mergePoint->contains(point))
        return Hit{Hit::Kind::mergePoint, nullptr, std::nullopt};
    if (const auto stashRect = stashLabelRect(cell, row, options);
        stashRect && point.x() >= stashRect->left() && point.x() < stashRect->right())
        return Hit{Hit::Kind::stashLabel, nullptr, std::nullopt};
    for (const LabelPlacement& placement : labelPlacements(cell, row, options)) {
        // The gap after a label belongs to it, which leaves no dead space between neighbours. The
        // right end is exclusive, so a point on the border belongs to the next label.
        if (point.x() >= placement.rect.left() && point.x() < placement.rect.right() + placement.gap)
            return Hit{Hit::Kind::label, placement.label, std::nullopt};
    }
    const GraphInfo info = row.graphInfo();
    const QRectF area(cell);
    if (info.lineId != graphNone && info.currentCommitColumn != graphNone) {
        const QPointF centre(area.left() + columnX(info.currentCommitColumn), area.top() + area.height() / 2);
        const QPointF offset = point - centre;
        // The reach is the dot's radius of 2.5 plus 1.5, so a point up to 4 away from the centre
        // hits.
        if (std::hypot(offset.x(), offset.y()) <= dotDiameter / 2 + 1.5)
            return Hit{Hit::Kind::commitDot, nullptr, std::nullopt};
    }
    QPainterPathStroker stroker;
    // The stroke extends to both sides of the path, so twice the distance makes a line react
    // within 3 points on either side, wider than the 1.5 it is drawn with.
    stroker.setWidth(2 * lineHitDistance);
    for (const GraphLine& line : info.lines) {
        // Where lines cross, the earlier one in the row's list is reported, though the later one
        // is painted on top.
        if (stroker.createStroke(linePath(line, area)).contains(point))
            return {Hit::Kind::line, nullptr, line};
    }
    return {};
}
