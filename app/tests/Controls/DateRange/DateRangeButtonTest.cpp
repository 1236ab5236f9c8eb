/*
 * Drives the date range popover on its own and then through the button that opens it. Data flows
 * two ways: updatePickers() copies start, end and the limits into the pickers without telling the
 * delegate, while an edit in a picker is first corrected against the other picker and then
 * reported. The button hands its range and limits to a new popover at each press and takes the
 * popover's edits over at once.
 */
#include <QDateTimeEdit>

#include <gtest/gtest.h>

#include "Controls/DateRange/DateRangeButton.h"
#include "Extensions/Foundation/SharedDateFormatters.h"

namespace {

QDateTime at(int year, int month, int day, int hour = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

// Derives from QObject as well as from the interface because setDelegate() takes both: the object
// side lets the popover notice that its delegate has been destroyed.
struct RecordingDelegate : QObject, StatisticsDateRangeChangedDelegate {
    std::vector<std::pair<QDateTime, QDateTime>> ranges;
    void dateRangeChanged(const QDateTime& start, const QDateTime& end) override {
        ranges.emplace_back(start, end);
    }
};

TEST(StatisticsDateRangePopoverTest, PickersCannotInvertTheRangeAndKeepTheChosenTimes) {
    StatisticsDateRangePopoverController popover;
    RecordingDelegate delegate;
    popover.setDelegate(&delegate, &delegate);
    // The fields reach the pickers only through updatePickers(). Each bound is pushed on its own,
    // so a start that is already set must survive the later push of the end, hour included.
    popover.start = at(2024, 5, 3, 17);
    popover.updatePickers();
    popover.end = at(2024, 5, 5, 9);
    popover.updatePickers();
    EXPECT_EQ(popover.startDatePicker()->dateTime(), at(2024, 5, 3, 17));
    EXPECT_EQ(popover.endDatePicker()->dateTime(), at(2024, 5, 5, 9));
    EXPECT_TRUE(delegate.ranges.empty());

    // A start after the end moves back to the end.
    popover.startDatePicker()->setDateTime(at(2024, 6, 1));
    // One edit gives one report: pulling the picker back from 1 June to 5 May 09:00 adds no second
    // one.
    ASSERT_EQ(delegate.ranges.size(), 1u);
    EXPECT_EQ(delegate.ranges[0], std::make_pair(at(2024, 5, 5, 9), at(2024, 5, 5, 9)));
    // An end before the start moves up to the start.
    popover.endDatePicker()->setDateTime(at(2024, 1, 1));
    EXPECT_EQ(delegate.ranges.back(), std::make_pair(at(2024, 5, 5, 9), at(2024, 5, 5, 9)));
    // 4 May 17:00 lies before the end, so it is taken as it is; the earlier corrections have left
    // no lasting limit on the start.
    popover.startDatePicker()->setDateTime(at(2024, 5, 4, 17));
    EXPECT_EQ(delegate.ranges.back(), std::make_pair(at(2024, 5, 4, 17), at(2024, 5, 5, 9)));

    // With limits, both pickers get the same interval.
    popover.minDate = at(2024, 1, 1);
    popover.maxDate = at(2024, 12, 31);
    popover.updatePickers();
    for (QDateTimeEdit* picker : {popover.startDatePicker(), popover.endDatePicker()}) {
        EXPECT_EQ(picker->minimumDateTime(), at(2024, 1, 1));
        EXPECT_EQ(picker->maximumDateTime(), at(2024, 12, 31));
    }
}

TEST(StatisticsDateRangePopoverTest, ADelegateThatWentAwayReceivesNothing) {
    StatisticsDateRangePopoverController popover;
    auto delegate = std::make_unique<RecordingDelegate>();
    popover.setDelegate(delegate.get(), delegate.get());
    popover.updatePickers();
    delegate.reset();
    // The popover was given a pointer to an object that is now destroyed. The start must still be
    // pulled back to the end, with nobody left to tell.
    popover.startDatePicker()->setDateTime(popover.endDatePicker()->dateTime().addDays(2));
    EXPECT_EQ(popover.startDatePicker()->dateTime(), popover.endDatePicker()->dateTime());
}

TEST(DateRangeButtonTest, ShowsTheRangeAndReplacesItsPopupOnEveryPress) {
    DateRangeButton button;
    int changes = 0;
    button.onDateRangeChanged = [&] { ++changes; };
    button.setDateRange({at(2024, 5, 3), at(2024, 5, 5)});
    EXPECT_EQ(button.text(),
              mediumDateText(at(2024, 5, 3)) + QStringLiteral(" - ") + mediumDateText(at(2024, 5, 5)));
    EXPECT_EQ(changes, 1);

    button.minDate = at(2024, 1, 1);
    button.maxDate = at(2024, 6, 1);
    button.click();
    // Becomes null by itself if the second press deletes this popover, so the later check accepts
    // a deleted popover as well as a hidden one.
    QPointer<StatisticsDateRangePopoverController> first = button.popover();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->startDatePicker()->dateTime(), at(2024, 5, 3));
    EXPECT_EQ(first->endDatePicker()->dateTime(), at(2024, 5, 5));
    EXPECT_EQ(first->startDatePicker()->minimumDateTime(), at(2024, 1, 1));
    button.click();
    EXPECT_NE(button.popover(), first.data());
    EXPECT_FALSE(first && first->isVisible());

    // A change in the popup applies at once and keeps it open.
    button.popover()->endDatePicker()->setDateTime(at(2024, 5, 20, 12));
    EXPECT_EQ(button.dateRange(), (DateRange{at(2024, 5, 3), at(2024, 5, 20, 12)}));
    // One change comes from setDateRange() and one from this edit; opening the popup twice added
    // none.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(button.popover()->isVisible());
}

} // namespace
