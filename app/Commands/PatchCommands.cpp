/*
 * Builds the save and apply patch sheets from what the tab has loaded and presents them on the
 * host. Both kinds pass canPresent() first. Applying goes through presentRefreshingSheet(), while
 * saving has its own end handler, which reports an error and skips the refresh.
 */
#include "Commands/PatchCommands.h"

#include "Commands/SheetPresentation.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Patches/PatchSheets.h"

namespace PatchCommands {

namespace {

bool canPresent(const TabContext& controller, const SheetHost* host) {
    return controller.gitModule() && host && host->sheetHostWidget();
}

// None has two causes that callers cannot tell apart: the configuration is not loaded, or it holds
// no signing key.
std::optional<QString> signingKey(const TabContext& controller) {
    return controller.repositoryConfig() ? controller.repositoryConfig()->signingKey() : std::nullopt;
}

} // namespace

std::shared_ptr<SaveAsPatchController>
showSaveAsPatchSheet(TabContext& controller, SheetHost* host,
                     const std::vector<std::shared_ptr<const Revision>>& revisions, UserDefaults* defaults) {
    // The test for an empty list must come before front(), which is undefined on an empty vector.
    if (!canPresent(controller, host) || !controller.commitStore() || revisions.empty() || !revisions.front())
        return nullptr;
    // src stays empty for a single commit and also when the second entry is null; the sheet then
    // gets the first revision alone.
    std::optional<Sha> src;
    if (revisions.size() >= 2 && revisions[1])
        src = revisions[1]->sha();
    auto sheet = std::make_shared<SaveAsPatchController>(controller.gitModule(), controller.commitStore(),
                                                         revisions.front(), src, defaults);
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    const bool shown = host->showSheet(
        sheet, false, std::function<void(SaveAsPatchController&)>([weak](SaveAsPatchController& ended) {
            const auto owner = weak.lock();
            // An error result may carry no error value, so both are tested before the dereference.
            if (owner && ended.result.isError() && ended.result.resultError())
                owner->showErrorSheet(*ended.result.resultError());
        }));
    return shown ? sheet : nullptr;
}

std::shared_ptr<ApplyPatchController> showApplyPatchSheet(TabContext& controller, SheetHost* host,
                                                          const QString& patchPath, UserDefaults* defaults) {
    if (!canPresent(controller, host))
        return nullptr;
    return presentRefreshingSheet(controller, *host,
                                  std::make_shared<ApplyPatchController>(controller.gitModule(), patchPath,
                                                                         signingKey(controller), defaults));
}

// The overloads differ by argument type alone: a QString is the path of a patch file, a QByteArray
// is the patch itself. Converting one to the other at a call changes its meaning.
std::shared_ptr<ApplyPatchController> showApplyPatchSheet(TabContext& controller, SheetHost* host,
                                                          const QByteArray& patchText) {
    if (!canPresent(controller, host))
        return nullptr;
    return presentRefreshingSheet(
        controller, *host,
        std::make_shared<ApplyPatchController>(controller.gitModule(), patchText, signingKey(controller)));
}

} // namespace PatchCommands
