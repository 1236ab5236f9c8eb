/*
 * Makes a new command table and passes it by reference through one installer after the other, each
 * adding its own handlers. Nothing is run here; the handlers are called later by whoever holds the
 * table.
 */
#include "Commands/Wiring/TabCommandsWiring.h"

#include "Commands/ApplicationSheetCommands.h"
#include "Commands/EditRemote.h"
#include "Commands/ErrorWindowCommands.h"
#include "Commands/FileHandoffCommands.h"
#include "Commands/IgnoreCommands.h"
#include "Commands/LfsCommands.h"
#include "Commands/RemoteSheetCommands.h"
#include "Commands/RepositoryMenuCommands.h"
#include "Commands/ShowRepositoryBenchmark.h"
#include "Commands/ShowRepositoryOverview.h"
#include "Commands/ShowRepositorySettings.h"
#include "Commands/SimpleCommands/RepositoryBrowserHooksInstaller.h"
#include "Commands/StashCommands.h"
#include "Commands/Wiring/QuickLaunchCommands.h"
#include "Commands/Wiring/TabCommandHooksInstaller.h"
#include "Controllers/Shared/TabCommands.h"

// Each call makes a separate table, owned by the returned pointer and its copies, so callers that
// are to share handlers must share the pointer.
std::shared_ptr<TabCommands> makeTabCommands() {
    auto commands = std::make_shared<TabCommands>();
    // The installers write to the same table one after another: where two assign the same entry
    // the later one wins, so check for shared entries before changing the order.
    installTabCommandHooks(*commands);
    installRepositoryBrowserHooks(*commands);
    RemoteSheetCommands::installHooks(*commands);
    StashCommands::installHooks(*commands);
    EditRemote::installHooks(*commands);
    installRepositoryMenuCommands(*commands);
    installApplicationSheetCommands(*commands);
    FileHandoffCommands::installFileHandoffCommands(*commands);
    IgnoreCommands::installHooks(*commands);
    installLfsCommands(*commands);
    ShowRepositorySettings::installHooks(*commands);
    ShowRepositoryBenchmark::installHooks(*commands);
    QuickLaunchCommands::installQuickLaunchCommands(*commands);
    ShowRepositoryOverview::installHooks(*commands);
    ErrorWindowCommands::installHooks(*commands);
    return commands;
}
