#pragma once

// The status area in the middle of the main window's toolbar, for the window's current tab: the
// repository's name and a button with the checked-out branch (it opens the branch checkout palette) and a
// branch-filter toggle; while a job runs, the job's name, its progress message, a thin progress line and a
// cancel button; a spinner while any job runs; and, with no repository, a greeting. The activity button and
// clicks on either text open the activity window in a transient popover. While the tab's queue has a job
// to show, the view polls the queue every 0.2 seconds; otherwise it sleeps, and wakes when the queue
// schedules a job or a repository's model is replaced, so that an idle window never wakes.

#include <functional>
#include <memory>

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Platform/NotificationCenter.h"

class ActivityManagerController;
class Job;
class JobQueue;
class QToolButton;
class RepositoryController;
class TabContext;
class SpinningProgressIndicator;
class ThinProgressIndicator;

class RepositoryStatusView : public QWidget {
    Q_OBJECT

public:
    static constexpr int activityRefreshIntervalMs = 200;
    static constexpr int activityPopoverHeight = 420;
    // Wide enough for the job list and the log beside it, also under a narrow status box.
    static constexpr int activityPopoverMinimumWidth = 760;
    static constexpr int refreshIntervalMs = 200;
    static constexpr int maximumWidth = 300;
    static constexpr int viewHeight = 40;

    explicit RepositoryStatusView(QWidget* parent = nullptr);
    ~RepositoryStatusView() override;

    // The job queue of the window's current tab; without one the view shows nothing and the activity
    // button does nothing.
    void setJobQueue(std::shared_ptr<JobQueue> jobQueue);
    const std::shared_ptr<JobQueue>& jobQueue() const { return jobQueue_; }
    // The repository controller of the window's current tab; none for the repository manager.
    void setRepositoryController(std::weak_ptr<RepositoryController> repositoryController);

    // What the branch button asks for: the branch checkout palette of the window.
    std::function<void()> showQuickLaunchCheckout;
    // What the filter button asks for: clearing the reference filter when one is set, else filtering the
    // commit list by the checked-out branch.
    std::function<void(TabContext&)> toggleActiveBranchFilter;

    QToolButton* showActivityManagerButton() const { return showActivityManagerButton_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* descriptionLabel() const { return descriptionLabel_; }
    QToolButton* cancelJobButton() const { return cancelJobButton_; }
    QToolButton* filterButton() const { return filterButton_; }
    QToolButton* selectBranchButton() const { return selectBranchButton_; }
    QLabel* branchImage() const { return branchImage_; }
    SpinningProgressIndicator* busyIndicator() const { return busyIndicator_; }
    ThinProgressIndicator* progressBar() const { return progressBar_; }
    QTimer& refreshTimer() { return refreshTimer_; }
    // The image the filter button shows ("BranchFilterOnIcon" or "BranchFilterOffIcon") and whether it is
    // tinted in the accent colour.
    const QString& filterButtonImageName() const { return filterButtonImageName_; }
    bool isFilterButtonTinted() const { return filterButtonTinted_; }
    bool isHovered() const { return hovered_; }

    // The open popover and its activity window; null while none is open.
    QWidget* activityManagerPopover() const { return activityManagerPopover_; }
    ActivityManagerController* activityManagerController() const;

    // Shows the spinner (true) or hides it, animating only while shown.
    void setBusy(bool busy);
    // Brings every subview up to date with the job queue and the repository controller.
    void updateContents();

    QSize sizeHint() const override { return {maximumWidth, viewHeight}; }

public slots:
    // Closes the popover that is open, then opens a new one with a new activity window.
    void showActivityManager();
    // Cancels the job the status shows.
    void cancelActiveJob();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupSubviews();
    void refreshTimerTick();
    // Starts the poll while the queue has a job to show, stops it otherwise.
    void updateRefreshTimer();
    void showJob(const Job& job);
    void showRepository(const RepositoryController& controller);
    void showWelcome();
    void showFilterButton(const QString& imageName, bool tinted, const QString& toolTip);
    void layoutSubviews();
    void popoverDidClose(QWidget* popover);

    std::shared_ptr<JobQueue> jobQueue_;
    std::weak_ptr<RepositoryController> repositoryController_;
    bool hovered_ = false;
    QPointer<QWidget> activityManagerPopover_;
    QLabel* titleLabel_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
    QToolButton* showActivityManagerButton_ = nullptr;
    QLabel* branchImage_ = nullptr;
    QToolButton* filterButton_ = nullptr;
    QToolButton* selectBranchButton_ = nullptr;
    QToolButton* cancelJobButton_ = nullptr;
    SpinningProgressIndicator* busyIndicator_ = nullptr;
    ThinProgressIndicator* progressBar_ = nullptr;
    // Runs while the queue has a running job or one that the status still shows.
    QTimer refreshTimer_;
    ObserverToken jobScheduledObserver_;
    ObserverToken repositoryDataObserver_;
    QString filterButtonImageName_;
    bool filterButtonTinted_ = false;
};
