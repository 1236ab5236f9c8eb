#include "Commands/CheckoutRevision.h"

#include "Commands/CheckoutSheetInputs.h"
#include "Commands/Shared/SharedCommand.h"
#include "Commands/SheetPresentation.h"
#include "Controllers/Revision/CheckoutRevisionController.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"

std::shared_ptr<CheckoutRevisionController>
showCheckoutRevisionSheet(TabContext& repositoryController, SheetHost* host,
                          std::shared_ptr<const GitPoint> gitPoint, const Sha& sha) {
    const auto& status = repositoryController.repositoryStatus();
    const auto& data = repositoryController.repositoryData();
    if (!repositoryController.gitModule() || !repositoryController.commitStore() || !status || !data)
        return nullptr;
    if (!host || !host->sheetHostWidget())
        return nullptr;

    auto sheet = std::make_shared<CheckoutRevisionController>();
    sheet->gitModule = repositoryController.gitModule();
    sheet->gitPoint = std::move(gitPoint);
    sheet->gitPointSha = sha;
    fillCheckoutSheetInputs(*sheet, repositoryController);

    const std::weak_ptr<TabContext> weakController = repositoryController.weakHandle();
    const bool shown = host->showSheet(sheet, false, [weakController](CheckoutRevisionController& ended) {
        if (const auto controller = weakController.lock())
            CheckoutRevision::sheetDidEnd(ended, *controller);
    });
    return shown ? sheet : nullptr;
}

CheckoutRevision& CheckoutRevision::shared() {
    return sharedCommand<CheckoutRevision>();
}

void CheckoutRevision::execute(TabContext& repositoryController, SheetHost* host,
                               const std::shared_ptr<const Revision>& revision) const {
    if (revision)
        showCheckoutRevisionSheet(repositoryController, host, revision, revision->sha());
}

void CheckoutRevision::sheetDidEnd(const TarnSheetController& sheet, TabContext& repositoryController) {
    showErrorThenRefresh(repositoryController, sheet.result,
                         Subdomain::head | Subdomain::stashes | Subdomain::submodules | Subdomain::worktrees |
                             Subdomain::references | Subdomain::repositoryStatus | Subdomain::changedFiles);
}
