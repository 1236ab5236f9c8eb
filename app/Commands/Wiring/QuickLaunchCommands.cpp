/*
 * Builds the lists of commands the palette offers and keeps track of the one palette that is up. A
 * descriptor pairs a title and its argument types with a closure; the closure gets the chosen
 * arguments and the tab's context only when the command runs, so it checks both again instead of
 * relying on the state in which it was offered. quickLaunchHooks bundles the list builders for the
 * window controller, and showQuickLaunch creates that controller. The palette slot is shared by
 * all tabs, so opening from one tab closes a palette opened from another.
 */
#include "Commands/Wiring/QuickLaunchCommands.h"

#include <algorithm>

#include <QPointer>

#include "Commands/ContextMenus/ContextMenus.h"
#include "Commands/FileHistory.h"
#include "Commands/FileRevisionCommands.h"
#include "Commands/GitFlowCommands.h"
#include "Commands/LfsLock.h"
#include "Commands/RepositoryMenuCommands.h"
#include "Commands/RunCustomCommand.h"
#include "Commands/SimpleCommands/RescanUserRepositoriesCommand.h"
#include "Controllers/QuickLaunch/QuickLaunchWindowController.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabActionRows.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/GetRevisionStorageGitCommand.h"
#include "Git/GitEnvironment.h"
#include "Models/ChangedFile.h"
#include "Models/CustomCommandEnvironment.h"
#include "Models/CustomCommandManager.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryFile.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryUrlBuilder.h"
#include "Services/RepositoryManager.h"
#include "UI/WindowManager/Workspace.h"

namespace QuickLaunchCommands {

namespace {

using Action = TabAction;
using Type = CommandDescriptor::ArgumentType;

// The single slot for the palette, returned by reference so that callers can assign it. A QPointer
// turns null by itself when the window is destroyed, so the slot does not dangle even if onClosed
// was not called.
QPointer<QuickLaunchWindowController>& palette() {
    static QPointer<QuickLaunchWindowController> current;
    return current;
}

// Null both without a context and for a context that has no window controller; callers test just
// the result.
RepositoryTabHost* tabOf(TabContext* controller) {
    return controller ? controller->windowController() : nullptr;
}

// The commands of the tab actions whose rows the palette offers: each offered while its action is enabled,
// run through it, so the palette and the menus reach the same code.
struct ActionCommand {
    // Kept beside the descriptor because builtInCommands asks the tab whether this action is
    // enabled, while the descriptor holds it only inside its closure.
    Action action;
    CommandDescriptor descriptor;
};

// Built once, at the first call, and then shared by every tab. Nothing belonging to a tab may
// therefore go into the list; the closure finds its tab through the context it is given when it
// runs.
const std::vector<ActionCommand>& actionCommands() {
    static const std::vector<ActionCommand> commands = [] {
        std::vector<ActionCommand> list;
        for (const TabActionRow& row : tabActionRows()) {
            if (!row.inPalette)
                continue;
            const Action action = row.action;
            list.push_back(
                {action,
                 {tabActionPaletteTitle(action), {}, [action](const QVariantList&, TabContext* c, bool) {
                      if (RepositoryTabHost* tab = tabOf(c))
                          tab->perform(action, TabActionSender{});
                  }}});
        }
        return list;
    }();
    return commands;
}

const QList<CommandDescriptor>& blameDescriptors() {
    static const QList<CommandDescriptor> descriptors{
        {QStringLiteral("Blame\u2026"),
         {{QStringLiteral("file"), Type::repositoryFile, std::nullopt}},
         [](const QVariantList& arguments, TabContext* controller, bool) {
             // The arguments are untyped variants, so the exact type is compared first:
             // value<RepositoryFile>() on another type would yield a default file instead of
             // failing. canExecute is asked here, at run time, because the descriptor is offered
             // whatever the tab's state.
             if (!controller || arguments.isEmpty() ||
                 arguments.first().metaType() != QMetaType::fromType<RepositoryFile>() ||
                 !Blame::shared().canExecute(*controller))
                 return;
             const QString path = arguments.first().value<RepositoryFile>().filePath;
             // Blame takes a ChangedFile, but the palette knows just a path, so one is built with
             // the status none on both sides.
             Blame::shared().execute(*controller,
                                     std::make_shared<const ChangedFile>(std::nullopt, path,
                                                                         ChangedFile::Status::none,
                                                                         ChangedFile::Status::none, false),
                                     std::nullopt);
         }}};
    return descriptors;
}

const QList<CommandDescriptor>& rescanDescriptors() {
    static const QList<CommandDescriptor> descriptors{
        {QStringLiteral("Rescan repositories\u2026"), {}, [](const QVariantList&, TabContext* c, bool) {
             // The handler is tested again although builtInCommands offers the command only where
             // it is set: the descriptor is shared, and the tab it runs on is known only now.
             if (RepositoryTabHost* tab = tabOf(c); tab && tab->commands().repositoryBrowser.showRescanSheet)
                 tab->commands().repositoryBrowser.showRescanSheet(*tab);
         }}};
    return descriptors;
}

const QList<CommandDescriptor>& switchWorkspaceDescriptors() {
    static const QList<CommandDescriptor> descriptors{
        {QStringLiteral("Switch Workspace"),
         {{QStringLiteral("workspace"), Type::workspace, std::nullopt}},
         [](const QVariantList& arguments, TabContext* controller, bool commandKeyHeld) {
             RepositoryTabHost* tab = tabOf(controller);
             if (!tab || !tab->windowManager() || arguments.isEmpty() ||
                 arguments.first().metaType() != QMetaType::fromType<Workspace>())
                 return;
             // The state of the command key is passed on to the tab unread; the other descriptors
             // built here ignore that argument.
             tab->selectWorkspace(arguments.first().value<Workspace>().id, commandKeyHeld);
         }}};
    return descriptors;
}

void append(QList<CommandDescriptor>& list, const QList<CommandDescriptor>& more) {
    list.append(more);
}

} // namespace

// A null tab is allowed: the action commands and the rescan are then left out, and everything else
// depends on data alone.
QList<CommandDescriptor> builtInCommands(const RepositoryData* data, const RepositoryTabHost* tab) {
    QList<CommandDescriptor> list;
    if (!data)
        return list;
    for (const CommandDescriptor& descriptor : repositoryCommandDescriptors())
        // git-flow's own list below decides when its start-release command is offered.
        if (!descriptor.name.startsWith(QStringLiteral("Git Flow:")))
            list.append(descriptor);
    append(list, blameDescriptors());
    append(list, FileHistory::commandDescriptors());
    // The actions are asked while the list is built, so the list is a snapshot; it has to be built
    // again to follow a change in what is enabled.
    for (const ActionCommand& command : actionCommands())
        if (tab && tab->isActionEnabled(command.action))
            list.append(command.descriptor);
    if (tab && tab->commands().repositoryBrowser.showRescanSheet)
        append(list, rescanDescriptors());
    if (data->remotes())
        append(list, pullRequestCommands(*data->remotes()));
    if (data->gitFlowSettings()) {
        append(list, GitflowStartFeature::commandDescriptors());
        append(list, GitflowStartHotfix::commandDescriptors());
        // The release command is picked out of the general list by its full title, and the loop
        // above drops it by its prefix. Both texts must stay in step with the title: if it
        // changes, the command vanishes from here or appears without git-flow settings.
        for (const CommandDescriptor& descriptor : repositoryCommandDescriptors())
            if (descriptor.name == QStringLiteral("Git Flow: Start Release\u2026"))
                list.append(descriptor);
        append(list, GitflowFinishFeature::commandDescriptors());
        append(list, GitflowFinishHotfix::commandDescriptors());
        append(list, GitflowFinishRelease::commandDescriptors());
    } else {
        append(list, GitflowInit::commandDescriptors());
    }
    if (LfsLock::isOffered(*data)) {
        append(list, LfsLock::commandDescriptors());
        append(list, LfsUnlock::commandDescriptors());
    }
    append(list, switchWorkspaceDescriptors());
    return list;
}

QList<CommandDescriptor> pullRequestCommands(const RepositoryRemotes& remotes) {
    QList<CommandDescriptor> list;
    for (const Remote& remote : remotes.items()) {
        // Each descriptor owns a copy of its remote, so it stays usable after the remotes it was
        // built from have been replaced by a refresh. The same copy serves as the argument's tag
        // and as the remote used by the closure.
        const auto tag = std::make_shared<const Remote>(remote);
        list.append({QStringLiteral("Create Pull Request on '") + remote.name() + QStringLiteral("'"),
                     {{QStringLiteral("branch"), Type::branch, QVariant::fromValue(tag)}},
                     [tag](const QVariantList& arguments, TabContext* controller, bool) {
                         createPullRequest(arguments, controller, *tag);
                     }});
    }
    return list;
}

// The remote is compared too, since one branch may be offered for several remotes. If main tracks
// refs/remotes/origin/main, that remote branch matches when remote is origin; for a remote named
// fork the answer is false. The optional reference is tested before it is dereferenced.
bool isUpstream(const RemoteBranch& remoteBranch, const LocalBranch& localBranch, const Remote& remote) {
    return localBranch.upstreamFullReference() &&
           remoteBranch.fullReference() == *localBranch.upstreamFullReference() &&
           remoteBranch.remote() == remote.name();
}

// Settles three things in turn: which branch name the page is opened for, whether a push must come
// first, and whether that push sets the upstream. The pushing and opening are left to
// pushAndCreatePullRequest.
void createPullRequest(const QVariantList& arguments, TabContext* controller, const Remote& remote) {
    if (!controller || !controller->gitModule() || !controller->repositoryData() ||
        !controller->commitStore())
        return;
    const std::shared_ptr<const Branch> branch = referenceArgument<Branch>(arguments);
    if (!branch)
        return;
    const RepositoryUrlBuilder builder = RepositoryUrlBuilder::forRemote(remote);
    if (const auto remoteBranch = std::dynamic_pointer_cast<const RemoteBranch>(branch)) {
        if (const std::optional<QUrl> url = builder.createPullRequestUrl(remoteBranch->shortName()))
            ContextMenus::pushAndCreatePullRequest(*controller, false, nullptr, remote, url, false);
        // A remote branch ends here even when no address could be built; there is no local branch
        // to push.
        return;
    }
    const auto local = std::dynamic_pointer_cast<const LocalBranch>(branch);
    if (!local)
        return;
    // Stays null when the local branch has no upstream, when its upstream lies on another remote,
    // or when the references do not list it. All three are then treated as not yet pushed to this
    // remote.
    std::shared_ptr<const RemoteBranch> upstream;
    if (const auto& references = controller->repositoryData()->references())
        for (const auto& candidate : references->remoteBranches())
            if (isUpstream(*candidate, *local, remote)) {
                upstream = candidate;
                break;
            }
    // The upstream's name wins because the page is about the branch on the server. A local fix
    // that tracks a branch with the short name bugfix opens the page for bugfix; without an
    // upstream here the name is fix, which is the name the push is expected to create.
    const std::optional<QUrl> url =
        builder.createPullRequestUrl(upstream ? upstream->shortName() : local->name());
    if (!url)
        return;
    // Behind as well as ahead counts as not ahead: the page opens without a push.
    const bool pushFirst =
        !upstream || GetRevisionStorageGitCommand::isInfrontUpstream(*local, *controller->gitModule(),
                                                                     *upstream, *controller->commitStore());
    // Without an upstream on this remote the push makes the pushed branch the upstream.
    ContextMenus::pushAndCreatePullRequest(*controller, pushFirst, local, remote, url, !upstream);
}

// Turns each command into a descriptor with at most one argument. Inside the switch, continue goes
// on with the next command of the loop and so leaves this one out, while break leads to the append
// below.
QList<CommandDescriptor> customCommandDescriptors(const std::vector<CustomCommand>& commands) {
    using Target = CustomCommand::Target;
    using Kind = CustomCommand::ReferenceTarget;
    QList<CommandDescriptor> list;
    for (const CustomCommand& command : commands) {
        if (command.version() >= 3)
            continue;
        QList<CommandDescriptor::Argument> arguments;
        switch (command.target()) {
        case Target::repository:
            break;
        case Target::file:
            arguments.append({QStringLiteral("file"), Type::repositoryFile, std::nullopt});
            break;
        case Target::reference: {
            if (!command.referenceTargets())
                continue;
            const auto has = [&](Kind kind) {
                const auto& kinds = *command.referenceTargets();
                return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
            };
            const bool local = has(Kind::localBranch), remote = has(Kind::remoteBranch), tag = has(Kind::tag);
            // The narrowest argument type for the wanted kinds, tested from the widest combination
            // down. Local, remote and tag give reference; local and remote give branch; a single
            // kind gives its own type. The order matters, because the test for local alone would
            // otherwise also catch the combinations. With none of the three kinds the type stays
            // empty and the command is skipped.
            std::optional<Type> type;
            if (local && remote)
                type = tag ? Type::reference : Type::branch;
            else if (local)
                type = Type::localBranch;
            else if (remote)
                type = Type::remoteBranch;
            else if (tag)
                type = Type::tag;
            if (!type)
                continue;
            arguments.append({argumentTypeWord(*type), *type, std::nullopt});
            break;
        }
        default:
            continue;
        }
        // The command is captured by value, since the vector it comes from may be a local one, as
        // in the overload for RepositoryData below.
        list.append(
            {command.name(), arguments, [command](const QVariantList& values, TabContext* controller, bool) {
                 if (!controller || !controller->gitModule())
                     return;
                 // A command on the whole repository keeps this placeholder, so the environment
                 // gets exactly one parameter for every target.
                 CustomCommandEnvironment::Parameter parameter = CustomCommandEnvironment::DummyParameter{};
                 if (command.target() == Target::file) {
                     if (values.isEmpty() ||
                         values.first().metaType() != QMetaType::fromType<RepositoryFile>())
                         return;
                     parameter = CustomCommandEnvironment::RepositoryFileParameter{
                         values.first().value<RepositoryFile>().filePath, std::nullopt};
                 } else if (command.target() == Target::reference) {
                     const auto reference = referenceArgument(values);
                     // The commit store is needed to turn the reference's handle into a sha, so it
                     // is tested for this target only; file and repository commands run without
                     // it.
                     if (!reference || !controller->commitStore())
                         return;
                     parameter = CustomCommandEnvironment::ReferenceParameter{
                         reference, controller->commitStore()->sha(reference->oidHandle())};
                 }
                 RunCustomCommand::shared().execute(
                     *controller, command,
                     std::make_shared<const CustomCommandEnvironment>(
                         controller->gitModule(), std::vector<CustomCommandEnvironment::Parameter>{parameter},
                         currentGitInstance().gitPath()));
             }});
    }
    return list;
}

QList<CommandDescriptor> customCommandDescriptors(const RepositoryData& data) {
    // A copy, so that adding the repository's commands does not alter the shared manager's list.
    std::vector<CustomCommand> commands = CustomCommandManager::shared().customCommands;
    if (data.customCommands())
        commands.insert(commands.end(), data.customCommands()->begin(), data.customCommands()->end());
    return customCommandDescriptors(commands);
}

QuickLaunchHooks quickLaunchHooks() {
    QuickLaunchHooks hooks;
    hooks.builtInCommands = builtInCommands;
    // The lambda selects the overload that takes RepositoryData, the one that joins global and
    // repository commands.
    hooks.customCommands = [](const RepositoryData& data) { return customCommandDescriptors(data); };
    hooks.rescanRepositories = [] {
        RescanUserRepositoriesCommand(RepositoryManager::shared()).execute(false);
    };
    return hooks;
}

QuickLaunchWindowController* currentQuickLaunch() {
    return palette();
}

// Acts as a switch: a visible palette is closed and null returned. One that still sits in the slot
// but is hidden is closed as well, and a new one takes its place. Whichever action opened the
// palette, either of the two closes it.
QuickLaunchWindowController* showQuickLaunch(RepositoryTabHost& tab, bool showCheckout) {
    if (QuickLaunchWindowController* open = palette()) {
        // Read before close(), after which the window would report itself hidden and the call
        // would always open a new palette.
        const bool wasUp = open->isVisible();
        open->close();
        palette() = nullptr;
        // The same shortcut shows and hides the palette.
        if (wasUp)
            return nullptr;
    }
    auto* controller = new QuickLaunchWindowController(&tab, showCheckout, quickLaunchHooks());
    palette() = controller;
    controller->onClosed = [controller] {
        // The comparison keeps a palette that reports its closing late from clearing the slot of
        // the one that replaced it.
        if (palette() == controller)
            palette() = nullptr;
    };
    controller->showWindow();
    // Read back from the slot instead of returning controller: if the palette was closed while
    // being shown, the slot is already empty and the caller gets null.
    return palette();
}

void installQuickLaunchCommands(TabCommands& commands) {
    commands.actions.set(Action::showQuickOpenWindow,
                         [](RepositoryTabHost& tab, bool) { showQuickLaunch(tab, false); });
    commands.actions.set(Action::showQuickLaunchCheckout,
                         [](RepositoryTabHost& tab, bool) { showQuickLaunch(tab, true); });
}

} // namespace QuickLaunchCommands
