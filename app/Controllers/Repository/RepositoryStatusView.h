#pragma once

// The status area in the middle of the main window's toolbar. What it holds so far: the button that
// opens the activity window over the window's job queue, in a transient popover as wide as the status
// area, refreshed by a repeating 0.2-second timer for as long as the popover is open.

#include <memory>

#include <QPointer>
#include <QWidget>

class ActivityManagerController;
class JobQueue;
class QToolButton;

class RepositoryStatusView : public QWidget {
    Q_OBJECT

public:
    static constexpr int activityRefreshIntervalMs = 200;
    static constexpr int activityPopoverHeight = 420;

    explicit RepositoryStatusView(QWidget* parent = nullptr);
    ~RepositoryStatusView() override;

    // The job queue of the window controller whose status the view shows; without one the activity
    // button does nothing.
    void setJobQueue(std::shared_ptr<JobQueue> jobQueue);
    const std::shared_ptr<JobQueue>& jobQueue() const { return jobQueue_; }

    QToolButton* showActivityManagerButton() const { return showActivityManagerButton_; }
    // The open popover and its activity window; null while none is open.
    QWidget* activityManagerPopover() const { return activityManagerPopover_; }
    ActivityManagerController* activityManagerController() const;

public slots:
    // Closes the popover that is open, then opens a new one with a new activity window.
    void showActivityManager();

private:
    void popoverDidClose(QWidget* popover);

    std::shared_ptr<JobQueue> jobQueue_;
    QToolButton* const showActivityManagerButton_;
    QPointer<QWidget> activityManagerPopover_;
};
