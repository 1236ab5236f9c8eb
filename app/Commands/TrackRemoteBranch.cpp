/*
 * Checks that the repository is fully open, fills a sheet controller with the tab's git module,
 * the remote branch and the shared checkout inputs, and hands it to the host. The rest happens in
 * the callback once the sheet ends: it passes the result on for error display and refresh, and
 * after a success asks for the head commit to be selected.
 */
#include "Commands/TrackRemoteBranch.h"

#include "Commands/CheckoutSheetInputs.h"
#include "Commands/Shared/SharedCommand.h"
#include "Commands/SheetPresentation.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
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
    // The test stands before the sheet is made and before remoteBranch is moved from. The locals
    // data, store and status are read for this test alone, since the sheet gets its inputs from
    // the tab itself.
    if (!repositoryController.gitModule() || !data || !store || !status || !remoteBranch || !host ||
        !host->sheetHostWidget())
        return nullptr;
    auto sheet = std::make_shared<TrackRemoteBranchController>();
    sheet->gitModule = repositoryController.gitModule();
    sheet->remoteBranch = std::move(remoteBranch);
    fillCheckoutSheetInputs(*sheet, repositoryController);
    // Once the new branch is checked out the list goes to it, read in the order the visible content wants;
    // a canceled or failed sheet leaves the selection where the user had it.
    const std::weak_ptr<TabContext> weak = repositoryController.weakHandle();
    const bool shown = host->showSheet(sheet, false, [weak](TrackRemoteBranchController& ended) {
        // The capture is weak, so an open sheet does not keep its tab alive; once the tab is gone
        // the result is dropped without a refresh.
        if (const auto owner = weak.lock())
            showErrorThenRefresh(*owner, ended.result, Subdomain::all,
                                 ended.result.isSuccess()
                                     ? std::optional(RevisionSelectionRequest::headCommit())
                                     : std::nullopt,
                                 std::nullopt);
    });
    return shown ? sheet : nullptr;
}
