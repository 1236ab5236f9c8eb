#pragma once

// The content of the tooltip that the commit graph opens while the pointer rests on a merge point: the
// commits the merge joins into the history (the merge, the merged line, its own line, down to the first
// commit both share) as a small commit list of its own, with graph, reference badges, avatars and dates,
// in which further merges can be expanded and collapsed. Every merge inside is drawn collapsed except the
// one the tooltip is about, and HEAD is drawn at that merge (in bold), whatever is checked out. The
// commits are walked in a job on the tab's queue ("Get Revision Storage '<id>'"); the walk is bounded and
// is canceled when the tooltip goes before it ends. While loading a spinner shows; a failed walk shows
// "Error: " and the failure. The root view owns the controller: closing the popover deletes both. Main
// thread.

#include <functional>
#include <memory>

#include <QLabel>
#include <QObject>
#include <QPointer>

#include "Controls/SpinningProgressIndicator.h"
#include "Controls/Tooltips/MouseTrackingView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/GitModule.h"
#include "Models/OidHandle.h"
#include "Models/RepositoryData.h"
#include "UI/RevisionList/RevisionTableView.h"

class RevisionTableController;
class RevisionsDataSource;

// What the tooltip needs of its repository tab; callbacks that answer none once the tab is gone.
struct RevisionGraphTooltipSource {
    std::function<std::shared_ptr<const GitModule>()> gitModule;
    std::function<std::shared_ptr<const RepositoryData>()> repositoryData;
    std::function<std::shared_ptr<CommitStore>()> commitStore;
    std::function<std::shared_ptr<JobQueue>()> jobQueue;
};

class RevisionGraphTooltipController : public QObject {
public:
    enum class State { loading, shown, failed };
    static constexpr int tableWidth = 600;
    static constexpr int maximumVisibleRows = 10;
    static constexpr int authorColumnWidth = 22;
    static constexpr int dateColumnWidth = 130;

    // Makes the view and starts the walk; the controller then belongs to view().
    static RevisionGraphTooltipController* create(RevisionGraphTooltipSource source, OidHandle oidHandle);
    ~RevisionGraphTooltipController() override;
    // What the commit graph asks for the tooltip of a merge: a new tooltip's view for each merge.
    static std::function<QWidget*(OidHandle)> content(RevisionGraphTooltipSource source);

    MouseTrackingView* view() const { return view_; }
    OidHandle oidHandle() const { return oidHandle_; }
    State state() const { return state_; }
    // The walk stopped at its bound before the two lines met.
    bool isTruncated() const { return truncated_; }
    const std::shared_ptr<Job>& job() const { return job_; }

    RevisionTableView* tableView() const { return tableView_; }
    QLabel* textField() const { return textField_; }
    SpinningProgressIndicator* busyIndicator() const { return busyIndicator_; }
    const std::shared_ptr<RevisionsDataSource>& revisionsDataSource() const { return revisionsDataSource_; }
    // The tooltip's own snapshot: the walked commits, the references with HEAD at the merge, the
    // collapse state of the merges inside.
    const std::shared_ptr<const RepositoryData>& repositoryData() const { return data_; }
    // The table's height: its row height times the row count (at most maximumVisibleRows) plus 10.
    int scrollViewHeight() const;

    void expandMerge(OidHandle handle);
    void collapseMerge(OidHandle handle);

private:
    RevisionGraphTooltipController(RevisionGraphTooltipSource source, OidHandle oidHandle);
    void setupViews();
    void startLoading();
    void showError(const QString& description);
    void showStorage(std::shared_ptr<const RevisionStorage> storage, bool truncated,
                     const std::shared_ptr<const RepositoryData>& repositoryData);
    void configure(std::shared_ptr<const CollapseState> collapseState);
    void updateScrollViewHeight();

    RevisionGraphTooltipSource source_;
    OidHandle oidHandle_;
    State state_ = State::loading;
    bool truncated_ = false;
    QPointer<MouseTrackingView> view_;
    QPointer<RevisionTableView> tableView_;
    QPointer<QLabel> textField_;
    QPointer<QLabel> truncatedLabel_;
    QPointer<SpinningProgressIndicator> busyIndicator_;
    std::shared_ptr<RevisionsDataSource> revisionsDataSource_;
    std::unique_ptr<RevisionTableController> tableController_;
    std::shared_ptr<const RepositoryData> data_;
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<CommitStore> commitStore_;
    std::shared_ptr<JobQueue> jobQueue_;
    std::shared_ptr<Job> job_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
