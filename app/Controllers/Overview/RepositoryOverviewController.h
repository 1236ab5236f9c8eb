#pragma once

// The repository overview window ("<folder> - Repository Treemap"): a treemap of the repository's files
// and folders weighted by the commits that touched them within a date range, with the commits and the
// authors of the selected rectangle in two tabs below. The history is read once, as the job "Read
// repository treemap" on the window's own queue (canceled when the window closes); every later change of
// the range or of the selection is computed from that data, and the commits tab reads from the library
// only the headers of the rows it shows. The window is also the treemap's delegate: it draws every cell and
// makes the tooltips. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "Controllers/Overview/RepositoryOverviewTabs.h"
#include "Controls/ClosingReportWindow.h"
#include "Models/GitModule.h"
#include "Models/Overview/CommitsCountDataSource.h"
#include "Models/Overview/RepositoryOverviewData.h"
#include "UI/Overview/Treemap.h"

class CommitStore;
class DateRangeButton;
class FallbackView;
class JobQueue;
class QLabel;
class QTabWidget;

class RepositoryOverviewController : public ClosingReportWindow, public Treemap::Delegate {
public:
    static constexpr const char* jobName = "Read repository treemap";

    struct Input {
        std::shared_ptr<const GitModule> gitModule;
        std::shared_ptr<CommitStore> commitStore;
        // The checked-out branch; none for a detached HEAD.
        std::optional<QString> activeBranch;
    };
    RepositoryOverviewController(Input input, RepositoryOverviewCommitsTabController::Actions actions);
    ~RepositoryOverviewController() override;

    // Starts reading (once the window's event loop runs).
    void windowDidLoad();
    void applyDateRange(const DateRange& dayRange);
    // The range from the start of its lower bound's day up to the start of the day after its upper bound's.
    static DateRange expandToWholeDays(const DateRange& range);
    // Called when the window closes.
    std::function<void()> onClose;

    // Treemap::Delegate
    void drawItem(QPainter& painter, const IndexPath& path, bool hovered, bool selected,
                  const QRectF& rect) override;
    QWidget* tooltipView(const IndexPath& path) override;

    const std::shared_ptr<JobQueue>& jobQueue() const { return jobQueue_; }
    const std::optional<RepositoryOverviewData>& repositoryOverviewData() const {
        return repositoryOverviewData_;
    }
    const std::shared_ptr<const CommitsCountDataSource>& dataSource() const { return dataSource_; }
    Treemap* treemap() const { return treemap_; }
    DateRangeButton* dateRangeButton() const { return dateRangeButton_; }
    FallbackView* placeholder() const;
    QLabel* selectedFileNameLabel() const { return selectedFileNameLabel_; }
    QLabel* selectedFilePathLabel() const { return selectedFilePathLabel_; }
    QLabel* targetReferenceLabel() const { return targetReferenceLabel_; }
    QLabel* hintLabel() const { return hintLabel_; }
    RepositoryOverviewCommitsTabController* commitsTabController() const { return commitsTab_; }
    RepositoryOverviewAuthorsTabController* authorsTabController() const { return authorsTab_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void startReading();
    void showLoadedData(RepositoryOverviewData data);
    void selectionChanged();

    Input input_;
    std::shared_ptr<JobQueue> jobQueue_;
    std::optional<RepositoryOverviewData> repositoryOverviewData_;
    std::shared_ptr<const CommitsCountDataSource> dataSource_;
    bool dateRangeButtonUpdateInProgress_ = false;
    QLabel* repositoryPathLabel_ = nullptr;
    DateRangeButton* dateRangeButton_ = nullptr;
    Treemap* treemap_ = nullptr;
    QLabel* selectedFileNameLabel_ = nullptr;
    QLabel* selectedFileIconImageView_ = nullptr;
    QLabel* selectedFilePathLabel_ = nullptr;
    QLabel* targetReferenceLabel_ = nullptr;
    QLabel* targetReferenceImageView_ = nullptr;
    QTabWidget* tabView_ = nullptr;
    QLabel* hintLabel_ = nullptr;
    QPointer<FallbackView> placeholder_;
    RepositoryOverviewCommitsTabController* commitsTab_ = nullptr;
    RepositoryOverviewAuthorsTabController* authorsTab_ = nullptr;
};
