#include "Commands/SimpleCommands/WelcomeWindowHooks.h"

#include "Commands/SimpleCommands/RescanUserRepositoriesCommand.h"
#include "Services/RepositoryManager.h"

WelcomeWindowController::Hooks welcomeWindowRepositoryListHooks(RepositoryManager& list,
                                                                std::function<void()> terminate) {
    WelcomeWindowController::Hooks hooks;
    hooks.storeSourceDirs = [&list](const QStringList& sourceDirs) {
        list.sourceDirs = RepositoryManager::normalizeSourceDirs(sourceDirs);
        list.save();
    };
    hooks.rescanRepositories = [&list] { RescanUserRepositoriesCommand(list).execute(true); };
    hooks.terminate = std::move(terminate);
    return hooks;
}
