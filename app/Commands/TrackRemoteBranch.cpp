#include "Commands/TrackRemoteBranch.h"

#include "Commands/CheckoutSubmodules.h"
#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/Sheets/Remotes/TrackRemoteBranchController.h"
#include "Controllers/Sheets/SheetHost.h"

TrackRemoteBranch& TrackRemoteBranch::shared() {
    return sharedCommand<TrackRemoteBranch>();
}

std::shared_ptr<TrackRemoteBranchController>
TrackRemoteBranch::execute(RepositoryController& repositoryController, SheetHost* host,
                           std::shared_ptr<const RemoteBranch> remoteBranch) const {
    const auto& data = repositoryController.repositoryData();
    const auto& status = repositoryController.repositoryStatus();
    const auto store = repositoryController.commitStore();
    if (!repositoryController.gitModule() || !data || !store || !status || !remoteBranch || !host ||
        !host->sheetHostWidget())
        return nullptr;
    auto sheet = std::make_shared<TrackRemoteBranchController>();
    sheet->gitModule = repositoryController.gitModule();
    sheet->remoteBranch = std::move(remoteBranch);
    sheet->submodulesToUpdate = checkoutSubmodules(repositoryController);
    sheet->workingDirectoryIsDirty = status->hasTrackedChanges();
    sheet->repositoryReferences = data->references();
    sheet->commitStore = store;
    sheet->defaults = &repositoryController.settingsDefaults();
    const std::weak_ptr<RepositoryController> weakController = repositoryController.weak_from_this();
    const bool shown = host->showSheet(sheet, false, [weakController](TrackRemoteBranchController& ended) {
        const auto controller = weakController.lock();
        if (!controller)
            return;
        if (ended.result.isError() && ended.result.resultError())
            controller->showErrorSheet(*ended.result.resultError());
        controller->refresh(Subdomain::all, std::nullopt, true);
    });
    return shown ? sheet : nullptr;
}
