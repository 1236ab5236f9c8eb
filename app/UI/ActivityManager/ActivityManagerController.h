#pragma once

// The activity window: the logged jobs of one main window, newest first, with status, finish time and
// progress; a segmented control filters them into all, user and background jobs; beside the list the
// selected job's name, status, finish date and coloured output. A cancel button on each running row
// cancels that row's job. It changes nothing but a job's cancellation.
//
// Nothing is observed: whoever shows the window (the status area) runs a repeating 0.2-second timer that
// calls refreshTimerTickWithTimer(), and stops it when the window closes. A refresh rebuilds the rows only
// when the queue's log changed, redraws only the rows whose job changed, and appends only the new tail of
// a running job's output.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "Jobs/Job.h"
#include "Jobs/JobItem.h"
#include "Platform/SettingValues.h"

class ActivityManagerTableCellView;
class ActivityManagerTableModel;
class JobQueue;
class QButtonGroup;
class QLabel;
class QTableView;
class QTextBrowser;
class QTimer;
class QUrl;
class UserDefaults;

class ActivityManagerController : public QWidget {
    Q_OBJECT

public:
    // The view modes (Settings::activityManagerViewMode), which the segments carry as their ids.
    enum ViewMode : int {
        everyJob = static_cast<int>(ActivityViewMode::everyJob),
        allJobs = static_cast<int>(ActivityViewMode::allJobs),
        userJobs = static_cast<int>(ActivityViewMode::userJobs),
        backgroundJobs = static_cast<int>(ActivityViewMode::backgroundJobs),
    };

    // jobQueue is the queue of the window whose jobs are listed (its window controller's, which never
    // replaces it); the view loads at once, reading the view mode from defaults.
    explicit ActivityManagerController(std::shared_ptr<JobQueue> jobQueue, QWidget* parent = nullptr);
    ActivityManagerController(std::shared_ptr<JobQueue> jobQueue, UserDefaults& defaults,
                              QWidget* parent = nullptr);
    ~ActivityManagerController() override;

    const std::shared_ptr<JobQueue>& jobQueue() const { return jobQueue_; }

    // The id of the selected segment when one is selected and it is a view mode; otherwise user jobs.
    int selectedViewMode() const;
    // Brings rows and details up to date. Qt's table does not animate its row changes, so animated only
    // tells the intent.
    void refresh(bool animated);

    // The rows, newest first.
    const std::vector<std::shared_ptr<JobItem>>& jobs() const;
    // The item of the selected row, as of the last refresh or selection change.
    const std::shared_ptr<JobItem>& selectedJob() const { return selectedJob_; }
    // The cell widget of a row; null past the end.
    ActivityManagerTableCellView* cellView(int row) const;

    // Set and stopped by whoever shows the window; the controller never starts or stops it.
    QPointer<QTimer> refreshTimer;

    QWidget* const viewModeBar;
    // The segments "All", "User" and "Background", with their view modes as ids.
    QButtonGroup* const viewModeSegmentedControl;
    QWidget* const jobListFallbackView;
    QTableView* const tableView;
    QWidget* const selectedJobFallbackView;
    QWidget* const selectedJobDetailsView;
    QLabel* const selectedJobNameLabel;
    QLabel* const selectedJobStatusTextField;
    QLabel* const selectedJobFinishTimeLabel;
    QTextBrowser* const selectedJobOutputTextView;

public slots:
    void modeChanged();
    void refreshTimerTickWithTimer();
    // Cancels the job that the sender's row shows, found by the job itself, so that a row that moved or
    // was replaced since the press never cancels another job. Nothing when that job is no longer listed.
    void cancelJob(ActivityManagerTableCellView* sender);

protected:
    void changeEvent(QEvent* event) override;

private:
    void viewDidLoad();
    void selectSegment(int tag);
    void selectFirstRow();
    void rebuildJobs(JobQueue& queue);
    void insertRow(int row, std::shared_ptr<JobItem> item);
    void removeRow(int row);
    ActivityManagerTableCellView* viewForRow(int row);
    std::shared_ptr<JobItem> selectedRowItem() const;
    void updateSelection();
    void updateSelectionCache(const std::shared_ptr<JobItem>& previous);
    void updateDetailViews();
    void updateBackgroundStyles();
    void replaceOutput(const QString& text);
    void appendOutput(const QString& tail);
    void openLink(const QUrl& url);

    const std::shared_ptr<JobQueue> jobQueue_;
    UserDefaults& defaults_;
    ActivityManagerTableModel* const model_;

    uint32_t userJobsVersion_ = 0;
    bool selectedJobIsDirty_ = true;
    std::shared_ptr<JobItem> selectedJob_;
    QString selectedJobName_;
    QString selectedJobStatus_;
    std::optional<Job::Time> selectedJobFinishTime_;
    QString selectedJobOutput_;
    // The item whose output the text view holds, and how much of that output (before colouring, which
    // shortens every "->") it holds.
    std::shared_ptr<JobItem> activeJob_;
    qsizetype shownOutputLength_ = 0;
};
