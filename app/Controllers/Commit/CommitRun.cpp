#include "Controllers/Commit/CommitRun.h"

#include "Controllers/Commit/CommitsUnderWay.h"
#include "Controllers/Shared/RepositoryCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/CommitArea/CommitAreaOperations.h"
#include "Git/RepositoryConfig.h"
#include "Git/RepositorySettings.h"
#include "Jobs/FinishBeforeQuit.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "Models/SubmoduleStorage.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace {

// Logged, shown in the status bar and prominent.
constexpr Job::Flags kCommitJobFlags{7};

// The submodules follow the commits a continuation records, unless the user switched that off; each
// with whether it has changes of its own.
SubmodulesToUpdate submodulesToUpdate(const CommitControllerHost& controller) {
    SubmodulesToUpdate submodules;
    const UserDefaults& defaults = controller.settingsDefaults();
    const auto data = controller.repositoryData();
    if (!defaults.value(Settings::updateSubmodulesOnCheckout) || !data || !data->submodules())
        return submodules;
    const auto status = controller.repositoryStatus();
    for (const Submodule& submodule : data->submodules()->items()) {
        bool changed = false;
        for (const auto* list : {&status->staged(), &status->unstaged()})
            for (const auto& file : *list)
                changed = changed || file->path() == submodule.path();
        submodules.submodules.emplace_back(submodule, changed);
    }
    return submodules;
}

} // namespace

CommitRun::CommitRun(Hooks hooks)
    : hooks_(std::move(hooks)) {}

void CommitRun::scheduleJob(const QString& name, std::function<GitResult<>(JobMonitor&)> work,
                            std::function<void(const GitResult<>&, JobMonitorState)> done,
                            std::shared_ptr<Job>* remember,
                            std::function<void(const GitResult<>&, JobMonitorState)> afterTabClosed) {
    const auto controller = lockHost();
    const auto module = controller->gitModule();
    const std::weak_ptr<int> alive = lifetime_;
    auto job = Job::create(name, kCommitJobFlags, [=](JobMonitor& monitor) {
        std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
        const GitResult<> result = work(monitor);
        pause.reset();
        const JobMonitorState state = monitor.state();
        runOnMain([=] {
            if (!alive.expired())
                done(result, state);
            else if (afterTabClosed)
                afterTabClosed(result, state);
        });
    });
    if (remember)
        *remember = job;
    // The application does not end while it runs without asking: git and its hooks would be killed.
    FinishBeforeQuit::mark(job);
    controller->jobQueue()->schedule(job);
}

void CommitRun::commitButtonPressed() {
    const auto controller = lockHost();
    if (!controller || !controller->gitModule() || !controller->repositoryStatus() ||
        !controller->repositoryConfig() || !controller->commitStore() || !controller->jobQueue())
        return;
    const CommitAreaRules::Input input = hooks_.input();
    if (!CommitAreaRules::canCommit(input))
        return;
    const CommitAreaRules::Press press = CommitAreaRules::press(input);
    committingInProgress_ = true;
    hooks_.runningChanged();
    if (press == CommitAreaRules::Press::commit)
        commit();
    else
        continueOperation(press);
}

void CommitRun::commit() {
    const auto controller = lockHost();
    const auto module = controller->gitModule();
    const auto config = controller->repositoryConfig();
    const QString message = hooks_.message();
    const CommitAreaRules::Input input = hooks_.input();
    const bool amend = input.amend;
    const bool push = CommitAreaRules::commitAndPush(input);
    const auto staged = controller->repositoryStatus()->staged().size();
    const QString progress = staged == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(staged);
    const std::optional<QString> signingKey = config->signingKey();
    const bool signOff = config->signOff();
    // A resolved pick of a sequence: once it is committed, git goes on with the commits after it.
    const bool picking = !amend && input.state == RepositoryState::Kind::cherryPickInProgress;
    const auto continued = std::make_shared<std::optional<GitResult<>>>();
    // The message is the draft from now on (the last keys typed may still wait for their pause), so that
    // the draft a success takes away is the one that went in, whether or not the tab is still there.
    if (!amend)
        hooks_.keepDraft();
    const auto& held = controller->settings().worktreeConfig;
    const QString draft = held ? held->draftMessage() : QString();
    const QString worktree = module->path();
    scheduleJob(
        amend ? QStringLiteral("Amend") : QStringLiteral("Commit"),
        [=](JobMonitor& monitor) {
            monitor.update(0, progress + QStringLiteral("..."), JobMonitorState::inProgress);
            CommitAreaOperations::Committed committed = CommitAreaOperations::commit(
                module, message, signingKey, signOff, amend, push, picking, monitor);
            *continued = std::move(committed.continuedPick);
            return std::move(committed.commit);
        },
        [this, push, continued, worktree](const GitResult<>& result, JobMonitorState state) {
            finishCommit(result, state, push);
            // The commit is made either way; a pick after it may stop on conflicts of its own.
            if (*continued && !**continued)
                hooks_.showError((*continued)->error());
            CommitsUnderWay::ended(worktree, {result, state});
        },
        &commitJob_,
        // The tab closed while git ran: the draft of a commit that went in must not come back with it.
        [module, draft, worktree](const GitResult<>& result, JobMonitorState state) {
            if (result)
                RepositorySettings(module).dropCommittedDraft(draft);
            CommitsUnderWay::ended(worktree, {result, state});
        });
    // A job the queue refused has finished already, and ends nowhere.
    if (commitJob_ && commitJob_->status() != Job::Status::finished)
        CommitsUnderWay::started(worktree);
}

void CommitRun::followCommitUnderWay() {
    const auto controller = lockHost();
    if (committingInProgress_ || !controller || !controller->gitModule())
        return;
    const QString worktree = controller->gitModule()->path();
    if (!CommitsUnderWay::runs(worktree))
        return;
    committingInProgress_ = true;
    hooks_.runningChanged();
    CommitsUnderWay::follow(worktree, lifetime_, [this](const CommitsUnderWay::Ended& end) {
        committingInProgress_ = false;
        if (end.result)
            hooks_.showDraftLeft();
        hooks_.runningChanged();
        if (const auto current = lockHost())
            current->refresh(Subdomain::all);
        if (!end.result && end.state != JobMonitorState::canceled)
            hooks_.showError(end.result.error());
    });
}

void CommitRun::finishCommit(const GitResult<>& result, JobMonitorState state, bool push) {
    const auto controller = lockHost();
    if (!controller)
        return;
    if (result)
        hooks_.committed();
    else
        hooks_.keepDraft();
    committingInProgress_ = false;
    hooks_.runningChanged();
    controller->refresh(Subdomain::all);
    if (!result) {
        if (state != JobMonitorState::canceled) {
            if (commitJob_)
                commitJob_->monitor().update(100, QStringLiteral("failed"), JobMonitorState::failed);
            hooks_.showError(result.error());
        }
        return;
    }
    if (push && controller->gitModule() && controller->tab()) {
        const RepositoryCommandHooks& hooks = controller->tab()->commands().repository;
        const bool pushed = hooks.push && hooks.push(*controller->tab());
        if (!pushed && hooks.showPushSheet)
            hooks.showPushSheet(*controller->tab());
    }
}

void CommitRun::continueOperation(CommitAreaRules::Press press) {
    const auto controller = lockHost();
    const auto module = controller->gitModule();
    const bool rebase = press == CommitAreaRules::Press::continueRebase;
    const QString name = rebase ? QStringLiteral("Continue Rebase")
                         : press == CommitAreaRules::Press::continueAm
                             ? QStringLiteral("Continue Am")
                             : QStringLiteral("Continue Cherry-Pick");
    const SubmodulesToUpdate submodules = submodulesToUpdate(*controller);
    const auto store = controller->commitStore();
    const auto config = controller->repositoryConfig();
    const std::optional<QString> signingKey = config ? config->signingKey() : std::nullopt;
    // Set by the job when the rebase had nothing to commit and git did not run.
    const auto nothingToCommit = std::make_shared<bool>(false);
    // Set by the job when a lean-branching sync went on after its rebase, whose steps commit nothing of
    // the message: it and its draft stay; rebaseEnded when the sync left no rebase in progress.
    struct SyncWentOn {
        bool wentOn = false;
        bool rebaseEnded = false;
    };
    const auto sync = std::make_shared<SyncWentOn>();
    scheduleJob(
        name,
        [=](JobMonitor& monitor) -> GitResult<> {
            const CommitAreaOperations::Stopped stopped = rebase ? CommitAreaOperations::Stopped::rebase
                                                          : press == CommitAreaRules::Press::continueAm
                                                              ? CommitAreaOperations::Stopped::am
                                                              : CommitAreaOperations::Stopped::cherryPick;
            CommitAreaOperations::Continued outcome = CommitAreaOperations::continueOperation(
                stopped, *module, store, submodules, signingKey, monitor);
            *nothingToCommit = outcome.nothingToCommit;
            sync->wentOn = outcome.syncWentOn;
            sync->rebaseEnded = outcome.rebaseEnded;
            return std::move(outcome.result);
        },
        [this, rebase, nothingToCommit, sync](const GitResult<>& result, JobMonitorState) {
            const auto current = lockHost();
            if (!current)
                return;
            if (sync->wentOn) {
                // The rebase's end that the refresh shows does not take the message either.
                if (sync->rebaseEnded)
                    current->keepCommitMessageThroughStateChange();
            } else if (result && rebase && !*nothingToCommit) {
                hooks_.committed();
            }
            committingInProgress_ = false;
            hooks_.runningChanged();
            current->refresh(Subdomain::all);
            if (!result)
                hooks_.showError(result.error());
            // The commit stays where the rebase stopped: the user hears why and may skip it.
            if (!*nothingToCommit)
                return;
            if (current->tab() && current->tab()->commands().repository.skipRebaseCommit)
                current->tab()->commands().repository.skipRebaseCommit(*current->tab(), true);
            else
                hooks_.showError(ResultError::generic(
                    QStringLiteral("Nothing to commit: nothing is staged for the commit the rebase stopped "
                                   "at. Change and stage the files, or skip the commit.")));
        });
}
