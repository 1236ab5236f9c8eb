#include "Commands/TrackRemoteBranch.h"

#include "Commands/CheckoutSheetInputs.h"
#include "Commands/Shared/SharedCommand.h"
#include "Commands/SheetPresentation.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/Sheets/Framework/SheetHost.h"
#include "Controllers/Sheets/Remotes/TrackRemoteBranchController.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"

TrackRemoteBranch& TrackRemoteBranch::shared() {
    return sharedCommand<TrackRemoteBranch>();
}

std::shared_ptr<TrackRemoteBranchController>
TrackRemoteBranch::execute(TabContext& repositoryController, SheetHost* host,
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
    fillCheckoutSheetInputs(*sheet, repositoryController);
    // The new branch is checked out: the list goes to it, read in the order the visible content wants.
    return presentRefreshingSheet(repositoryController, *host, std::move(sheet), Subdomain::all,
                                  RevisionSelectionRequest::headCommit(), std::nullopt);
}
