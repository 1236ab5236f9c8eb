/*
 * Turns the sync, start and finish actions of a tab into jobs or sheets. The entry points gather
 * what they need from the tab first and give up early when something is missing; the jobs then
 * work on captured values and hold the tab only through a weak handle. SyncState::exists on the
 * module tells whether a sync is pending, which decides between starting and continuing one.
 * Results come back through runOnMain, where a failure is shown and the tab is refreshed or handed
 * to a follow-up callback.
 */
#include "Commands/RepositoryControllerCommands/LeanBranching/LeanBranchingCommands.h"

#include "Commands/CheckoutSheetInputs.h"
#include "Commands/CheckoutSubmodules.h"
#include "Commands/ConflictCommands.h"
#include "Commands/SheetPresentation.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/LeanBranching/LeanBranchingFinishController.h"
#include "Controllers/Sheets/LeanBranching/LeanBranchingStartController.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/LeanBranching/LeanBranchingMainBranch.h"
#include "Git/Commands/LeanBranching/LeanBranchingSync.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "Platform/MainThread.h"

namespace {

const Job::Flags kSyncFlags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};

// Last step of the start and continue jobs. The result and selection are copied into the closure
// because the job's own locals are gone by the time the main thread runs it. A tab closed in the
// meantime makes the weak handle empty, and the result is dropped without a message.
void report(const std::weak_ptr<TabContext>& weak, const GitResult<>& result,
            std::optional<RevisionSelectionRequest> select) {
    runOnMain([weak, result, select] {
        const auto controller = weak.lock();
        if (!controller)
            return;
        if (result) {
            controller->refresh({Subdomain::repositoryStatus, Subdomain::head, Subdomain::references,
                                 Subdomain::revisions, Subdomain::stashes, Subdomain::bugTrackerSettings,
                                 Subdomain::customCommands},
                                select, true);
            return;
        }
        controller->showErrorSheet(result.error());
        // A failed sync refreshes too, since the steps before the failure may already have moved
        // branches or made a stash.
        controller->refresh({Subdomain::repositoryStatus, Subdomain::head, Subdomain::references,
                             Subdomain::revisions, Subdomain::stashes},
                            select, true);
    });
}

} // namespace

// Works in two stages. On the click, the tab's snapshot is used to refuse a hopeless sync with an
// error at once; the job then fetches, works out the beginning again from the repository itself,
// records it with begin and runs the steps. The early checks are therefore a quick answer, not the
// final word.
void LeanBranchingStartSync::execute(TabContext& controller) {
    const auto module = controller.gitModule();
    const auto store = controller.commitStore();
    const auto data = controller.repositoryData();
    const auto config = controller.repositoryConfig();
    // Missing parts of the tab end the call silently, unlike the checks below, which show an
    // error. The references are tested here because the next statement dereferences them.
    if (!module || !store || !data || !controller.repositoryStatus() || !config || !data->references())
        return;
    const RepositoryReferences& references = *data->references();
    const auto localMain = LeanBranchingMainBranch::localMain(references, config->leanBranchingMainBranch());
    const auto main =
        LeanBranchingMainBranch::mainBranch(*module, references, config->leanBranchingMainBranch(), *store);
    const auto active = references.activeBranch();
    // A sync that cannot start says why rather than doing nothing.
    if (!active) {
        controller.showErrorSheet(
            ResultError::generic(QStringLiteral("Cannot sync: no branch is checked out")));
        return;
    }
    // The two lookups are separate, and both must succeed: localMain is what the check below
    // compares, while main gives the job its title.
    if (!localMain || !main) {
        controller.showErrorSheet(ResultError::generic(QStringLiteral(
            "Cannot sync: the repository has no main branch (\"develop\", \"main\", \"master\" "
            "or the one chosen in the repository settings)")));
        return;
    }
    if (GitResult<> inSync =
            LeanBranchingMainBranch::checkLocalMainInSync(*module, references, *localMain, *active, *store);
        !inSync) {
        controller.showErrorSheet(inSync.error());
        return;
    }
    const auto queue = controller.jobQueue();
    if (!queue)
        return;
    // From here on, whatever the job needs is read out of the controller into local values, so
    // that the job's lambda never has to reach into the tab.
    const SubmodulesToUpdate submodules = checkoutSubmodules(controller);
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    const std::optional<QString> configuredMain = config->leanBranchingMainBranch();
    const std::optional<QString> signingKey = config->signingKey();
    queue->schedule(Job::create(
        QStringLiteral("Sync '") + active->name() + QStringLiteral("' with '") + main->name() +
            QLatin1Char('\''),
        kSyncFlags, [module, store, submodules, weak, configuredMain, signingKey](JobMonitor& monitor) {
            // The guard lives until the lambda returns, so the monitor stays paused over the fetch
            // and every sync step instead of reacting to each file that git touches.
            const std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
            // What the remote has now: a sync against the last fetch would often find nothing to do. A
            // remote out of reach leaves the last fetch, which is all a sync needs for its local work.
            const GitResult<QStringList> fetched =
                LeanBranching::fetchUpstreams(module, configuredMain, *store, monitor);
            // Starts out as a success. Each later step runs only while it still is one, so the
            // first failure skips the rest and is the one reported at the end.
            GitResult<> result;
            if (!fetched)
                result = gitFailure(fetched.error());
            // The repository as it is now, after the fetch, not as the snapshot of the click had it: the
            // main branch is chosen, and the local main checked against its upstream, over what the fetch
            // brought.
            std::optional<SyncBeginning> started;
            if (result) {
                // The last argument says whether there are submodules to update, taken from the
                // list captured at the click.
                const auto beginning = LeanBranching::currentBeginning(*module, configuredMain, *store,
                                                                       !submodules.submodules.empty());
                if (!beginning)
                    result = gitFailure(beginning.error());
                else
                    started = *beginning;
            }
            // started has a value here, because the only path that leaves it empty also turned
            // result into a failure. The same reasoning covers the dereferences of started and
            // fetched in the outcome below.
            if (result)
                result = LeanBranching::begin(*module, *started, monitor);
            if (result)
                result = LeanBranching::runSteps(*module, *store, submodules, signingKey, monitor);
            // The job ends with what the sync did, not with the last line of its last git run.
            if (result)
                monitor.setSucceeded(LeanBranching::outcome(*module, *started, *fetched));
            // The head commit is requested as the selection after a failure as well as after a
            // success.
            report(weak, result, RevisionSelectionRequest::headCommit());
        }));
}

// Resumes from the stored sync state, so it neither fetches nor chooses a main branch again, and
// an active branch is not required: runSteps gets the same arguments as in a fresh sync and picks
// up what is left.
void LeanBranchingContinueSync::execute(TabContext& controller) {
    const auto module = controller.gitModule();
    const auto store = controller.commitStore();
    const auto config = controller.repositoryConfig();
    // The module is tested before SyncState::exists dereferences it. Without a pending sync there
    // is nothing to resume, and the call ends without a message.
    if (!module || !store || !config || !SyncState::exists(*module))
        return;
    const auto queue = controller.jobQueue();
    if (!queue)
        return;
    const SubmodulesToUpdate submodules = checkoutSubmodules(controller);
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    const std::optional<QString> signingKey = config->signingKey();
    queue->schedule(Job::create(
        QStringLiteral("Continue sync"), kSyncFlags,
        [module, store, submodules, weak, signingKey](JobMonitor& monitor) {
            const std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
            // No selection is requested here, whereas a newly started sync asks for the head
            // commit.
            report(weak, LeanBranching::runSteps(*module, *store, submodules, signingKey, monitor),
                   std::nullopt);
        }));
}

void leanBranchingSync(TabContext& controller) {
    if (controller.gitModule() && SyncState::exists(*controller.gitModule()))
        LeanBranchingContinueSync::execute(controller);
    else
        LeanBranchingStartSync::execute(controller);
}

// The callback replaces the final refresh rather than adding to it, so a caller that passes one
// must refresh the tab itself if it needs to. It runs after a failed abort too, and so cannot take
// being called as proof that the sync is gone.
void LeanBranchingAbortSync::execute(TabContext& controller, std::function<void(TabContext&)> then) {
    const auto module = controller.gitModule();
    const auto store = controller.commitStore();
    const auto queue = controller.jobQueue();
    // A missing queue or store takes the same path as having no pending sync: the callback runs
    // synchronously, before execute returns.
    if (!module || !store || !queue || !SyncState::exists(*module)) {
        if (then)
            then(controller);
        return;
    }
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    // The callback is moved into the job here and copied into the main-thread closure later, so it
    // must not refer to locals of the caller.
    auto drop = [module, store, weak, then = std::move(then)](JobMonitor& monitor) {
        GitResult<> result;
        {
            // The inner block ends the pause before the main-thread part is posted, so the
            // callback or refresh does not run under this guard.
            const std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
            result = LeanBranching::abortSync(*module, *store, monitor);
        }
        runOnMain([weak, result, then] {
            const auto owner = weak.lock();
            if (!owner)
                return;
            // The error is put up first, so it is already requested when the callback starts its
            // own work on the tab.
            if (!result)
                owner->showErrorSheet(result.error());
            if (then)
                then(*owner);
            else
                owner->refresh({Subdomain::repositoryStatus, Subdomain::head, Subdomain::references,
                                Subdomain::revisions, Subdomain::stashes},
                               std::nullopt, true);
        });
    };
    queue->schedule(Job::create(QStringLiteral("Abort sync"), Job::Flags::logged, std::move(drop)));
}

// Picks the way to abort by whether a rebase is in progress. With one, the conflict abort takes
// over and nothing is dropped here directly; without one, the abort job is scheduled with no
// callback, so it ends in a refresh.
void leanBranchingAbortSync(TabContext& controller, SheetHost* host) {
    const auto module = controller.gitModule();
    if (!module)
        return;
    // The stopped rebase goes first, with the question every abort of it asks; its end drops the sync.
    if (LeanBranching::rebaseInProgress(*module)) {
        AbortConflict::shared().execute(controller, host ? host : controller.windowSheetHost(),
                                        RepositoryState::Kind::rebaseInProgress);
        return;
    }
    LeanBranchingAbortSync::execute(controller);
}

// Fills a new sheet from the tab and presents it. The sheet keeps only a weak handle to the tab,
// and null comes back when a needed part, the starting branch or a host is missing.
std::shared_ptr<LeanBranchingStartController>
LeanBranchingStart::execute(TabContext& controller, SheetHost* host, std::shared_ptr<const Branch> from) {
    const auto data = controller.repositoryData();
    if (!controller.gitModule() || !controller.commitStore() || !controller.repositoryStatus() || !data ||
        !controller.repositoryConfig() || !from)
        return nullptr;
    auto sheet = std::make_shared<LeanBranchingStartController>();
    sheet->repositoryController = controller.weakHandle();
    sheet->gitModule = controller.gitModule();
    sheet->mainBranch = std::move(from);
    fillCheckoutSheetInputs(*sheet, controller);
    sheet->recentNewBranchPrefix = controller.repositoryConfig()->recentNewBranchPrefix();
    // An explicit host wins over the tab's window. A tab outside any window may have neither, and
    // then the prepared sheet is simply discarded.
    if (!host)
        host = controller.windowSheetHost();
    if (!host)
        return nullptr;
    return presentRefreshingSheet(controller, *host, std::move(sheet),
                                  Subdomain{Subdomain::head, Subdomain::stashes,
                                            Subdomain::bugTrackerSettings, Subdomain::customCommands,
                                            Subdomain::references, Subdomain::repositoryStatus,
                                            Subdomain::changedFiles});
}

// Prepares the finish sheet with everything it works on, including the signing key and the
// submodules, as they are at the time of the click. Uncommitted tracked changes are refused before
// any sheet is made.
std::shared_ptr<LeanBranchingFinishController>
LeanBranchingFinish::execute(TabContext& controller, SheetHost* host,
                             std::shared_ptr<const Reference> mainBranch) {
    const auto data = controller.repositoryData();
    const auto status = controller.repositoryStatus();
    if (!controller.gitModule() || !data || !status || !controller.commitStore() ||
        !controller.repositoryConfig())
        return nullptr;
    // Uses the status the tab already holds, so the refusal costs no git run; untracked files
    // alone do not set off this check.
    if (status->hasTrackedChanges()) {
        controller.showErrorSheet(ResultError::generic(
            QStringLiteral("Cannot sync: You have unstaged changes. Please commit or stash them")));
        return nullptr;
    }
    auto sheet = std::make_shared<LeanBranchingFinishController>();
    sheet->gitModule = controller.gitModule();
    sheet->repositoryReferences = data->references();
    sheet->commitStore = controller.commitStore();
    sheet->configuredMainBranch = controller.repositoryConfig()->leanBranchingMainBranch();
    sheet->noFastForward = controller.repositoryConfig()->leanBranchingNoFastForward();
    sheet->signingKey = controller.repositoryConfig()->signingKey();
    sheet->submodulesToUpdate = checkoutSubmodules(controller);
    if (!host)
        host = controller.windowSheetHost();
    if (!host)
        return nullptr;
    // Without a main branch the selection stays empty and the refresh asks for no particular
    // commit.
    std::optional<RevisionSelectionRequest> select;
    if (mainBranch)
        select = RevisionSelectionRequest{{mainBranch->oidHandle()}, false};
    // Refreshes every subdomain when the sheet ends, while the start sheet names a narrower set.
    return presentRefreshingSheet(controller, *host, std::move(sheet), Subdomain::all, std::move(select));
}
