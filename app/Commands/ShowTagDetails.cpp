/*
 * Shows the details sheet for one tag on the tab's window and reports whether the host took it.
 * Nothing is refreshed when the sheet ends.
 */
#include "Commands/ShowTagDetails.h"

#include "Commands/Shared/SharedCommand.h"
#include "Controllers/RevisionDetails/TagDetailsController.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"

ShowTagDetails& ShowTagDetails::shared() {
    return sharedCommand<ShowTagDetails>();
}

bool ShowTagDetails::run(TabContext& repositoryController, std::shared_ptr<const Tag> tag) {
    std::shared_ptr<const GitModule> gitModule = repositoryController.gitModule();
    if (!gitModule)
        return false;
    SheetHost* host = repositoryController.windowSheetHost();
    if (!host)
        return false;
    // Both pointers are moved into the sheet, which shares ownership of the module and the tag.
    // The tag is not tested here, so callers should pass one.
    auto sheet = std::make_shared<TagDetailsController>(std::move(gitModule), std::move(tag));
    return host->showSheet(sheet, false, [](TagDetailsController&) {});
}
