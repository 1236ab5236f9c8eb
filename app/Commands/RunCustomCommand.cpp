#include "Commands/RunCustomCommand.h"

#include <QFileInfo>

#include "Controllers/CustomCommands/RunSharedCustomCommandConfirmationController.h"
#include "Controllers/Repository/RepositoryControllerInterface.h"
#include "Controllers/Sheets/SheetHost.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/RepositoryConfig.h"
#include "Git/RepositorySettings.h"
#include "Models/GitModule.h"
#include "Platform/Log.h"

namespace {

// The repository's settings with trustSharedCommands set, written when they were read from the file
// and differ; the tab's copy follows.
void storeTrust(RepositorySettings& settings) {
    const std::shared_ptr<const GitModule> module = settings.gitModule;
    if (!module)
        return;
    const RepositoryConfig::Loaded loaded = RepositoryConfig::loadFromDisk(*module);
    RepositoryConfig::Fields fields = loaded.config->fields();
    fields.trustSharedCommands = true;
    auto copy = std::make_shared<const RepositoryConfig>(std::move(fields));
    std::shared_ptr<const RepositoryConfig> current = copy;
    if (loaded.canSave) {
        if (*copy == *loaded.config)
            current = loaded.config;
        else if (!copy->save(*module))
            TARN_LOG_ERROR("The trust in the shared custom commands of {} could not be saved",
                           module->path());
    }
    settings.repositoryConfig = current;
    settings.repositoryConfigUpdateTime = FileManager::modificationDate(module->repositoryConfigUrl());
}

} // namespace

void RunCustomCommand::execute(RepositoryControllerInterface& controller, const CustomCommand& command,
                               std::shared_ptr<const CustomCommandEnvironment> environment) {
    if (!command.shared()) {
        executeCustomCommand(controller, command, environment);
        return;
    }
    RepositorySettings& settings = controller.repositorySettings();
    if (!settings.repositoryConfig) {
        TARN_LOG_WARNING("Not running the shared custom command '{}': the repository's settings are not "
                         "loaded, so it is not known whether they are trusted",
                         command.name());
        return;
    }
    if (settings.repositoryConfig->trustSharedCommands()) {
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
    host->showSheet(sheet, false,
                    [this, asked, command, environment](RunSharedCustomCommandConfirmationController& ended) {
                        if (!ended.result.isSuccess()) {
                            TARN_LOG_INFO("The shared custom command '{}' was not run", command.name());
                            return;
                        }
                        if (ended.trustThisRepository())
                            storeTrust(asked->repositorySettings());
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
