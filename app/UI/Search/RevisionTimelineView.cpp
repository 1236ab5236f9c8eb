/*
 * Shows revisions as ticks along a time axis, in two stages: make computes a drawing whose y grows
 * upwards, and paintEvent flips and paints it. The drawing is not stored but computed again at
 * each paint from the revisions, the active ids and the width, so the setters need only ask for a
 * repaint. The axis covers whole months and has one of three rulers, chosen by how many hours one
 * point stands for. With fewer than three revisions there is no drawing and the size hints have no
 * height.
 */
#include "UI/Search/RevisionTimelineView.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "Controls/ControlFonts.h"
#include "Platform/DesktopAppearance.h"
#include "Services/Theme.h"
#include "Services/ThemeColor.h"

namespace {

// Shared by make and drawsRevisions, so that the view asks for height just when it has enough
// revisions to draw.
constexpr size_t kMinimumRevisions = 3;
// Heights count up from the bottom edge. The strip covers 25 to 39.5; ruler ticks run down from
// 25, revision ticks up from 25 to 40.
constexpr double kStripBottom = 25;
constexpr double kStripHeight = 14.5;
constexpr double kTickTop = 40;
constexpr double kMonthTickBottom = 20;
constexpr double kYearTickBottom = 15;
constexpr double kMarkerTip = 35;
constexpr double kMarkerHalfWidth = 3;
// Both limits are in hours per point. A month of 30 days has 720 hours: below the first limit it
// is wider than 72 points, and from the second on it is at most 12 points wide.
constexpr double kMonthScaleLimit = 10;
constexpr double kYearBandLimit = 60;

} // namespace

// The date is converted to timeZone before its month is read: 31 May 23:00 UTC is already 1 June
// in a zone two hours ahead, and gives 1 June.
QDateTime RevisionTimelineDrawing::startOfMonth(const QDateTime& date, const QTimeZone& timeZone) {
    const QDate day = date.toTimeZone(timeZone).date();
    return QDateTime(QDate(day.year(), day.month(), 1), QTime(0, 0), timeZone);
}

// Going to the first of the month before adding keeps the day from being clamped: 31 January gives
// 1 February, not the end of February.
QDateTime RevisionTimelineDrawing::startOfNextMonth(const QDateTime& date, const QTimeZone& timeZone) {
    return startOfMonth(date, timeZone).addMonths(1);
}

QDateTime RevisionTimelineDrawing::startOfNextYear(const QDateTime& date, const QTimeZone& timeZone) {
    const QDate day = date.toTimeZone(timeZone).date();
    return QDateTime(QDate(day.year(), 1, 1), QTime(0, 0), timeZone).addYears(1);
}

RevisionTimelineDrawing
RevisionTimelineDrawing::make(const std::vector<std::shared_ptr<const RevisionWithFiles>>& revisions,
                              const std::optional<Sha>& activeRevisionSha,
                              const std::optional<Sha>& activeRevisionSha2, double width,
                              const QTimeZone& timeZone) {
    RevisionTimelineDrawing drawing;
    // Returns before strip is set, which is what paintEvent tests. Written as a negation, the
    // width test also turns away a NaN.
    if (revisions.size() < kMinimumRevisions || !(width > 0))
        return drawing;
    drawing.strip = QRectF(0, kStripBottom, width, kStripHeight);

    const auto dateOf = [](const std::shared_ptr<const RevisionWithFiles>& entry) {
        return entry->revision()->header().authorDate;
    };
    const auto [earliest, latest] =
        std::minmax_element(revisions.begin(), revisions.end(),
                            [&](const auto& a, const auto& b) { return dateOf(a) < dateOf(b); });
    const QDateTime start = startOfMonth(dateOf(*earliest), timeZone);
    // The month after the latest revision, not after the first listed one: a list in another order keeps
    // every revision inside the axis. The axis is therefore at least one month long.
    const QDateTime end = startOfNextMonth(dateOf(*latest), timeZone);
    // Spreads the hours of the axis over the width. A month of 30 days on 360 points gives 720 /
    // 360 = 2 hours per point, and a date 36 hours after start lies at x = 18. The axis is never
    // empty, so h is above zero.
    const double hours = static_cast<double>(start.secsTo(end)) / 3600.0;
    const double h = hours / width;
    drawing.hoursPerPoint = h;
    const auto x = [&](const QDateTime& date) {
        return static_cast<double>(start.secsTo(date)) / 3600.0 / h;
    };
    const auto tick = [](double at, double bottom) {
        return Line{QPointF(at, kStripBottom), QPointF(at, bottom)};
    };

    if (h < kMonthScaleLimit) {
        for (QDateTime month = start; month < end; month = startOfNextMonth(month, timeZone)) {
            const double at = x(month);
            drawing.rulerTicks.push_back(tick(at, kMonthTickBottom));
            const QDate day = month.toTimeZone(timeZone).date();
            // At the left edge the 100 point box would centre its text on x = 0 and lose half of
            // it; the shift centres the text on x = 20.
            const double shift = at == 0 ? 20 : 0;
            drawing.labels.push_back(
                {QString::number(day.month()) + QLatin1Char('/') + QString::number(day.year()),
                 QRectF(at - 50 + shift, 10, 100, 10)});
        }
    } else if (h < kYearBandLimit) {
        // The first band starts at the first month of the axis, later ones in January. A band is
        // measured to the next January even when the axis ends sooner, so the last one may reach
        // past the right edge; the min below then ends the loop.
        for (QDateTime current = start; current < end;) {
            const QDateTime nextYear = startOfNextYear(current, timeZone);
            const double left = x(current);
            const double bandWidth = x(nextYear) - left;
            const int year = current.toTimeZone(timeZone).date().year();
            // Only even years are filled, so neighbouring bands differ whichever year comes first.
            drawing.yearBands.push_back({QRectF(left, 10, bandWidth, 15), year % 2 == 0});
            drawing.labels.push_back({QString::number(year), QRectF(left, 2, bandWidth, 10)});
            current = std::min(nextYear, end);
        }
        for (QDateTime month = start; month < end; month = startOfNextMonth(month, timeZone)) {
            const double at = x(month);
            // The month at the left edge gets neither a tick nor a number.
            if (!(at > 0))
                continue;
            drawing.rulerTicks.push_back(tick(at, kMonthTickBottom));
            const int number = month.toTimeZone(timeZone).date().month();
            drawing.labels.push_back(
                {QString::number(number), QRectF(at - 8 + (number == 1 ? 2 : 0), 12, 16, 10)});
        }
    } else {
        // Months are too narrow for numbers here. Each still has a tick, but only January has a
        // label, the year, and a longer tick that reaches down to 15 instead of 20.
        for (QDateTime month = start; month < end; month = startOfNextMonth(month, timeZone)) {
            const double at = x(month);
            const QDate day = month.toTimeZone(timeZone).date();
            if (day.month() == 1) {
                drawing.rulerTicks.push_back(tick(at, kYearTickBottom));
                drawing.labels.push_back({QString::number(day.year()), QRectF(at - 50, 5, 100, 10)});
            } else {
                drawing.rulerTicks.push_back(tick(at, kMonthTickBottom));
            }
        }
    }

    // The active revisions are held back and added after the loop, so that their ticks are painted
    // over the others. An active id that is not in the list leaves its value empty and gets no
    // marker.
    std::optional<double> first;
    std::optional<double> second;
    for (const auto& entry : revisions) {
        const Sha& sha = entry->revision()->sha();
        const double at = x(dateOf(entry));
        // When both active ids are the same, this test takes the revision and there is only one
        // marker.
        if (activeRevisionSha && sha == *activeRevisionSha)
            first = at;
        else if (activeRevisionSha2 && sha == *activeRevisionSha2)
            second = at;
        else
            drawing.revisionTicks.push_back(tick(at, kTickTop));
    }
    for (const std::optional<double>& marked : {first, second}) {
        if (!marked)
            continue;
        drawing.revisionTicks.push_back(
            Line{QPointF(*marked, kStripBottom), QPointF(*marked, kTickTop), true});
        drawing.markerTips.push_back(QPointF(*marked, kMarkerTip));
    }
    return drawing;
}

RevisionTimelineView::RevisionTimelineView(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateColors();
}

bool RevisionTimelineView::drawsRevisions() const {
    return revisions_.size() >= kMinimumRevisions;
}

QSize RevisionTimelineView::sizeHint() const {
    return {400, drawsRevisions() ? kHeight : 0};
}

QSize RevisionTimelineView::minimumSizeHint() const {
    return {0, drawsRevisions() ? kHeight : 0};
}

void RevisionTimelineView::setRevisions(std::vector<std::shared_ptr<const RevisionWithFiles>> revisions) {
    // Read before the list is replaced. The size hints change only when the count crosses the
    // minimum, as from 2 to 3 revisions; otherwise a repaint is enough.
    const bool drew = drawsRevisions();
    revisions_ = std::move(revisions);
    if (drew != drawsRevisions())
        updateGeometry();
    update();
}

void RevisionTimelineView::setActiveRevisionShas(std::optional<Sha> first, std::optional<Sha> second) {
    activeRevisionSha_ = first;
    activeRevisionSha2_ = second;
    update();
}

// The colours are kept between paints, so changeEvent calls this again when the palette or the
// style changes.
void RevisionTimelineView::updateColors() {
    const bool dark = DesktopAppearance::isDark(palette());
    alternationColor_ = QColor(128, 128, 128);
    alternationColor_.setAlphaF(dark ? 0.3f : 0.1f);
    backgroundColor_ = palette().color(QPalette::Base);
    activeRevisionColor_ = ThemeColor::platform(ThemeColor::PlatformColor::controlAccent).resolve(this);
}

void RevisionTimelineView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateColors();
    QWidget::changeEvent(event);
}

RevisionTimelineDrawing RevisionTimelineView::drawing() const {
    return RevisionTimelineDrawing::make(revisions_, activeRevisionSha_, activeRevisionSha2_, width(),
                                         timeZone);
}

void RevisionTimelineView::paintEvent(QPaintEvent*) {
    const RevisionTimelineDrawing timeline = drawing();
    if (!timeline.strip)
        return;
    QPainter painter(this);
    // The drawing's y grows upwards from the bottom edge.
    const double bottom = height();
    const auto point = [&](const QPointF& p) { return QPointF(p.x(), bottom - p.y()); };
    // A QRectF starts at its top, so its height is subtracted too. In a view 50 high the strip, at
    // 25 and 14.5 high, gets its top at 50 - 25 - 14.5 = 10.5.
    const auto rect = [&](const QRectF& r) {
        return QRectF(r.x(), bottom - r.y() - r.height(), r.width(), r.height());
    };
    const QColor separator = Theme::shared().separatorColor.resolve(this);

    // Later steps paint over earlier ones: strip, year bands, ruler ticks, labels, revision ticks
    // and, on top, the markers.
    painter.setPen(QPen(separator, 1));
    painter.drawLine(point(QPointF(0, kStripBottom)), point(QPointF(width(), kStripBottom)));
    painter.fillRect(rect(*timeline.strip), backgroundColor_);
    // No brush is set, so this draws just the outline and leaves the filled background visible.
    painter.drawRect(rect(*timeline.strip));
    for (const auto& band : timeline.yearBands) {
        if (band.filled)
            painter.fillRect(rect(band.rect), alternationColor_);
    }
    for (const auto& line : timeline.rulerTicks)
        painter.drawLine(point(line.from), point(line.to));
    QFont font = systemFontOfSize(9);
    painter.setFont(font);
    painter.setPen(Theme::shared().secondaryLabelColor.resolve(this));
    for (const auto& label : timeline.labels)
        painter.drawText(rect(label.rect), Qt::AlignHCenter | Qt::AlignVCenter, label.text);
    for (const auto& line : timeline.revisionTicks) {
        painter.setPen(QPen(line.active ? activeRevisionColor_ : separator, 1));
        painter.drawLine(point(line.from), point(line.to));
    }
    // Turned on only now, for the slanted sides of the markers; the straight lines above are drawn
    // without it.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QPointF& tip : timeline.markerTips) {
        // The base is 6 wide at height 40, and the tip points down into the strip, to height 35.
        QPainterPath triangle;
        triangle.moveTo(point(QPointF(tip.x() - kMarkerHalfWidth, kTickTop)));
        triangle.lineTo(point(QPointF(tip.x() + kMarkerHalfWidth, kTickTop)));
        triangle.lineTo(point(tip));
        triangle.closeSubpath();
        painter.fillPath(triangle, activeRevisionColor_);
    }
}
