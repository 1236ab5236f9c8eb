/*
 * Holds two date pickers that keep each other in order and report to a delegate. The owner's
 * values go one way, from the public fields through updatePickers() into the pickers. A user's
 * change goes from the picker's signal through startDateChanged() or endDateChanged() to report(),
 * which reads the pickers; the fields start and end are not written back. The flag updating_ marks
 * changes made by the code itself, so that they do not run the handlers.
 */
#include "Controls/DateRange/StatisticsDateRangePopoverController.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLocale>

namespace {

QDateTimeEdit* makePicker(QWidget* parent) {
    auto* picker = new QDateTimeEdit(parent);
    picker->setCalendarPopup(true);
    // Only the day is shown; the time of day the owner gave stays as it was.
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    return picker;
}

} // namespace

StatisticsDateRangePopoverController::StatisticsDateRangePopoverController(QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("StatisticsDateRangePopoverController"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QFormLayout(this);
    startDatePicker_ = makePicker(this);
    endDatePicker_ = makePicker(this);
    startDatePicker_->setObjectName(QStringLiteral("startDatePicker"));
    endDatePicker_->setObjectName(QStringLiteral("endDatePicker"));
    layout->addRow(QStringLiteral("Start:"), startDatePicker_);
    layout->addRow(QStringLiteral("End:"), endDatePicker_);
    // dateTimeChanged is also emitted when code sets a date, so the flag is what tells a user's
    // change from a correction.
    connect(startDatePicker_, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!updating_)
            startDateChanged();
    });
    connect(endDatePicker_, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!updating_)
            endDateChanged();
    });
}

void StatisticsDateRangePopoverController::updatePickers() {
    updating_ = true;
    // The limits go in before the dates, because a picker clamps what it is given: with a maximum
    // of 10 March, an end of 15 March becomes 10 March. A limit that is unset leaves the picker's
    // present one in place.
    for (QDateTimeEdit* picker : {startDatePicker_, endDatePicker_}) {
        if (minDate)
            picker->setMinimumDateTime(*minDate);
        if (maxDate)
            picker->setMaximumDateTime(*maxDate);
    }
    startDatePicker_->setDateTime(start);
    endDatePicker_->setDateTime(end);
    updating_ = false;
}

void StatisticsDateRangePopoverController::startDateChanged() {
    // The hidden time of day counts as well: with both pickers on 10 May, a start at 15:00 is
    // after an end at 09:00 and is set to 09:00.
    if (startDatePicker_->dateTime() > endDatePicker_->dateTime()) {
        updating_ = true;
        startDatePicker_->setDateTime(endDatePicker_->dateTime());
        updating_ = false;
    }
    report();
}

void StatisticsDateRangePopoverController::endDateChanged() {
    // With the start on 10 May, an end chosen on 8 May becomes 10 May, and the delegate hears
    // once, with the corrected pair.
    if (endDatePicker_->dateTime() < startDatePicker_->dateTime()) {
        updating_ = true;
        endDatePicker_->setDateTime(startDatePicker_->dateTime());
        updating_ = false;
    }
    report();
}

void StatisticsDateRangePopoverController::setDelegate(StatisticsDateRangeChangedDelegate* delegate,
                                                       QObject* owner) {
    delegate_ = delegate;
    delegateOwner_ = owner;
}

void StatisticsDateRangePopoverController::report() {
    // The delegate is a plain pointer that cannot tell when its object is gone; the owner's
    // guarded pointer becomes null and stops the call.
    if (delegate_ && delegateOwner_)
        delegate_->dateRangeChanged(startDatePicker_->dateTime(), endDatePicker_->dateTime());
}

void StatisticsDateRangePopoverController::showBelow(QWidget* anchor) {
    adjustSize();
    // A popup is a window of its own and is placed in screen coordinates, hence the mapping of the
    // anchor's lower left corner.
    move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
}
