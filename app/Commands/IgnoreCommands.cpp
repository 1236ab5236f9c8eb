/*
 * Opens the two ignore sheets on a tab and connects them to the tab's command table. Both show
 * functions return null without a module or a host widget, and otherwise leave the sheet's end to
 * presentRefreshingSheet(). The lambdas set by installHooks() go through the same two functions
 * and drop the returned sheet.
 */
#include "Commands/IgnoreCommands.h"

#include "Commands/SheetPresentation.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/Shared/RepositoryCommandHooks.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Ignore/AddGitIgnorePatternController.h"
#include "Controllers/Sheets/Ignore/AddGitignoreTemplateController.h"
#include "Models/ChangedFile.h"
#include "Models/RepositoryStatus.h"

namespace IgnoreCommands {

std::shared_ptr<AddGitIgnorePatternController>
showAddGitIgnorePatternSheet(TabContext& controller, SheetHost* host, const QString& initialPattern) {
    if (!controller.gitModule() || !host || !host->sheetHostWidget())
        return nullptr;
    return presentRefreshingSheet(
        controller, *host,
        std::make_shared<AddGitIgnorePatternController>(controller.gitModule(), initialPattern));
}

std::shared_ptr<AddGitignoreTemplateController> showAddGitignoreTemplateSheet(TabContext& controller,
                                                                              SheetHost* host) {
    if (!controller.gitModule() || !host || !host->sheetHostWidget())
        return nullptr;
    // Stays empty when no status is loaded; the sheet opens all the same, only without paths to go
    // by.
    QStringList untrackedFiles;
    if (const auto status = controller.repositoryStatus()) {
        // Entries can be null, so the pointer is tested before its status. Only the worktree
        // status counts: a modified tracked file is passed over.
        for (const auto& file : status->unstaged()) {
            if (file && (file->worktreeStatus() == ChangedFile::Status::untracked ||
                         file->worktreeStatus() == ChangedFile::Status::ignored))
                untrackedFiles.push_back(file->path());
        }
    }
    return presentRefreshingSheet(
        controller, *host,
        std::make_shared<AddGitignoreTemplateController>(controller.gitModule(), untrackedFiles));
}

void installHooks(TabCommands& commands) {
    commands.repository.addGitignoreTemplate = [](TabContext& tab) {
        showAddGitignoreTemplateSheet(tab, tab.windowSheetHost());
    };
    commands.localChanges.showIgnorePatternSheet = [](TabContext& tab, const QString& initialPattern) {
        showAddGitIgnorePatternSheet(tab, tab.windowSheetHost(), initialPattern);
    };
    // This route passes the tab itself as the host, while the hooks above ask the context for its
    // window host. A tab without a context ignores the action.
    commands.actions.set(TabAction::showAddGitignoreSheet, [](RepositoryTabHost& tab, bool) {
        if (auto* controller = tab.tabContext())
            showAddGitignoreTemplateSheet(*controller, &tab);
    });
}

} // namespace IgnoreCommands
