/*
 * Takes a chosen custom command from the menu to its dialog or action. addCommands and executeOn
 * build an environment from the tab's repository and the target and pass both to execute, which
 * decides whether the command may run, must be confirmed first or is refused. What may run goes
 * through executeCustomCommand to runner, which shows a dialog for a command with a UI and
 * otherwise starts the action on the tab's job queue. Callbacks that can fire later find their tab
 * through a weak lookup or belong to a sheet of that tab.
 */
#include "Commands/RunCustomCommand.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "Commands/CustomCommandActionRunner.h"

#include "Controllers/CustomCommands/CustomCommandMenuModel.h"
#include "Controllers/CustomCommands/CustomCommandUIWindowController.h"
#include "Controllers/CustomCommands/RunSharedCustomCommandConfirmationController.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/GitEnvironment.h"
#include "Git/RepositoryConfigTrust.h"
#include "Git/RepositorySettings.h"
#include "Jobs/JobQueue.h"
#include "Models/CustomCommandManager.h"
#include "Models/GitModule.h"
#include "Models/RepositoryData.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"

namespace {

void openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

std::shared_ptr<JobQueue> jobQueueOf(TabContext& controller) {
    return controller.jobQueue();
}

// Shows the command's dialog on the window's sheets, or nothing when the window has no host. The
// caller must have checked that the command has a UI, because it is dereferenced here.
void showDialog(TabContext& controller, const CustomCommand& command,
                const std::shared_ptr<const CustomCommandEnvironment>& environment) {
    SheetHost* host = controller.windowSheetHost();
    if (!host)
        return;
    // Stays empty while the tab has no repository data. Otherwise it hands the dialog the
    // references and remotes as they are now, plus a way to turn a reference into its sha.
    std::optional<CustomCommandUIWindowController::Repository> repository;
    if (controller.repositoryData()) {
        const std::shared_ptr<const RepositoryData>& data = controller.repositoryData();
        repository.emplace();
        if (data->references())
            repository->references = data->references()->items();
        repository->remotes = data->remotes();
        // The lambda shares ownership of the store, so looking up a sha still works however long
        // the dialog stays open.
        if (const std::shared_ptr<CommitStore> store = controller.commitStore())
            repository->sha = [store](const Reference& reference) {
                return store->sha(reference.oidHandle());
            };
    }
    const CustomCommandActionRunner::ControllerLookup lookup = CustomCommandActionRunner::weakly(controller);
    // Copied because the button callback below runs after this function has returned, when the
    // command reference may no longer be valid.
    const QString name = command.name();
    auto dialog = std::make_shared<CustomCommandUIWindowController>(
        name, *command.ui(), environment, std::move(repository),
        [lookup, name](const CustomCommandAction& action,
                       const std::shared_ptr<const CustomCommandEnvironment>& values) {
            // The tab is looked up at the moment a button is pressed; if it has closed since, the
            // action is dropped.
            TabContext* asked = lookup();
            if (asked)
                CustomCommandActionRunner::execute(lookup, jobQueueOf(*asked), action, values, name, openUrl);
        });
    host->showSheet(dialog, false);
}

} // namespace

RunCustomCommand::RunCustomCommand() {
    dialogRunner = showDialog;
    // dialogRunner is read at each call, not captured, so replacing it later takes effect. A
    // command with both a UI and an action shows its dialog, and its own action is not started
    // here.
    runner = [this](TabContext& controller, const CustomCommand& command,
                    const std::shared_ptr<const CustomCommandEnvironment>& environment) {
        if (command.ui()) {
            if (dialogRunner)
                dialogRunner(controller, command, environment);
            return;
        }
        // Dereferencing the action relies on executeCustomCommand, which turns away a command that
        // has neither a UI nor an action.
        CustomCommandActionRunner::execute(CustomCommandActionRunner::weakly(controller),
                                           jobQueueOf(controller), *command.action(), environment,
                                           command.name(), openUrl);
    };
}

void RunCustomCommand::execute(TabContext& controller, const CustomCommand& command,
                               std::shared_ptr<const CustomCommandEnvironment> environment) {
    // Only shared commands need the trust check; the user's own go straight on, even when no
    // repository settings are at hand.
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
    const std::shared_ptr<const RepositoryData>& data = controller.repositoryData();
    // Takes the place of the repository's commands while they are not loaded, so that the trust
    // check has a set to work with.
    const CustomCommands none;
    if (RepositoryConfigTrust::sharedCommandTrusted(UserDefaults::standard(), *module, command,
                                                    data && data->customCommands() ? *data->customCommands()
                                                                                   : none)) {
        executeCustomCommand(controller, command, environment);
        return;
    }
    SheetHost* host = controller.windowSheetHost();
    // The environment is needed here as well as the host, because the sheet names the repository
    // by the last part of its path: /src/demo is shown as demo.
    if (!host || !environment || !environment->gitModule()) {
        TARN_LOG_WARNING(
            "Not running the shared custom command '{}': the repository does not trust its shared "
            "commands and there is no window to ask in",
            command.name());
        return;
    }
    const QString repositoryName = QFileInfo(environment->gitModule()->path()).fileName();
    auto sheet = std::make_shared<RunSharedCustomCommandConfirmationController>(
        repositoryName, RunSharedCustomCommandConfirmationController::describe(command));
    // The controller may go away while the sheet is up; the sheet belongs to its tab.
    TabContext* asked = &controller;
    host->showSheet(
        sheet, false,
        [this, asked, module, command, environment](RunSharedCustomCommandConfirmationController& ended) {
            if (!ended.result.isSuccess()) {
                TARN_LOG_INFO("The shared custom command '{}' was not run", command.name());
                return;
            }
            // Reached only after the sheet ended with success, so a ticked box on a cancelled
            // sheet stores nothing. Trust is recorded before the command starts and does not
            // depend on how the command ends.
            if (ended.trustThisRepository())
                RepositoryConfigTrust::trustSharedCommand(UserDefaults::standard(), *module, command);
            executeCustomCommand(*asked, command, environment);
        });
}

void RunCustomCommand::executeCustomCommand(
    TabContext& controller, const CustomCommand& command,
    const std::shared_ptr<const CustomCommandEnvironment>& environment) {
    // This test is what lets the default runner use the action without checking it once it has
    // found no UI.
    if (!command.ui() && !command.action()) {
        TARN_LOG_ERROR("Cannot execute '{}'. Either 'UI' or 'Action' field must be defined", command.name());
        return;
    }
    if (runner)
        runner(controller, command, environment);
}

bool RunCustomCommand::addCommands(QMenu& menu, TabContext& controller, CustomCommand::Target target,
                                   CustomCommandEnvironment::Parameter targetParameter,
                                   std::optional<CustomCommand::ReferenceTarget> referenceKind) {
    const std::shared_ptr<const GitModule> module = controller.repositorySettings().gitModule;
    if (!module)
        return false;
    // Null while the repository's data or its commands are not loaded; the menu is then built
    // without them.
    const CustomCommands* repository =
        controller.repositoryData() ? controller.repositoryData()->customCommands().get() : nullptr;
    const CustomCommandMenu::Menu built =
        CustomCommandMenu::build(CustomCommandManager::shared().customCommands, repository, target, module,
                                 std::move(targetParameter), currentGitInstance().gitPath(), referenceKind);
    const CustomCommandActionRunner::ControllerLookup lookup = CustomCommandActionRunner::weakly(controller);
    // Choosing an item goes through execute, so trust is checked at that moment and not when the
    // menu was built. All items share the one environment built for this menu.
    CustomCommandMenu::addTo(menu, built.items,
                             [this, lookup, environment = built.environment](const CustomCommand& command) {
                                 if (TabContext* asked = lookup())
                                     execute(*asked, command, environment);
                             });
    return !built.items.empty();
}

void RunCustomCommand::executeOn(TabContext& controller, const CustomCommand& command,
                                 CustomCommandEnvironment::Parameter targetParameter) {
    const std::shared_ptr<const GitModule> module = controller.gitModule();
    if (!module)
        return;
    // The environment gets exactly one parameter, the target the menu was opened on.
    execute(controller, command,
            std::make_shared<const CustomCommandEnvironment>(
                module, std::vector<CustomCommandEnvironment::Parameter>{std::move(targetParameter)},
                currentGitInstance().gitPath()));
}

bool RunCustomCommand::addRevisionCommands(QMenu& menu, TabContext& controller, const Sha& revision) {
    return addCommands(menu, controller, CustomCommand::Target::revision,
                       CustomCommandEnvironment::RevisionParameter{revision});
}

bool RunCustomCommand::addRepositoryCommands(QMenu& menu, TabContext& controller) {
    // A repository command has no commit or file as its target, so it gets a parameter that
    // carries none.
    return addCommands(menu, controller, CustomCommand::Target::repository,
                       CustomCommandEnvironment::DummyParameter{});
}
