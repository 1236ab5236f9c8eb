#include "Controllers/Repository/RepositoryRefresh.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>

#include <QTimer>

#include "Extensions/Stopwatch.h"
#include "Git/Commands/Operations/RefreshRepositoryDataGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetRepositoryStateGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/UserDefaults.h"

namespace {

// How long the snapshot without commits of a first load waits for the walk's first rows.
constexpr int loadingSnapshotDelayMs = 200;

// The main-thread steps of one job: the job waits until every step it posted has run. A canceled job
// ends without waiting, also when the cancel comes while it waits (at the end of the program the main
// thread runs no more steps), so the count outlives it.
class MainThreadSteps {
public:
    void post(std::function<void()> step) {
        {
            std::lock_guard lock(state_->mutex);
            ++state_->pending;
        }
        runOnMain([state = state_, step = std::move(step)] {
            step();
            std::lock_guard lock(state->mutex);
            --state->pending;
            state->done.notify_all();
        });
    }
    void wait(JobMonitor& monitor) {
        monitor.setCancelationAction([state = state_] {
            {
                std::lock_guard lock(state->mutex);
                state->canceled = true;
            }
            state->done.notify_all();
        });
        // A cancel before the action was set ran no action. (Read outside the steps' lock: the action
        // takes that lock while the monitor's is held.)
        const bool canceledBefore = monitor.state() == JobMonitorState::canceled;
        {
            std::unique_lock lock(state_->mutex);
            state_->canceled = state_->canceled || canceledBefore;
            state_->done.wait(lock, [this] { return state_->pending == 0 || state_->canceled; });
        }
        monitor.setCancelationAction(nullptr);
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        int pending = 0;
        bool canceled = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

bool isUnmerged(const ChangedFile& file) {
    using S = ChangedFile::Status;
    const S index = file.indexStatus();
    const S worktree = file.worktreeStatus();
    return (index == S::added && (worktree == S::added || worktree == S::unmerged)) ||
           (index == S::unmerged &&
            (worktree == S::added || worktree == S::deleted || worktree == S::unmerged)) ||
           (index == S::deleted && (worktree == S::deleted || worktree == S::unmerged));
}

// What one job captured from its tab when it was scheduled. The tab's parts are used only on the main
// thread and only while lifetime holds the tab.
struct Capture {
    RepositoryRefresh* refresh = nullptr;
    const RepositorySettings* settings = nullptr;
    const RepositoryRefresh::Hooks* hooks = nullptr;
    std::weak_ptr<const void> lifetime;
    bool dataFirst = false;
    bool watched = false;
    Subdomain pending;
    std::shared_ptr<const GitModule> gitModule;
    std::weak_ptr<const RepositoryStatus> previousStatus;
    std::weak_ptr<const RepositoryData> previousData;
    bool hideUntrackedFiles = false;
    bool showIgnoredFiles = false;
    std::shared_ptr<CommitStore> commitStore;
    bool showReflog = false;
    std::vector<OidHandle> requiredHandles;
    std::shared_ptr<const RepositoryConfig> repositoryConfig;
    std::shared_ptr<const WorktreeConfig> worktreeConfig;
    std::optional<RevisionSelectionRequest> select;
    UserDefaults* defaults = nullptr;
    // The job itself, known once it was made.
    std::shared_ptr<std::weak_ptr<Job>> job;
};

class RefreshJob {
public:
    RefreshJob(const Capture& capture, JobMonitor& monitor)
        : c_(capture)
        , monitor_(monitor)
        , sharedMonitor_(monitor.shared_from_this()) {}

    void run() {
        if (c_.lifetime.expired() || canceled())
            return;
        const auto previousData = c_.previousData.lock();
        const auto previousStatus = c_.previousStatus.lock();
        Subdomain parts = c_.pending;
        if (!c_.dataFirst) {
            refreshStatus(parts, submodulesOf(previousData), previousStatus, monitor_);
            refreshData(previousData);
        } else {
            if (!previousData && c_.watched)
                startStatusBesideData(nullptr);
            const auto produced = refreshData(previousData);
            if (previousData && produced &&
                previousData->references()->headOidHandle() != produced->references()->headOidHandle())
                parts.insert(Subdomain::changedFiles);
            if (statusBesideData_.valid())
                statusBesideData_.get();
            else
                refreshStatus(parts, submodulesOf(produced), previousStatus, monitor_);
        }
        if (canceled()) {
            TARN_LOG_INFO("RefreshRepository canceled");
            return;
        }
        steps_.post([refresh = c_.refresh, hooks = c_.hooks, lifetime = c_.lifetime, job = c_.job,
                     read = c_.pending | parts, dataFirst = c_.dataFirst] {
            const auto tab = lifetime.lock();
            const auto self = job->lock();
            // Only this job's own entry is cleared: a newer job must stay cancelable.
            if (!tab || !self || refresh->activeRefreshJob() != self)
                return;
            refresh->activeRefreshJobCleared();
            // Parts marked stale while this job ran were not read by it: one more job reads them. Parts it
            // read and failed on stay pending for the next request instead of being retried in a loop.
            if (!hooks->invalidatedSubdomains().subtracting(read).isEmpty())
                hooks->refresh(Subdomain::none, dataFirst);
        });
        steps_.wait(monitor_);
    }

private:
    bool canceled() const { return monitor_.state() == JobMonitorState::canceled; }

    // The submodules git's status reader marks: those of the snapshot the status goes with, none without
    // one (a failed read).
    static std::vector<Submodule> submodulesOf(const std::shared_ptr<const RepositoryData>& source) {
        return source ? source->submodules()->items() : std::vector<Submodule>{};
    }

    // Reading the data first matters only for a HEAD that moved since the previous snapshot. A first load
    // has none, and takes nothing from the data read but the submodules: its status is read beside the
    // data read rather than after it. A watched tab's first load starts it with the job, reading the
    // submodules as the data read does without a previous snapshot. One asked for before the watch begins
    // is as a rule superseded by the full refresh that beginning it asks for: it starts the read only with
    // its snapshot without commits, beside the walk, so that the status of a job about to be canceled
    // takes no cores from the data read and the window. The read has a monitor of its own, which a cancel
    // of the job cancels too: the walk and the read each install and clear a cancel action, and on the
    // job's one monitor each would replace the other's, then clear it, leaving the rest of the other beyond
    // a cancel.
    void startStatusBesideData(std::shared_ptr<const RepositoryData> source) {
        if (statusBesideData_.valid() || !c_.pending.intersects(Subdomain::repositoryStatusAndChangedFiles))
            return;
        auto readMonitor = JobMonitor::create();
        monitor_.addLinkedMonitor(readMonitor);
        statusBesideData_ = std::async(std::launch::async, [this, source = std::move(source), readMonitor] {
            const std::vector<Submodule> submodules =
                source ? submodulesOf(source)
                       : RefreshRepositoryDataGitCommand::readSubmoduleStorage(*c_.gitModule)->items();
            refreshStatus(c_.pending, submodules, c_.previousStatus.lock(), *readMonitor);
            // What the read ran shows with the job, in one piece.
            monitor_.appendOutput(readMonitor->output());
        });
    }

    // readMonitor is the one the read's git runs and library calls are canceled through: the job's own,
    // or, beside the data read, one linked to it.
    void refreshStatus(Subdomain parts, const std::vector<Submodule>& submodules,
                       const std::shared_ptr<const RepositoryStatus>& previousStatus,
                       JobMonitor& readMonitor) {
        if (!parts.intersects(Subdomain::repositoryStatusAndChangedFiles) || canceled())
            return;
        const Stopwatch stopwatch(QStringLiteral("GetRepositoryStatusGitCommand"));
        GitResult<std::shared_ptr<const RepositoryStatus>> result = gitFailure(ResultError::unknown());
        // The state's references are read beside the files, which take far longer on a large tree.
        const bool stateRead = !previousStatus || parts.contains(Subdomain::repositoryStatus);
        std::future<GitResult<std::shared_ptr<const ReferenceStorage>>> references;
        if (stateRead)
            references = std::async(std::launch::async, [module = c_.gitModule, store = c_.commitStore] {
                return GetRepositoryStateGitCommand::readReferenceStorage(*module, *store);
            });
        auto files = GetChangedFilesGitCommand{}.execute(*c_.gitModule, submodules, c_.hideUntrackedFiles,
                                                         c_.showIgnoredFiles, &readMonitor);
        if (!files) {
            result = gitFailure(files.error());
        } else {
            GitResult<RepositoryState> state = gitFailure(ResultError::unknown());
            if (!stateRead) {
                state = previousStatus->repositoryState();
            } else {
                RepositoryStatus::ChangedFiles unmerged;
                for (const auto& file : (*files)->unstaged) {
                    if (isUnmerged(*file))
                        unmerged.push_back(file);
                }
                state = GetRepositoryStateGitCommand::execute(*c_.gitModule, unmerged, *c_.commitStore,
                                                              references.get());
            }
            if (!state)
                result = gitFailure(state.error());
            else
                result = std::make_shared<const RepositoryStatus>(
                    std::move(*state), (*files)->staged, (*files)->unstaged,
                    ChangedFile::changedFilesCount((*files)->staged, (*files)->unstaged));
        }
        stopwatch.traceElapsedTime();
        if (canceled())
            return;
        // Only the parts this job read are cleared: a request made while it ran stays pending.
        const Subdomain read = parts & Subdomain::repositoryStatusAndChangedFiles;
        steps_.post([hooks = c_.hooks, lifetime = c_.lifetime, monitor = sharedMonitor_,
                     result = std::move(result), read] {
            const auto tab = lifetime.lock();
            if (!tab || monitor->state() == JobMonitorState::canceled)
                return;
            if (result) {
                TARN_LOG_INFO("Refresh '{}' status. Updated ({} files)", hooks->tabName(),
                              (*result)->changedFilesCount());
                hooks->updateRepositoryStatus(*result);
                hooks->invalidatedSubdomains().remove(read);
            } else {
                TARN_LOG_ERROR("Repository Status failed: {}", result.error().description());
                if (!hooks->closeTabsIfRepositoryMissing())
                    hooks->showErrorSheet(result.error());
            }
        });
    }

    // A first load's snapshot while its history is still loading: the tab shows its references, title and
    // sidebar, and the commits walked so far, before the walk ends. Nothing is marked as read yet. The
    // snapshot without commits waits a moment on the main thread, so that a walk that is quick anyway
    // (a short history, or one with a commit-graph) shows its rows without an empty list and a loading
    // state flashing first; it is dropped once a later snapshot of this job was handed out.
    void showPartialData(std::shared_ptr<const RepositoryData> data) {
        if (canceled())
            return;
        if (data->revisionStorage()->rowCount() == 0) {
            runOnMain([hooks = c_.hooks, lifetime = c_.lifetime, monitor = sharedMonitor_, data,
                       select = c_.select, superseded = superseded_] {
                QTimer::singleShot(loadingSnapshotDelayMs, [=] {
                    const auto tab = lifetime.lock();
                    if (!tab || superseded->load() || monitor->state() == JobMonitorState::canceled)
                        return;
                    hooks->reloadRevisionList(data, select);
                });
            });
            if (c_.dataFirst && c_.previousData.expired())
                startStatusBesideData(std::move(data));
            return;
        }
        superseded_->store(true);
        steps_.post([hooks = c_.hooks, lifetime = c_.lifetime, monitor = sharedMonitor_,
                     data = std::move(data), select = c_.select] {
            const auto tab = lifetime.lock();
            if (!tab || monitor->state() == JobMonitorState::canceled)
                return;
            hooks->reloadRevisionList(data, select);
        });
    }

    // The snapshot the status step takes its submodules from: the new one, the previous one when nothing
    // was read or the read was canceled, none when the read failed.
    std::shared_ptr<const RepositoryData>
    refreshData(const std::shared_ptr<const RepositoryData>& previousData) {
        if (!c_.pending.intersects(Subdomain::repositoryData) || canceled())
            return previousData;
        auto result = RefreshRepositoryDataGitCommand::execute(
            *c_.gitModule, c_.showReflog, previousData, c_.requiredHandles, c_.pending, *c_.repositoryConfig,
            *c_.worktreeConfig, *c_.commitStore, monitor_, *c_.defaults,
            [this](std::shared_ptr<const RepositoryData> partial) { showPartialData(std::move(partial)); });
        // Whatever came of the read, the snapshot without commits is not shown after it.
        superseded_->store(true);
        if (canceled())
            return previousData;
        if (!result) {
            steps_.post([hooks = c_.hooks, lifetime = c_.lifetime, error = result.error()] {
                const auto tab = lifetime.lock();
                if (tab && !hooks->closeTabsIfRepositoryMissing())
                    hooks->showErrorSheet(error);
            });
            return nullptr;
        }
        const Subdomain read = c_.pending & Subdomain::repositoryData;
        if (previousData && *result == previousData) {
            steps_.post([hooks = c_.hooks, lifetime = c_.lifetime, monitor = sharedMonitor_, read] {
                const auto tab = lifetime.lock();
                if (tab && monitor->state() != JobMonitorState::canceled)
                    hooks->invalidatedSubdomains().remove(read);
            });
            return previousData;
        }
        steps_.post([settings = c_.settings, hooks = c_.hooks, lifetime = c_.lifetime,
                     monitor = sharedMonitor_, data = *result, worktreeConfig = c_.worktreeConfig,
                     select = c_.select, read] {
            const auto tab = lifetime.lock();
            if (!tab || monitor->state() == JobMonitorState::canceled)
                return;
            TARN_LOG_INFO("Refresh '{}' data. Updated", hooks->tabName());
            saveMigratedFilter(*settings, *hooks, *data, *worktreeConfig);
            hooks->reloadRevisionList(data, select);
            hooks->invalidatedSubdomains().remove(read);
        });
        return *result;
    }

    // The references may have migrated the worktree's filter list on the first load; the settings file
    // then learns the new list.
    static void saveMigratedFilter(const RepositorySettings& settings, const RepositoryRefresh::Hooks& hooks,
                                   const RepositoryData& data, const WorktreeConfig& captured) {
        const QStringList& filter = data.references()->filter()->filterReferences();
        if (filter == captured.filterReferences() || !settings.gitModule)
            return;
        hooks.storeFilterReferences(filter);
    }

    const Capture& c_;
    JobMonitor& monitor_;
    std::shared_ptr<JobMonitor> sharedMonitor_;
    MainThreadSteps steps_;
    // The status read beside the data read and the walk of a first load.
    std::future<void> statusBesideData_;
    // Set once a snapshot after the one without commits was handed out (or the read ended).
    std::shared_ptr<std::atomic<bool>> superseded_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

RepositoryRefresh::RepositoryRefresh(const RepositoryModelState& model, const RepositorySettings& settings,
                                     Hooks hooks)
    : model_(model)
    , settings_(settings)
    , hooks_(std::move(hooks)) {}

void RepositoryRefresh::activeRefreshJobCleared() {
    activeRefreshJob_.reset();
}

void RepositoryRefresh::execute(std::vector<OidHandle> requiredHandles,
                                std::optional<RevisionSelectionRequest> select, bool dataFirst) {
    hooks_.reloadSettingsIfChanged();
    const RepositorySettings& settings = settings_;
    if (!settings.gitModule || !settings.repositoryConfig || !settings.worktreeConfig || !model_.commitStore_)
        return;
    const std::shared_ptr<JobQueue> queue = hooks_.jobQueue();
    if (!queue)
        return;

    Capture capture;
    capture.refresh = this;
    capture.settings = &settings_;
    capture.hooks = &hooks_;
    capture.lifetime = model_.lifetime_();
    capture.dataFirst = dataFirst;
    capture.watched = hooks_.isWatched && hooks_.isWatched();
    capture.pending = hooks_.invalidatedSubdomains();
    capture.gitModule = settings.gitModule;
    capture.previousStatus = model_.repositoryStatus_;
    capture.previousData = model_.repositoryData_;
    capture.hideUntrackedFiles = settings.worktreeConfig->hideUntrackedFiles();
    capture.showIgnoredFiles = hooks_.showIgnoredFiles();
    capture.commitStore = model_.commitStore_;
    capture.showReflog = hooks_.showReflog();
    capture.requiredHandles = std::move(requiredHandles);
    capture.repositoryConfig = settings.repositoryConfig;
    capture.worktreeConfig = settings.worktreeConfig;
    capture.select = std::move(select);
    capture.defaults = defaults_ ? defaults_ : &UserDefaults::standard();
    capture.job = std::make_shared<std::weak_ptr<Job>>();

    if (activeRefreshJob_)
        activeRefreshJob_->monitor().cancel();
    auto job = Job::create(QStringLiteral("Refresh Repository"), Job::Flags{},
                           [capture](JobMonitor& monitor) { RefreshJob(capture, monitor).run(); });
    *capture.job = job;
    activeRefreshJob_ = job;
    ++scheduledJobCount_;
    queue->schedule(job);
}
