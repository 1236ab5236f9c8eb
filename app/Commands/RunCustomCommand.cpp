#include "Commands/RunCustomCommand.h"

#include <QFileInfo>

#include "Controllers/CustomCommands/RunSharedCustomCommandConfirmationController.h"
#include "Controllers/Repository/RepositoryControllerInterface.h"
#include "Controllers/Sheets/SheetHost.h"
#include "Git/GitEnvironment.h"
#include "Git/RepositoryConfigTrust.h"
#include "Git/RepositorySettings.h"
#include "Models/GitModule.h"
#include "Platform/Log.h"

void RunCustomCommand::execute(RepositoryControllerInterface& controller, const CustomCommand& command,
                               std::shared_ptr<const CustomCommandEnvironment> environment) {
    if (!command.shared()) {
        executeCustomCommand(controller, command, environment);
        return;
    }
    const std::shared_ptr<const GitModule> module = controller.repositorySettings().gitModule;
    if (!module) {
        TARN_LOG_WARNING("Not running the shared custom command '{}': the repository is not open, so it is "
                         "not known whether its commands are trusted",
                         command.name());
        return;
    }
    if (RepositoryConfigTrust::sharedCommandsTrusted(gitPreferences(), *module)) {
        executeCustomCommand(controller, command, environment);
        return;
    }
    SheetHost* host = controller.windowSheetHost();
    if (!host || !environment || !environment->gitModule()) {
        TARN_LOG_WARNING(
            "Not running the shared custom command '{}': the repository does not trust its shared "
            "commands and there is no window to ask in",
            command.name());
        return;
    }
    const QString repositoryName = QFileInfo(environment->gitModule()->path()).fileName();
    auto sheet = std::make_shared<RunSharedCustomCommandConfirmationController>(repositoryName);
    // The controller may go away while the sheet is up; the sheet belongs to its tab.
    RepositoryControllerInterface* asked = &controller;
    host->showSheet(
        sheet, false,
        [this, asked, module, command, environment](RunSharedCustomCommandConfirmationController& ended) {
            if (!ended.result.isSuccess()) {
                TARN_LOG_INFO("The shared custom command '{}' was not run", command.name());
                return;
            }
            if (ended.trustThisRepository())
                RepositoryConfigTrust::trustSharedCommands(gitPreferences(), *module);
            executeCustomCommand(*asked, command, environment);
        });
}

void RunCustomCommand::executeCustomCommand(
    RepositoryControllerInterface& controller, const CustomCommand& command,
    const std::shared_ptr<const CustomCommandEnvironment>& environment) {
    if (!command.ui() && !command.action()) {
        TARN_LOG_ERROR("Cannot execute '{}'. Either 'UI' or 'Action' field must be defined", command.name());
        return;
    }
    if (runner)
        runner(controller, command, environment);
}
