#pragma once

// The cell of one activity-window row: the job's name, its status text and finish time, a progress line,
// a busy indicator, a warning image for failed and canceled jobs, and a cancel button. The cell remembers
// the job it shows, so that its cancel button always reaches that job, wherever its row is by then.

#include <memory>

#include <QWidget>

#include "Jobs/Job.h"

class JobItem;
class QLabel;
class QProgressBar;
class QToolButton;

class ActivityManagerTableCellView : public QWidget {
    Q_OBJECT

public:
    // Emphasized is the look of a selected row.
    enum class BackgroundStyle { normal, emphasized };

    explicit ActivityManagerTableCellView(QWidget* parent = nullptr);

    void configure(const JobItem& item);
    void setBackgroundStyle(BackgroundStyle style);
    BackgroundStyle backgroundStyle() const { return backgroundStyle_; }

    // The job of the item last configured; expired once nobody else holds it.
    std::weak_ptr<Job> job() const { return job_; }

    QLabel* const jobNameTextField;
    QLabel* const jobDetailsTextField;
    QLabel* const finishTimeTextField;
    QProgressBar* const progressIndicator;
    QProgressBar* const busyIndicator;
    QLabel* const warningImageView;
    QToolButton* const cancelButton;

    static constexpr int warningImageWidth = 14;

signals:
    // The cancel button was pressed.
    void cancelJob(ActivityManagerTableCellView* sender);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    BackgroundStyle backgroundStyle_ = BackgroundStyle::normal;
    std::weak_ptr<Job> job_;
};
