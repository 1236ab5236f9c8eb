/*
 * Checks the revision timeline in two layers: the drawing data that Drawing::make computes from
 * revisions, marked ids, a width and a time zone, and the widget that shows it. The first layer
 * needs no window, so positions, ticks, bands and labels are compared as plain numbers. The scale
 * in hours per point decides what the ruler shows, from a single month over numbered months in
 * year bands to long ticks for years. Dates and zone are fixed to UTC, which keeps the results
 * independent of the machine.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include <QDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Platform/DesktopAppearance.h"
#include "Screenshot.h"
#include "UI/Search/RevisionTimelineView.h"

namespace {

using Drawing = RevisionTimelineDrawing;

const QTimeZone kUtc = QTimeZone::utc();

// Pads the decimal number with zeros to the 40 digits of an id, so 2 becomes 39 zeros and a 2.
// Decimal digits are valid hex digits, so the result can be dereferenced unchecked as long as the
// number is not negative.
Sha shaOf(int number) {
    return *Sha::fromHexString(QString("%1").arg(number, 40, 10, QLatin1Char('0')));
}

// The number serves as both the id and the object handle, so a revision can be found again through
// shaOf. The list of changed files stays empty.
std::shared_ptr<const RevisionWithFiles> revisionAt(int number, const QDateTime& date) {
    RevisionHeader header;
    header.author = std::make_shared<const UserIdentity>("Ada", "ada@example.com");
    header.authorDate = date;
    header.message = "change";
    return std::make_shared<const RevisionWithFiles>(
        std::make_shared<const Revision>(shaOf(number), static_cast<OidHandle>(number), header),
        std::vector<std::shared_ptr<const ChangedFile>>());
}

// Noon is twelve hours from either midnight, so a date at the edge of a month stays clearly inside
// it.
QDateTime utc(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(12, 0), kUtc);
}

// Revisions at the given dates, numbered from 1, newest first as the windows list them.
std::vector<std::shared_ptr<const RevisionWithFiles>> history(std::vector<QDateTime> dates) {
    // Sorting comes before numbering, so the order of the arguments does not matter and number 1
    // is the latest date. Tests that mark shaOf(2) rely on this: for the first days of January to
    // April it means March.
    std::sort(dates.begin(), dates.end(), std::greater<>());
    std::vector<std::shared_ptr<const RevisionWithFiles>> revisions;
    for (size_t i = 0; i < dates.size(); ++i)
        revisions.push_back(revisionAt(static_cast<int>(i) + 1, dates[i]));
    return revisions;
}

std::vector<QString> texts(const Drawing& drawing) {
    std::vector<QString> result;
    for (const auto& label : drawing.labels)
        result.push_back(label.text);
    return result;
}

TEST(RevisionTimelineView, TooFewRevisionsOrNoWidthDrawNothing) {
    const auto three = history({utc(2020, 1, 5), utc(2020, 1, 6), utc(2020, 1, 7)});
    const struct {
        size_t count;
        double width;
    } cases[] = {{0, 400}, {1, 400}, {2, 400}, {3, 0}, {3, -5}};
    // Three revisions are the fewest that are drawn. The last two cases have enough of them, but a
    // width of zero or less gives no usable scale, as the hours are divided by the width.
    for (const auto& entry : cases) {
        const std::vector<std::shared_ptr<const RevisionWithFiles>> some(three.begin(),
                                                                         three.begin() + entry.count);
        const Drawing drawing = Drawing::make(some, std::nullopt, std::nullopt, entry.width, kUtc);
        EXPECT_FALSE(drawing.strip.has_value());
        EXPECT_TRUE(drawing.revisionTicks.empty() && drawing.rulerTicks.empty() && drawing.labels.empty());
    }
}

// A window lays the strip out between its bar and its lists: with nothing to draw it leaves no empty band.
TEST(RevisionTimelineView, WithTooFewRevisionsTheStripTakesNoHeight) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* timeline = new RevisionTimelineView(&window);
    layout->addWidget(timeline);
    // The stretch of 1 lets this empty widget take the remaining height, so the timeline gets only
    // what it asks for.
    layout->addWidget(new QWidget(&window), 1);
    window.resize(600, 300);
    window.show();
    const auto three = history({utc(2020, 1, 5), utc(2020, 1, 6), utc(2020, 1, 7)});
    // The counts go up and down again, so the height must also return to 0 after a strip was shown
    // and not merely start there.
    for (const size_t count : {size_t(0), size_t(2), size_t(3), size_t(1)}) {
        SCOPED_TRACE(count);
        timeline->setRevisions({three.begin(), three.begin() + static_cast<std::ptrdiff_t>(count)});
        // A changed size normally takes effect when the posted layout request is handled.
        // Activating the layout applies it at once, so the height can be read without running the
        // event loop.
        layout->activate();
        EXPECT_EQ(timeline->height(), count >= 3 ? RevisionTimelineView::kHeight : 0);
    }
}

TEST(RevisionTimelineView, OneMonthShowsMonthAndYearAtTheLeftEdge) {
    const Drawing drawing = Drawing::make(history({utc(2021, 3, 2), utc(2021, 3, 15), utc(2021, 3, 30)}),
                                          std::nullopt, std::nullopt, 400, kUtc);
    ASSERT_TRUE(drawing.strip.has_value());
    EXPECT_EQ(*drawing.strip, QRectF(0, 25, 400, 14.5));
    // The axis covers the whole month and not just the time between the first and last revision:
    // 31 days are 744 hours, which over 400 points makes 1.86 hours per point.
    EXPECT_NEAR(drawing.hoursPerPoint, 31 * 24 / 400.0, 1e-9);
    ASSERT_EQ(drawing.rulerTicks.size(), 1u);
    EXPECT_EQ(drawing.rulerTicks[0].to, QPointF(0, 20));
    ASSERT_EQ(drawing.labels.size(), 1u);
    EXPECT_EQ(drawing.labels[0].text, QString("3/2021"));
    // The box is 100 wide and centred on x = 20, so it begins left of the strip while its text
    // stands near the left edge.
    EXPECT_EQ(drawing.labels[0].rect, QRectF(-30, 10, 100, 10));
    EXPECT_EQ(drawing.revisionTicks.size(), 3u);
}

TEST(RevisionTimelineView, TwoYearsShowAlternatingYearBandsAndMonthNumbers) {
    const Drawing drawing = Drawing::make(history({utc(2020, 1, 10), utc(2020, 7, 1), utc(2021, 12, 20)}),
                                          std::nullopt, std::nullopt, 600, kUtc);
    // The axis covers both years in full: 366 + 365 days are 17544 hours, which over 600 points
    // makes about 29 hours per point. That is between the limits 10 and 60, where year bands with
    // month numbers are expected.
    EXPECT_GE(drawing.hoursPerPoint, 10);
    EXPECT_LT(drawing.hoursPerPoint, 60);
    ASSERT_EQ(drawing.yearBands.size(), 2u);
    EXPECT_TRUE(drawing.yearBands[0].filled);
    EXPECT_FALSE(drawing.yearBands[1].filled);
    EXPECT_EQ(drawing.yearBands[0].rect.left(), 0);
    EXPECT_NEAR(drawing.yearBands[1].rect.right(), 600, 1e-6);
    const std::vector<QString> labels = texts(drawing);
    // The year labels come before the month numbers, which is why the search for January below
    // skips the first two labels.
    EXPECT_EQ(labels[0], QString("2020"));
    EXPECT_EQ(labels[1], QString("2021"));
    // Every month start but the left edge: February 2020 to December 2021.
    EXPECT_EQ(drawing.rulerTicks.size(), 23u);
    // The axis begins in January 2020, but that month has no tick at the left edge. The "1" found
    // here is therefore January 2021, and its label sits 2 points right of where the second band
    // starts.
    const auto january = std::find_if(drawing.labels.begin() + 2, drawing.labels.end(),
                                      [](const auto& label) { return label.text == "1"; });
    ASSERT_NE(january, drawing.labels.end());
    EXPECT_NEAR(january->rect.center().x(), drawing.yearBands[1].rect.left() + 2, 1e-6);
}

TEST(RevisionTimelineView, TenYearsShowLongerTicksWithTheYearAtEachJanuary) {
    const Drawing drawing = Drawing::make(history({utc(2010, 1, 10), utc(2015, 6, 1), utc(2019, 12, 20)}),
                                          std::nullopt, std::nullopt, 600, kUtc);
    // Ten full years with two leap days are 3652 days or 87648 hours, about 146 hours per point
    // over 600 points. At this scale the bands give way to ticks.
    EXPECT_GE(drawing.hoursPerPoint, 60);
    EXPECT_TRUE(drawing.yearBands.empty());
    // Unlike in the view of two years, the left edge counts here: 12 months in 10 years make 120
    // ticks. Ten of them are January ticks, which reach up to y = 15 and carry the year.
    EXPECT_EQ(drawing.rulerTicks.size(), 120u);
    const auto longTicks = std::count_if(drawing.rulerTicks.begin(), drawing.rulerTicks.end(),
                                         [](const auto& tick) { return tick.to.y() == 15; });
    EXPECT_EQ(longTicks, 10);
    EXPECT_EQ(texts(drawing).front(), QString("2010"));
    EXPECT_EQ(drawing.labels.size(), 10u);
}

TEST(RevisionTimelineView, EveryRevisionLiesInsideTheAxisWhateverTheOrder) {
    // The first listed revision is not the newest.
    auto revisions = history({utc(2019, 5, 1), utc(2020, 2, 1), utc(2022, 11, 30), utc(2018, 1, 1)});
    // history has sorted the list, so it is rotated afterwards: 2022, 2020, 2019, 2018 becomes
    // 2019, 2018, 2022, 2020. An axis taken from the two ends of the list would span only 2019 to
    // 2020 and leave the other two revisions outside.
    std::rotate(revisions.begin(), revisions.begin() + 2, revisions.end());
    const Drawing drawing = Drawing::make(revisions, std::nullopt, std::nullopt, 500, kUtc);
    ASSERT_EQ(drawing.revisionTicks.size(), revisions.size());
    for (const auto& tick : drawing.revisionTicks) {
        EXPECT_GE(tick.from.x(), 0);
        EXPECT_LT(tick.from.x(), 500);
    }
}

TEST(RevisionTimelineView, MarkedRevisionsGetAccentTicksAndTriangles) {
    const auto revisions = history({utc(2021, 1, 1), utc(2021, 2, 1), utc(2021, 3, 1), utc(2021, 4, 1)});
    const struct {
        std::optional<Sha> first;
        std::optional<Sha> second;
        size_t marked;
    } cases[] = {{std::nullopt, std::nullopt, 0},
                 {shaOf(2), std::nullopt, 1},
                 {shaOf(2), shaOf(4), 2},
                 {std::nullopt, shaOf(3), 1}};
    // Either id may be absent, and the second one alone marks a revision just as the first one
    // does.
    for (const auto& entry : cases) {
        const Drawing drawing = Drawing::make(revisions, entry.first, entry.second, 400, kUtc);
        // Marking changes how a revision is drawn, not how many ticks there are.
        ASSERT_EQ(drawing.revisionTicks.size(), revisions.size());
        const auto accent = std::count_if(drawing.revisionTicks.begin(), drawing.revisionTicks.end(),
                                          [](const auto& tick) { return tick.active; });
        EXPECT_EQ(static_cast<size_t>(accent), entry.marked);
        ASSERT_EQ(drawing.markerTips.size(), entry.marked);
        // Each marked revision has one triangle, and all tips lie at the same height whatever the
        // date.
        for (const QPointF& tip : drawing.markerTips)
            EXPECT_EQ(tip.y(), 35);
        // Marked revisions are drawn last, over the others.
        for (size_t i = revisions.size() - entry.marked; i < revisions.size(); ++i)
            EXPECT_TRUE(drawing.revisionTicks[i].active);
    }
}

TEST(RevisionTimelineView, YearBandsFollowTheAppearanceAndTheViewIsSavedAsAPicture) {
    RevisionTimelineView view;
    view.timeZone = kUtc;
    view.resize(600, RevisionTimelineView::kHeight);
    view.setPalette(DesktopAppearance::darkPalette());
    // Called by hand after each palette change, so the colour read next belongs to the palette
    // just set. The bands are stronger on dark, 0.3 against 0.1, and the tolerance allows for
    // rounding of the stored alpha.
    view.updateColors();
    EXPECT_NEAR(view.alternationColor().alphaF(), 0.3, 0.01);
    view.setPalette(DesktopAppearance::lightPalette());
    view.updateColors();
    EXPECT_NEAR(view.alternationColor().alphaF(), 0.1, 0.01);

    view.setRevisions(history({utc(2020, 1, 10), utc(2020, 4, 1), utc(2020, 9, 3), utc(2021, 3, 3),
                               utc(2021, 8, 20), utc(2021, 12, 20)}));
    // Counted from the newest, 2 is August 2021 and 5 is April 2020, so the two marks lie well
    // apart on the strip.
    view.setActiveRevisionShas(shaOf(2), shaOf(5));
    const QImage image = view.grab().toImage();
    // The strip is drawn: the accent colour appears where the marked revisions are.
    const QColor accent = view.activeRevisionColor();
    // One pixel of exactly the accent colour is enough, and both loops stop at the first hit.
    // Pixels blended at an edge do not count.
    bool accentSeen = false;
    for (int x = 0; x < image.width() && !accentSeen; ++x) {
        for (int y = 0; y < image.height() && !accentSeen; ++y)
            accentSeen = image.pixelColor(x, y) == accent;
    }
    EXPECT_TRUE(accentSeen);
    EXPECT_FALSE(tarn::test::saveScreenshot(image, "revision-timeline-screenshot").isEmpty());
}

} // namespace
