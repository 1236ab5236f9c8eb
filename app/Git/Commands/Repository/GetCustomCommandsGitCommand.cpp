/*
 * Loads two files and moves the local commands in behind the shared ones. Nothing is compared
 * between the lists, so a command that stands in both files appears twice in the result.
 */
#include "Git/Commands/Repository/GetCustomCommandsGitCommand.h"

#include <QDir>

#include "Models/CustomCommandManager.h"

std::vector<CustomCommand> GetCustomCommandsGitCommand::execute(const GitModule& gitModule) {
    std::vector<CustomCommand> commands = CustomCommandManager::load(
        QDir(gitModule.path()).filePath(QStringLiteral(".tarn/custom-commands.json")), true);
    std::vector<CustomCommand> local = CustomCommandManager::load(
        QDir(gitModule.commonGitDir()).filePath(QStringLiteral("tarn/custom-commands.json")), false);
    commands.insert(commands.end(), std::make_move_iterator(local.begin()),
                    std::make_move_iterator(local.end()));
    return commands;
}
