/*
 * Resolves a start point to a commit, gives both to a create-branch sheet and presents it on the
 * host. The checks come before the sheet is built, so a missing part of the repository or an
 * unknown commit ends the command with nothing to undo. The sheet's end handler works from a weak
 * handle and a copied commit id, since it can run long after execute() has returned.
 */
#include "Commands/CreateBranch.h"

#include "Commands/CheckoutSheetInputs.h"
#include "Commands/Shared/HeadRevision.h"
#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Branches/CreateBranchWindowController.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "Models/Revision.h"

namespace {

// The commit of a start point: a commit's own id, a reference's commit from the store.
std::optional<Sha> startSha(const GitPoint& gitPoint, const CommitStore& store) {
    // The two casts are tried in turn; a start point of neither type gives none, which makes
    // execute() return null.
    if (const auto* revision = dynamic_cast<const Revision*>(&gitPoint))
        return revision->sha();
    // A reference carries a handle instead of an id, so its commit has to come from the store.
    if (const auto* reference = dynamic_cast<const Reference*>(&gitPoint))
        return store.sha(reference->oidHandle());
    return std::nullopt;
}

} // namespace

CreateBranch& CreateBranch::shared() {
    return sharedCommand<CreateBranch>();
}

std::shared_ptr<CreateBranchWindowController>
CreateBranch::execute(TabContext& repositoryController, SheetHost* host,
                      std::shared_ptr<const GitPoint> gitPoint) const {
    const auto& data = repositoryController.repositoryData();
    const auto& status = repositoryController.repositoryStatus();
    const auto store = repositoryController.commitStore();
    if (!repositoryController.gitModule() || !data || !store || !status || !host || !host->sheetHostWidget())
        return nullptr;
    const std::shared_ptr<const RepositoryReferences> references = data->references();
    if (!gitPoint && references->activeBranch()) {
        gitPoint = references->activeBranch();
    } else if (!gitPoint) {
        // Asked for only when there is no active branch; null here means there is no commit to
        // start from.
        gitPoint = headRevision(repositoryController);
        if (!gitPoint)
            return nullptr;
    }
    const std::optional<Sha> sha = startSha(*gitPoint, *store);
    if (!sha)
        return nullptr;

    auto sheet = std::make_shared<CreateBranchWindowController>();
    sheet->repositoryController = repositoryController.weakHandle();
    sheet->gitPoint = gitPoint;
    sheet->gitPointSha = *sha;
    fillCheckoutSheetInputs(*sheet, repositoryController);

    const std::weak_ptr<TabContext> weakController = repositoryController.weakHandle();
    const Sha select = *sha;
    const bool shown =
        host->showSheet(sheet, false, [weakController, select](CreateBranchWindowController& ended) {
            const auto controller = weakController.lock();
            if (!controller)
                return;
            if (ended.result.isError() && ended.result.resultError())
                controller->showErrorSheet(*ended.result.resultError());
            // The checkbox alone decides this, even when the sheet ended with an error. The parts
            // that depend on the working tree are invalidated first, because the refresh below
            // names only the head and the references.
            if (ended.checkoutCheckbox && ended.checkoutCheckbox->isChecked())
                controller->invalidate(Subdomain::bugTrackerSettings | Subdomain::customCommands |
                                       Subdomain::repositoryStatus | Subdomain::changedFiles |
                                       Subdomain::stashes | Subdomain::worktrees);
            // Reached with or without an error, so the tab is read again in both cases.
            controller->refresh(Subdomain::head | Subdomain::references,
                                RevisionSelectionRequest{{select}, false}, true);
        });
    return shown ? sheet : nullptr;
}
