#include "Commands/CheckoutBranch.h"

#include "Commands/CheckoutSubmodules.h"
#include "Commands/SharedCommand.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/Sheets/Branches/CheckoutBranchController.h"
#include "Controllers/Sheets/SheetHost.h"
#include "Git/Commands/Branches/BranchSwitchOperations.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"

namespace {

const Subdomain& refreshedParts() {
    static const Subdomain parts = Subdomain::head | Subdomain::stashes | Subdomain::submodules |
                                   Subdomain::worktrees | Subdomain::bugTrackerSettings |
                                   Subdomain::customCommands | Subdomain::references |
                                   Subdomain::repositoryStatus | Subdomain::changedFiles;
    return parts;
}

void finish(const std::weak_ptr<RepositoryController>& weakController, const TarnSheetResult& result,
            const Sha& select) {
    const auto controller = weakController.lock();
    if (!controller)
        return;
    if (result.isError() && result.resultError())
        controller->showErrorSheet(*result.resultError());
    controller->refresh(refreshedParts(), RevisionSelectionRequest{{select}, false}, true);
}

} // namespace

CheckoutBranch& CheckoutBranch::shared() {
    return sharedCommand<CheckoutBranch>();
}

std::shared_ptr<CheckoutBranchController>
CheckoutBranch::execute(RepositoryController& repositoryController, SheetHost* host,
                        std::shared_ptr<const LocalBranch> branch,
                        std::shared_ptr<const RemoteBranch> fastForwardTo) const {
    const auto& data = repositoryController.repositoryData();
    const auto& status = repositoryController.repositoryStatus();
    const auto store = repositoryController.commitStore();
    const auto module = repositoryController.gitModule();
    if (!module || !data || !store || !status || !branch || !host || !host->sheetHostWidget())
        return nullptr;
    const std::weak_ptr<RepositoryController> weakController = repositoryController.weak_from_this();
    const Sha select = store->sha(fastForwardTo ? fastForwardTo->oidHandle() : branch->oidHandle());

    if (!status->hasTrackedChanges() && !fastForwardTo) {
        const std::shared_ptr<JobQueue> queue = repositoryController.jobQueue();
        if (!queue)
            return nullptr;
        LocalChangesOperation operation = BranchSwitchOperations::checkoutBranch(
            module, branch, nullptr, false, data->references()->headName(*store).value_or(QString()),
            checkoutSubmodules(repositoryController));
        queue->schedule(Job::create(
            QStringLiteral("Checkout '") + branch->name() + '\'',
            Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
            [weakController, operation = std::move(operation), select](JobMonitor& monitor) mutable {
                std::unique_ptr<FsMonitor::PauseGuard> pause =
                    FsMonitor::PauseGuard::pauseShared(operation.gitModule);
                GitResult<> result = operation.runJob(false, CheckoutStashMode::noStash, monitor);
                runOnMain([weakController, result = std::move(result), select] {
                    finish(weakController, localChangesSheetResult(result), select);
                });
            }));
        return nullptr;
    }

    auto sheet = std::make_shared<CheckoutBranchController>();
    sheet->gitModule = module;
    sheet->localBranch = std::move(branch);
    sheet->fastForwardTo = std::move(fastForwardTo);
    sheet->submodulesToUpdate = checkoutSubmodules(repositoryController);
    sheet->workingDirectoryIsDirty = status->hasTrackedChanges();
    sheet->repositoryReferences = data->references();
    sheet->commitStore = store;
    sheet->defaults = &repositoryController.settingsDefaults();
    const bool shown =
        host->showSheet(sheet, false, [weakController, select](CheckoutBranchController& ended) {
            finish(weakController, ended.result, select);
        });
    return shown ? sheet : nullptr;
}
