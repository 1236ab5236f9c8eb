/*
 * Keeps a date range and exchanges it with a popup. A click opens the popup filled from the range,
 * and each change made there comes back through dateRangeChanged() into setDateRange(), which
 * stores it, retitles the button and calls the owner. The popup deletes itself when closed, so it
 * is held by a pointer that then becomes null.
 */
#include "Controls/DateRange/DateRangeButton.h"

#include "Extensions/Foundation/SharedDateFormatters.h"

DateRangeButton::DateRangeButton(QWidget* parent)
    : QPushButton(parent) {
    setObjectName(QStringLiteral("DateRangeButton"));
    const QDateTime now = QDateTime::currentDateTime();
    // The range starts as the present moment at both ends; the button has no title until
    // setDateRange() or updateTitle() runs.
    dateRange_ = {now, QDateTime::currentDateTime()};
    connect(this, &QPushButton::clicked, this, [this] { showPopover(); });
}

DateRangeButton::~DateRangeButton() {
    // Does nothing when the popup is already gone, because the pointer is null then.
    delete dateRangePopover_.data();
}

void DateRangeButton::setDateRange(DateRange range) {
    dateRange_ = std::move(range);
    updateTitle();
    if (onDateRangeChanged)
        onDateRangeChanged();
}

void DateRangeButton::dateRangeChanged(const QDateTime& start, const QDateTime& end) {
    // The popup never reports an inverted range; one from elsewhere is put in order all the same.
    setDateRange(start <= end ? DateRange{start, end} : DateRange{end, start});
}

void DateRangeButton::showPopover() {
    if (dateRangePopover_) {
        dateRangePopover_->close();
        dateRangePopover_->deleteLater();
    }
    auto* popover = new StatisticsDateRangePopoverController(this);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setDelegate(this, this);
    popover->showBelow(this);
    if (minDate)
        popover->minDate = minDate;
    if (maxDate)
        popover->maxDate = maxDate;
    // Filling the popup changes no range here, as updatePickers() suppresses its reports.
    popover->start = dateRange_.lower;
    popover->updatePickers();
    popover->end = dateRange_.upper;
    popover->updatePickers();
    dateRangePopover_ = popover;
}

void DateRangeButton::updateTitle() {
    setText(mediumDateText(dateRange_.lower) + QStringLiteral(" - ") + mediumDateText(dateRange_.upper));
}
