#include "Commands/CheckoutBranch.h"

#include "Commands/CheckoutSheetInputs.h"
#include "Commands/CheckoutSubmodules.h"
#include "Commands/RemoteSheetCommands.h"
#include "Commands/Shared/SharedCommand.h"
#include "Commands/SheetPresentation.h"
#include "Commands/TrackRemoteBranch.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Branches/CheckoutBranchController.h"
#include "Controllers/Sheets/Remotes/CheckoutAndSyncController.h"
#include "Controllers/Sheets/Remotes/TrackRemoteBranchController.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Git/Commands/Operations/BranchSwitchOperations.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryStatus.h"
#include "Models/RepositoryWorktrees.h"
#include "Models/Worktree.h"
#include "Platform/MainThread.h"

namespace {

// What the checkout sheet's end reads again, whatever its result.
const Subdomain& sheetRefreshedParts() {
    static const Subdomain parts = Subdomain::head | Subdomain::stashes | Subdomain::submodules |
                                   Subdomain::worktrees | Subdomain::bugTrackerSettings |
                                   Subdomain::customCommands | Subdomain::references |
                                   Subdomain::repositoryStatus | Subdomain::changedFiles;
    return parts;
}

// What the direct checkout job's end reads again: a checkout without a sheet stashes nothing.
const Subdomain& jobRefreshedParts() {
    static const Subdomain parts = Subdomain::head | Subdomain::submodules | Subdomain::worktrees |
                                   Subdomain::bugTrackerSettings | Subdomain::customCommands |
                                   Subdomain::references | Subdomain::repositoryStatus |
                                   Subdomain::changedFiles;
    return parts;
}

void finishSheet(const std::weak_ptr<TabContext>& weakController, const TarnSheetResult& result,
                 const Sha& select) {
    const auto controller = weakController.lock();
    if (!controller)
        return;
    showErrorThenRefresh(*controller, result, sheetRefreshedParts(),
                         RevisionSelectionRequest{{select}, false});
}

// A failure is shown, unless the user canceled the job, and the repository is read again with HEAD's
// commit selected: after a refused checkout that is the commit the user is still on, not the tip of the
// branch that could not be checked out. A cancel is read again too: git may have switched the branch, or
// changed part of the working tree, before it was stopped, and the paused file-system monitor saw none of it.
void finishJob(const std::weak_ptr<TabContext>& weakController, const GitResult<>& result, bool canceled) {
    const auto controller = weakController.lock();
    if (!controller)
        return;
    const TarnSheetResult outcome = result || canceled || result.error().is(ResultError::Kind::canceled)
                                        ? TarnSheetResult::success()
                                        : TarnSheetResult::error(result.error());
    showErrorThenRefresh(*controller, outcome, jobRefreshedParts(), RevisionSelectionRequest::headCommit());
}

// The worktree that has the branch checked out, when the repository knows one.
std::optional<Worktree> worktreeOf(const TabContext& controller, const LocalBranch& branch) {
    const auto& data = controller.repositoryData();
    if (!data || !data->worktrees())
        return std::nullopt;
    const auto& map = data->worktrees()->worktreesByFullReference();
    const auto found = map.constFind(branch.fullReference());
    return found == map.constEnd() ? std::nullopt : std::optional(*found);
}

void openWorktree(TabContext& controller, const Worktree& worktree) {
    const RepositoryTabHost* tab = controller.windowController();
    WindowManagerInterface* manager = tab ? tab->windowManager() : nullptr;
    if (!manager)
        return;
    if (const auto opened = manager->openRepository(worktree.path()); !opened)
        controller.showErrorSheet(opened.error());
}

} // namespace

CheckoutBranch& CheckoutBranch::shared() {
    return sharedCommand<CheckoutBranch>();
}

std::shared_ptr<CheckoutBranchController>
CheckoutBranch::execute(TabContext& repositoryController, SheetHost* host,
                        std::shared_ptr<const LocalBranch> branch,
                        std::shared_ptr<const RemoteBranch> fastForwardTo) const {
    const auto& data = repositoryController.repositoryData();
    const auto& status = repositoryController.repositoryStatus();
    const auto store = repositoryController.commitStore();
    const auto module = repositoryController.gitModule();
    if (!module || !data || !store || !status || !branch || !host || !host->sheetHostWidget())
        return nullptr;
    const std::weak_ptr<TabContext> weakController = repositoryController.weakHandle();
    const Sha select = store->sha(fastForwardTo ? fastForwardTo->oidHandle() : branch->oidHandle());

    if (!status->hasTrackedChanges() && !fastForwardTo) {
        const std::shared_ptr<JobQueue> queue = repositoryController.jobQueue();
        if (!queue)
            return nullptr;
        LocalChangesOperation operation = BranchSwitchOperations::checkoutBranch(
            module, branch, nullptr, false, data->references()->headName(*store).value_or(QString()),
            checkoutSubmodules(repositoryController));
        queue->schedule(
            Job::create(QStringLiteral("Checkout '") + branch->name() + '\'',
                        Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
                        [weakController, operation = std::move(operation)](JobMonitor& monitor) mutable {
                            std::unique_ptr<FsMonitor::PauseGuard> pause =
                                FsMonitor::PauseGuard::pauseShared(operation.gitModule);
                            GitResult<> result = operation.runJob(false, CheckoutStashMode::noStash, monitor);
                            const bool canceled = monitor.state() == JobMonitorState::canceled;
                            runOnMain([weakController, result = std::move(result), canceled] {
                                finishJob(weakController, result, canceled);
                            });
                        }));
        return nullptr;
    }

    auto sheet = std::make_shared<CheckoutBranchController>();
    sheet->gitModule = module;
    sheet->localBranch = std::move(branch);
    sheet->fastForwardTo = std::move(fastForwardTo);
    fillCheckoutSheetInputs(*sheet, repositoryController);
    const bool shown =
        host->showSheet(sheet, false, [weakController, select](CheckoutBranchController& ended) {
            finishSheet(weakController, ended.result, select);
        });
    return shown ? sheet : nullptr;
}

std::shared_ptr<TarnSheetController>
CheckoutBranch::checkout(TabContext& repositoryController, SheetHost* host,
                         const std::shared_ptr<const Reference>& reference) const {
    const auto& data = repositoryController.repositoryData();
    const auto store = repositoryController.commitStore();
    const auto& module = repositoryController.gitModule();
    if (!module || !data || !data->references() || !store)
        return nullptr;
    if (auto local = std::dynamic_pointer_cast<const LocalBranch>(reference)) {
        if (const auto worktree = worktreeOf(repositoryController, *local)) {
            openWorktree(repositoryController, *worktree);
            return nullptr;
        }
        return execute(repositoryController, host, std::move(local));
    }
    auto remote = std::dynamic_pointer_cast<const RemoteBranch>(reference);
    if (!remote)
        return nullptr;
    std::shared_ptr<const LocalBranch> local = data->references()->localBranch(*remote);
    if (!local)
        return TrackRemoteBranch::shared().execute(repositoryController, host, std::move(remote));
    if (local->oidHandle() == remote->oidHandle()) {
        if (local->isActive())
            return nullptr;
        if (const auto worktree = worktreeOf(repositoryController, *local)) {
            openWorktree(repositoryController, *worktree);
            return nullptr;
        }
        return execute(repositoryController, host, std::move(local));
    }
    // (commits only on the local branch, commits only on the remote branch)
    const auto counts = getBehindAhead(*module, local->oidHandle(), remote->oidHandle(), *store);
    if (!counts) {
        repositoryController.showErrorSheet(counts.error());
        return nullptr;
    }
    const auto [ahead, behind] = *counts;
    if (ahead >= 1 && behind >= 1)
        return RemoteSheetCommands::showCheckoutAndSyncSheet(repositoryController, host, std::move(local),
                                                             std::move(remote));
    if (behind >= 1)
        return execute(repositoryController, host, std::move(local), std::move(remote));
    if (local->isActive())
        return nullptr;
    return execute(repositoryController, host, std::move(local));
}
