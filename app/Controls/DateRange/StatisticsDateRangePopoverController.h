#pragma once

// The popup with a start and an end date picker that reports every change of either to its delegate. A
// start chosen after the end moves back to the end, an end chosen before the start moves up to the start,
// so the reported range is never inverted. The owner sets the limits and the dates, then updatePickers().
// Used by the statistics page and the overview window's date range button. Main thread.

#include <optional>

#include <QDateTime>
#include <QFrame>
#include <QPointer>

class QDateTimeEdit;

class StatisticsDateRangeChangedDelegate {
public:
    virtual ~StatisticsDateRangeChangedDelegate() = default;
    virtual void dateRangeChanged(const QDateTime& start, const QDateTime& end) = 0;
};

class StatisticsDateRangePopoverController : public QFrame {
public:
    explicit StatisticsDateRangePopoverController(QWidget* parent = nullptr);

    // Held weakly: owner is the object whose end ends the delegate; a delegate that is gone receives
    // nothing, and the pickers still correct themselves.
    void setDelegate(StatisticsDateRangeChangedDelegate* delegate, QObject* owner);
    QDateTime start = QDateTime::currentDateTime();
    QDateTime end = QDateTime::currentDateTime();
    std::optional<QDateTime> minDate;
    std::optional<QDateTime> maxDate;

    void updatePickers();
    QDateTimeEdit* startDatePicker() const { return startDatePicker_; }
    QDateTimeEdit* endDatePicker() const { return endDatePicker_; }

    // The pickers' actions (also what a user's change runs).
    void startDateChanged();
    void endDateChanged();

    // Shows the popup below the widget (a click elsewhere closes it).
    void showBelow(QWidget* anchor);

private:
    void report();
    QDateTimeEdit* startDatePicker_ = nullptr;
    QDateTimeEdit* endDatePicker_ = nullptr;
    bool updating_ = false;
    StatisticsDateRangeChangedDelegate* delegate_ = nullptr;
    QPointer<QObject> delegateOwner_;
};
