#pragma once

// The button that shows a date range as "start - end" (medium dates) and changes it in the date range
// popup, which stays open while the user changes dates; each change applies at once. The owner sets the
// limits and the range and learns of every change, its own settings included, through the callback.
// Main thread.

#include <functional>
#include <optional>

#include <QDateTime>
#include <QPointer>
#include <QPushButton>

#include "Controls/DateRange/StatisticsDateRangePopoverController.h"
#include "Models/Overview/RepositoryOverviewData.h"

class DateRangeButton : public QPushButton, public StatisticsDateRangeChangedDelegate {
public:
    explicit DateRangeButton(QWidget* parent = nullptr);
    ~DateRangeButton() override;

    std::function<void()> onDateRangeChanged;
    const DateRange& dateRange() const { return dateRange_; }
    // Retitles the button, then calls the callback.
    void setDateRange(DateRange range);
    std::optional<QDateTime> minDate;
    std::optional<QDateTime> maxDate;

    void dateRangeChanged(const QDateTime& start, const QDateTime& end) override;
    // Replaces an open popup with a new one filled with the limits and the range.
    void showPopover();
    void updateTitle();
    StatisticsDateRangePopoverController* popover() const { return dateRangePopover_; }

private:
    DateRange dateRange_;
    QPointer<StatisticsDateRangePopoverController> dateRangePopover_;
};
