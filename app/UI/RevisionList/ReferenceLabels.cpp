/*
 * Builds, measures and paints the labels of a commit-list row. labels() turns the row's
 * references, or its stash name, into a list of labels with fixed widths and gaps; width() and
 * paint() then take that same list and step through it with the same arithmetic, so the space
 * reserved matches what is drawn. A label with a null reference stands for a stash, and the
 * colours and search highlighting are chosen on that basis.
 */
#include "UI/RevisionList/ReferenceLabels.h"

#include <algorithm>

#include <QCollator>
#include <QFontMetricsF>
#include <QPainterPath>

#include "Models/RepositoryStashes.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"
#include "UI/RevisionList/SubjectHighlighting.h"

namespace ReferenceLabels {

namespace {

// The slot for the ahead/behind dot, and also the whole width of a tracked remote branch's label
// in compact mode.
constexpr double markerWidth = 12;
constexpr double markerDiameter = 5;
// Room for the mark of the checked-out branch.
constexpr double activeMarkWidth = 12;

const QFont& labelFont(bool bold) {
    return bold ? SubjectHighlighting::headFont() : SubjectHighlighting::commitListFont();
}

const LocalBranch* asLocal(const Reference& reference) { return dynamic_cast<const LocalBranch*>(&reference); }

bool isActiveLocal(const Reference& reference) {
    const LocalBranch* local = asLocal(reference);
    return local && local->isActive();
}

QString labelText(const Reference& reference) {
    if (const auto* mark = dynamic_cast<const BisectMark*>(&reference))
        return QStringLiteral("bisect: ") + mark->abbreviatedName();
    return reference.name();
}

// Maps the row to its entry in the stash list. An index past the end gives none, and labels() then
// treats the row as an ordinary one.
std::optional<QString> stashName(const DecoratedRevision& row) {
    const RevisionVisualGraph& graph = *row.revisionVisualGraph();
    if (!graph.isStash(row.row()))
        return std::nullopt;
    const uint32_t index = graph.visibleItems()[static_cast<size_t>(row.row())].index();
    const auto& items = graph.stashes()->items();
    if (index >= items.size())
        return std::nullopt;
    return items[index]->reflogName();
}

struct Colors {
    QColor fill;
    QColor border;
};

// Null selects the stash colours. A type not tested for, local branches included, falls through to
// the local branch colours at the end.
Colors colorsOf(const Reference* reference) {
    const Theme& theme = Theme::shared();
    if (!reference)
        return {theme.revisionListStashBackgroundColor.color(), theme.revisionListStashBorderColor.color()};
    if (dynamic_cast<const RemoteBranch*>(reference))
        return {theme.revisionListRemoteBranchBackgroundColor.color(),
                theme.revisionListRemoteBranchBorderColor.color()};
    if (dynamic_cast<const Tag*>(reference))
        return {theme.revisionListTagBackgroundColor.color(), theme.revisionListTagBorderColor.color()};
    if (const auto* mark = dynamic_cast<const BisectMark*>(reference)) {
        switch (mark->kind()) {
        case BisectMark::Kind::good:
            return {theme.revisionListBisectGoodBackgroundColor.color(),
                    theme.revisionListBisectGoodBorderColor.color()};
        case BisectMark::Kind::bad:
            return {theme.revisionListBisectBadBackgroundColor.color(),
                    theme.revisionListBisectBadBorderColor.color()};
        case BisectMark::Kind::skip:
            return {theme.revisionListBisectSkipBackgroundColor.color(),
                    theme.revisionListBisectSkipBorderColor.color()};
        }
    }
    return {theme.revisionListLocalBranchBackgroundColor.color(),
            theme.revisionListLocalBranchBorderColor.color()};
}

// dynamic_cast of a null pointer yields null, so a stash label is never highlighted.
bool highlightsSearch(const Reference* reference) {
    return dynamic_cast<const Branch*>(reference) || dynamic_cast<const Tag*>(reference);
}

} // namespace

bool compactBranchLabels() { return UserDefaults::standard().boolForKey(QStringLiteral("compactBranchLabels")); }

std::vector<Label> labels(const DecoratedRevision& row, bool compact) {
    std::vector<Label> result;
    if (const std::optional<QString> stash = stashName(row)) {
        const double textWidth = QFontMetricsF(SubjectHighlighting::commitListFont()).horizontalAdvance(*stash);
        result.push_back(Label{nullptr, *stash, false, true, textWidth + 10, 4});
        return result;
    }
    std::vector<std::shared_ptr<const Reference>> references;
    for (const DecoratedReference& decorated : row.references())
        references.push_back(decorated.reference);
    // Numeric mode compares digit runs by value, so release-2 sorts before release-10; names the
    // collator finds equal keep the row's order through the stable sort.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(references.begin(), references.end(), [&](const auto& left, const auto& right) {
        return collator.compare(left->fullReference(), right->fullReference()) < 0;
    });
    // Looks through all references, wherever they stand, so the answer does not change when the
    // labels are reordered below.
    auto isTrackedRemote = [&](const Reference& reference) {
        if (!dynamic_cast<const RemoteBranch*>(&reference))
            return false;
        return std::any_of(references.begin(), references.end(), [&](const auto& other) {
            const LocalBranch* local = asLocal(*other);
            return local && local->upstreamFullReference() == reference.fullReference();
        });
    };
    if (compact) {
        // Walks the local branches at the front and stops at the first other label. With main
        // tracking origin/main, the order main, topic, origin/main becomes topic, origin/main,
        // main; topic without an upstream then advances i, and origin/main ends the loop. A
        // rotation leaves i in place, yet the loop ends, because each one moves a local branch
        // behind a remote one, out of that leading run.
        for (size_t i = 0; i < references.size() && asLocal(*references[i]);) {
            const auto& upstream = asLocal(*references[i])->upstreamFullReference();
            const auto remote = std::find_if(references.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                             references.end(), [&](const auto& other) {
                                                 return dynamic_cast<const RemoteBranch*>(other.get()) &&
                                                        upstream == other->fullReference();
                                             });
            if (!upstream || remote == references.end()) {
                ++i;
                continue;
            }
            // The local branch goes after its upstream; position i now holds the next label.
            std::rotate(references.begin() + static_cast<std::ptrdiff_t>(i),
                        references.begin() + static_cast<std::ptrdiff_t>(i) + 1, remote + 1);
        }
    }
    for (const auto& reference : references) {
        Label label;
        label.reference = reference;
        if (compact && isTrackedRemote(*reference)) {
            label.showsText = false;
            label.width = markerWidth;
            label.gap = 2;
        } else {
            label.text = labelText(*reference);
            label.bold = isActiveLocal(*reference);
            // The 10 is padding around the text; the checked-out branch adds 14 for its mark, so a
            // text 40 wide gives 50, or 64 when bold.
            label.width = QFontMetricsF(labelFont(label.bold)).horizontalAdvance(label.text) + 10 +
                          (label.bold ? 2 + activeMarkWidth : 0);
        }
        result.push_back(std::move(label));
    }
    return result;
}

// The final 2 is the left inset from which paint() starts. A label 50 wide with a gap of 4 takes
// 56, or 69 with an ahead/behind marker.
double width(const DecoratedRevision& row, const std::vector<Label>& labels) {
    double total = row.aheadBehind() == AheadBehindState::none ? 0 : markerWidth + 1;
    for (const Label& label : labels)
        total += label.width + label.gap;
    return labels.empty() ? total : total + 2;
}

void paint(QPainter& painter, const QRectF& area, const DecoratedRevision& row, const std::vector<Label>& labels,
           const std::optional<QString>& searchString) {
    const Theme& theme = Theme::shared();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    double x = area.left() + 2;
    if (row.aheadBehind() != AheadBehindState::none) {
        const QColor color = row.aheadBehind() == AheadBehindState::ahead ? theme.tableViewAheadBadgeColor.color()
                                                                          : theme.tableViewBehindBadgeColor.color();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(x, area.center().y() - markerDiameter / 2, markerDiameter, markerDiameter));
        x += markerWidth + 1;
    }
    // labels() gives a stash row exactly one label, without a reference, which is what picks the
    // stash text colour here.
    const QColor textColor =
        (labels.size() == 1 && !labels.front().reference ? theme.revisionListStashLabelTextColor
                                                          : theme.revisionListLabelTextColor)
            .color();
    for (const Label& label : labels) {
        // The half-pixel inset centres the 1-pixel border on whole pixels: at x = 2 a label 50
        // wide has its outline from 2.5 to 51.5 and so covers 2 to 52.
        const QRectF body(x + 0.5, area.top() + 2.5, label.width - 1, area.height() - 5);
        const Colors colors = colorsOf(label.reference.get());
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(colors.fill);
        painter.drawRoundedRect(body, 3, 3);
        double textLeft = body.left() + 5;
        if (label.bold) {
            // The checked-out branch: a filled mark before its name.
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.border);
            painter.drawEllipse(QRectF(textLeft, body.center().y() - 3, 6, 6));
            textLeft += activeMarkWidth;
        }
        // A tracked remote branch in compact mode stays a bare coloured box.
        if (label.showsText) {
            AttributedString text(label.text);
            if (highlightsSearch(label.reference.get()))
                SubjectHighlighting::highlightSearchMatches(text, searchString);
            text.draw(painter, QRectF(textLeft, body.top(), body.right() - textLeft, body.height()),
                      labelFont(label.bold), textColor);
        }
        // Must advance exactly as width() adds up, or the labels would run past the space reserved
        // for them.
        x += label.width + label.gap;
    }
    painter.restore();
}

} // namespace ReferenceLabels
