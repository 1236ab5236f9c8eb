#pragma once

// Running a custom command that a menu item or quick launch chose. A command of the user's own (global,
// or in the repository's git directory) runs at once. One that came with the repository's shared file in
// its working tree was written by whoever made the repository: it runs at once only where the user has
// trusted the repository's shared commands (kept in the user's preferences, RepositoryConfigTrust.h, not in
// the repository, which could come with them trusted); otherwise the confirmation sheet asks first, each
// time, and runs it only with Run (ticking the box trusts the repository from then on). Without an open
// repository or a sheet to ask with, a shared command does not run, and the log says why. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "Commands/Shared/SharedCommand.h"
#include "Models/CustomCommand.h"
#include "Models/CustomCommandEnvironment.h"

class QMenu;
class TabContext;

class RunCustomCommand {
public:
    // What runs a command once it may run: its dialog or its action.
    using Runner = std::function<void(TabContext&, const CustomCommand&,
                                      const std::shared_ptr<const CustomCommandEnvironment>&)>;

    static RunCustomCommand& shared() { return sharedCommand<RunCustomCommand>(); }

    // With the default runner: a dialog is shown by dialogRunner (the command's dialog on the tab's
    // sheets); an action runs through CustomCommandActionRunner on the tab's job queue.
    RunCustomCommand();

    // Checks whether the command may run (see above) and runs it, or asks first.
    void execute(TabContext& controller, const CustomCommand& command,
                 std::shared_ptr<const CustomCommandEnvironment> environment);

    // Runs command, chosen in a menu of the tab, with an environment of the tab's repository and
    // targetParameter, checked as execute does; nothing while the tab has no repository.
    void executeOn(TabContext& controller, const CustomCommand& command,
                   CustomCommandEnvironment::Parameter targetParameter);

    // Runs the command without any check: through runner when the command has a dialog or an action
    // (the application installs it); a command with neither only writes "Cannot execute '<name>'. Either
    // 'UI' or 'Action' field must be defined" to the log.
    void executeCustomCommand(TabContext& controller, const CustomCommand& command,
                              const std::shared_ptr<const CustomCommandEnvironment>& environment);

    // Appends the custom commands of target to menu (CustomCommandMenu: the global commands, then the
    // repository's), each run with an environment of the tab's repository and targetParameter; none
    // while the tab has no repository. referenceKind filters a reference menu's commands by kind. Gives
    // whether any item was added (a commit menu follows them with a separator).
    bool addCommands(QMenu& menu, TabContext& controller, CustomCommand::Target target,
                     CustomCommandEnvironment::Parameter targetParameter,
                     std::optional<CustomCommand::ReferenceTarget> referenceKind = std::nullopt);
    // The commit list's menu for one commit, and the repository's menu.
    bool addRevisionCommands(QMenu& menu, TabContext& controller, const Sha& revision);
    bool addRepositoryCommands(QMenu& menu, TabContext& controller);

    Runner runner;
    // Shows a command's dialog.
    Runner dialogRunner;
};
