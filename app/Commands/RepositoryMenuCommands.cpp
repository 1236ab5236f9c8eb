/*
 * Turns menu actions, quick-launch entries and hooks into git jobs or sheets for one repository
 * tab. A trigger passes its rule or the command's own tests, and the command object then gathers
 * what it needs on the calling thread. Commands that run git directly hand scheduleCommandJob a
 * body for the job and an end step for the main thread. The body works on captured copies and
 * shared pointers and does not touch the tab; the end step shows an error and refreshes. Deletions
 * of references and most creation commands go on to sheet code instead.
 */
#include "Commands/RepositoryMenuCommands.h"

#include <algorithm>

#include <QWidget>

#include "Commands/ApplyPatch.h"
#include "Commands/BranchReferenceSheetCommands.h"
#include "Commands/CheckoutBranch.h"
#include "Commands/CheckoutSubmodules.h"
#include "Commands/ConflictCommands.h"
#include "Commands/CreateBranch.h"
#include "Commands/GitFlowCommands.h"
#include "Commands/HistoryCommands.h"
#include "Commands/RemoteSheetCommands.h"
#include "Commands/RepositoryCommandRules.h"
#include "Commands/Shared/SharedCommand.h"
#include "Commands/WorkflowCommands.h"
#include "Commands/WorktreeCommands.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabViews.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Branches/RemoveLocalBranchController.h"
#include "Controllers/Sheets/Branches/RemoveTagController.h"
#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Controllers/Sheets/Remotes/RemoveRemoteBranchController.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Operations/RepositoryMenuOperations.h"
#include "Git/Commands/Remotes/DisableAutomaticFetchGitCommand.h"
#include "Git/Commands/Remotes/RemoteConfigGitCommand.h"
#include "Git/GitConfigFile.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Platform/MainThread.h"
#include "Platform/UserDefaults.h"

namespace {

using Action = TabAction;

const Job::Flags commandJobFlags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};

// Builds the command state anew on every call, so the answer fits the tab as it is now and not as
// it was when a menu was last drawn.
bool allowed(const TabContext& controller, RepositoryCommand command) {
    return isEnabled(command, RepositoryCommandState::of(controller));
}

// What a command job does on the main thread when git has ended, with the tab it ran for.
using JobEnd = std::function<void(TabContext&, const GitResult<>&, const JobMonitor&)>;

// Runs body as a job of the tab with the file-system monitor paused for the repository; end runs on the
// main thread while the tab still exists. False when the tab has no job queue.
bool scheduleCommandJob(TabContext& controller, const QString& name,
                        std::function<GitResult<>(JobMonitor&)> body, JobEnd end) {
    // Tested before anything is captured: without a queue neither body nor end ever runs, and the
    // caller learns it from the false result.
    const std::shared_ptr<JobQueue> queue = controller.jobQueue();
    if (!queue)
        return false;
    // The weak handle lets a tab close while its job is waiting or running; the module is held
    // strongly because the body still needs it then.
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    const std::shared_ptr<const GitModule> module = controller.gitModule();
    queue->schedule(Job::create(
        name, commandJobFlags,
        [weak, module, body = std::move(body), end = std::move(end)](JobMonitor& monitor) {
            GitResult<> result;
            {
                // The inner scope ends the pause as soon as the body returns, before the end step
                // is posted. The refresh made by that step therefore does not run under this job's
                // pause.
                std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(module);
                result = body(monitor);
            }
            // The end step runs after this function may have returned, so the monitor is kept
            // alive by a shared pointer. This needs a monitor that is itself owned by one.
            std::shared_ptr<JobMonitor> shared = monitor.shared_from_this();
            runOnMain([weak, end, result = std::move(result), shared] {
                // Locked on the main thread, just before use. If the tab has gone, the end step is
                // dropped, and with it the error message of a failed run.
                if (const auto controller = weak.lock())
                    end(*controller, result, *shared);
            });
        }));
    // Means that the job was queued; whether git succeeds is known only to the end step.
    return true;
}

// May be null for a tab without a repository controller, which is why callers test the result
// before they use it.
TabContext* repositoryControllerOf(const RepositoryTabHost& tab) {
    return tab.repositoryController();
}

// The returned closure copies the command and looks the controller up at each call, so one rule
// serves every tab and follows a tab whose controller changes.
TabActionRule ruleOf(RepositoryCommand command) {
    return [command](const RepositoryTabHost& tab) {
        const TabContext* controller = repositoryControllerOf(tab);
        return controller && allowed(*controller, command);
    };
}

// One row ties a window action to the rule that enables it and to the code it runs. The run
// function takes references, so the installer must have found a controller first.
struct ActionCommand {
    Action action;
    RepositoryCommand command;
    std::function<void(RepositoryTabHost&, TabContext&)> run;
};

// Built once, on the first call, and shared afterwards. Rows belong here when their condition is a
// plain RepositoryCommand; applying a patch has a different one and is installed separately.
const std::vector<ActionCommand>& actionCommands() {
    static const std::vector<ActionCommand> table = [] {
        std::vector<ActionCommand> items;
        // Makes the run function for one step. The step is captured by value because the returned
        // closure outlives this helper.
        const auto bisect = [](Bisect::Action step) {
            return [step](RepositoryTabHost&, TabContext& controller) {
                Bisect::shared().execute(controller, step);
            };
        };
        items.push_back({Action::bisectStart, RepositoryCommand::bisectStart, bisect(Bisect::Action::start)});
        items.push_back({Action::bisectGood, RepositoryCommand::bisectGood, bisect(Bisect::Action::good)});
        items.push_back({Action::bisectBad, RepositoryCommand::bisectBad, bisect(Bisect::Action::bad)});
        items.push_back({Action::bisectSkip, RepositoryCommand::bisectSkip, bisect(Bisect::Action::skip)});
        items.push_back({Action::bisectReset, RepositoryCommand::bisectReset, bisect(Bisect::Action::reset)});
        items.push_back({Action::fastForwardCurrentBranch, RepositoryCommand::fastForward,
                         [](RepositoryTabHost&, TabContext& controller) {
                             // Follows repositoryData() and references() without testing them,
                             // before FastForward::execute can make its own checks. The row thus
                             // depends on its rule having been asked immediately before, as the
                             // installed handler does.
                             FastForward::shared().execute(
                                 controller, controller.repositoryData()->references()->activeBranch());
                         }});
        items.push_back({Action::createNewBranch, RepositoryCommand::createBranch,
                         [](RepositoryTabHost& tab, TabContext& controller) {
                             // The tab itself serves as the sheet host here, while the
                             // quick-launch entries ask the controller for its window's host.
                             CreateBranch::shared().execute(controller, &tab);
                         }});
        items.push_back({Action::showCreateTagSheet, RepositoryCommand::createTag,
                         [](RepositoryTabHost& tab, TabContext& controller) {
                             BranchReferenceSheetCommands::showCreateTagSheet(controller, &tab);
                         }});
        items.push_back({Action::showCreateWorktreeSheet, RepositoryCommand::createWorktree,
                         [](RepositoryTabHost& tab, TabContext& controller) {
                             WorktreeCommands::showCreateWorktreeSheet(controller, &tab);
                         }});
        return items;
    }();
    return table;
}

} // namespace

// Fast-forward

FastForward& FastForward::shared() {
    return sharedCommand<FastForward>();
}

// Resolves the upstream against the loaded snapshot, not by asking git, and then schedules the
// job. All refusals come before scheduling and show no error.
bool FastForward::execute(TabContext& repositoryController, std::shared_ptr<const LocalBranch> branch) const {
    const auto& data = repositoryController.repositoryData();
    const auto& module = repositoryController.gitModule();
    // A branch without an upstream is refused here, which also makes the dereference in the search
    // below valid.
    if (!module || !data || !data->references() || !branch || !branch->upstreamFullReference())
        return false;
    const auto& remoteBranches = data->references()->remoteBranches();
    // Compares full reference names, so an upstream of refs/remotes/origin/main matches only the
    // remote branch with exactly that name and not another remote's main.
    const auto upstream = std::find_if(remoteBranches.begin(), remoteBranches.end(), [&](const auto& remote) {
        return remote->fullReference() == *branch->upstreamFullReference();
    });
    // An upstream can be configured while its remote branch is absent from the snapshot; there is
    // then no target commit to move to.
    if (upstream == remoteBranches.end())
        return false;
    // Both values are fixed before the job starts. The end step uses them even if the snapshot has
    // been replaced in the meantime.
    const bool current = branch->isActive();
    const OidHandle target = (*upstream)->oidHandle();
    // Moving a branch that is not checked out leaves the working tree alone, so its submodule list
    // stays empty.
    SubmodulesToUpdate submodules = current ? checkoutSubmodules(repositoryController) : SubmodulesToUpdate{};
    return scheduleCommandJob(
        repositoryController, QStringLiteral("Fast-forward '") + branch->name() + '\'',
        [module, branch, submodules = std::move(submodules)](JobMonitor& monitor) {
            return RepositoryMenuOperations::fastForward(*module, *branch, submodules, monitor);
        },
        [current, target](TabContext& controller, const GitResult<>& result, const JobMonitor&) {
            if (!result)
                controller.showErrorSheet(result.error());
            // Refreshed after a failure too. For a branch that is not checked out this stays at
            // revisions and references; the checked-out one adds the head.
            Subdomain parts = Subdomain::revisions | Subdomain::references;
            // A branch that is not checked out moves no HEAD: the head is read again only for the current.
            if (current)
                parts = parts | Subdomain::head;
            // The selection request carries the upstream's commit as it was known before the job
            // ran.
            controller.refresh(parts, RevisionSelectionRequest{{target}, false}, true);
        });
}

// Fetch

Fetch& Fetch::shared() {
    return sharedCommand<Fetch>();
}

// Delegates the choice of remote and the scheduling, so the job helper above plays no part here
// and the result is passed on unchanged.
bool Fetch::execute(TabContext& repositoryController, std::optional<Remote> remote) const {
    return RemoteSheetCommands::fetchWithoutSheet(repositoryController, std::move(remote));
}

// Bisect

Bisect& Bisect::shared() {
    return sharedCommand<Bisect>();
}

QString Bisect::jobName(Action action) {
    switch (action) {
    case Action::start:
        return QStringLiteral("Bisect: Start");
    case Action::skip:
        return QStringLiteral("Bisect: Skip");
    case Action::reset:
        return QStringLiteral("Bisect: Reset");
    case Action::good:
        return QStringLiteral("Bisect: Good");
    case Action::bad:
        return QStringLiteral("Bisect: Bad");
    }
    // Reached only by a value outside the enumerators, since each listed case returns.
    return QString();
}

// Asks the rule itself because the hook and the quick-launch entry call it directly. From the menu
// the rule is therefore asked twice, once by the handler and once here.
bool Bisect::execute(TabContext& repositoryController, Action action) const {
    if (!repositoryController.gitModule())
        return false;
    // Maps the step to the command whose rule applies. Reset is the fallback of the chain, so a
    // newly added step would be judged by the reset rule until it gets a branch of its own.
    const RepositoryCommand command = action == Action::start  ? RepositoryCommand::bisectStart
                                      : action == Action::good ? RepositoryCommand::bisectGood
                                      : action == Action::bad  ? RepositoryCommand::bisectBad
                                      : action == Action::skip ? RepositoryCommand::bisectSkip
                                                               : RepositoryCommand::bisectReset;
    if (!allowed(repositoryController, command))
        return false;
    const auto module = repositoryController.gitModule();
    // Gathered for every step, because start, good, bad, skip and reset can each make git check
    // out a different commit.
    SubmodulesToUpdate submodules = checkoutSubmodules(repositoryController);
    return scheduleCommandJob(
        repositoryController, jobName(action),
        [module, action, submodules = std::move(submodules)](JobMonitor& monitor) {
            // The cast carries the number over unchanged, so the enumerators of Action and
            // BisectCommand must keep the same values. Reordering one of them alone would run a
            // different step from the one named in the job.
            return RepositoryMenuOperations::bisect(
                *module, static_cast<BisectGitCommand::BisectCommand>(action), submodules, monitor);
        },
        [action](TabContext& controller, const GitResult<>& result, const JobMonitor&) {
            if (!result)
                controller.showErrorSheet(result.error());
            // A step can move HEAD, change the bisect state and rewrite files, so status and
            // changed files are read again along with the references.
            controller.refresh(Subdomain::head | Subdomain::references | Subdomain::repositoryStatus |
                                   Subdomain::changedFiles,
                               RevisionSelectionRequest::headCommit(), true);
            if (action == Action::start)
                controller.views().selectHead(false);
        });
}

// Automatic fetch

DisableAutomaticFetch& DisableAutomaticFetch::shared() {
    return sharedCommand<DisableAutomaticFetch>();
}

// Works as a switch: the new value is the opposite of the one in the remote passed in, so the
// caller should pass a recently read remote.
bool DisableAutomaticFetch::execute(TabContext& repositoryController, const Remote& remote) const {
    const auto module = repositoryController.gitModule();
    if (!module)
        return false;
    // With implicit fetch still on, disableImplicitFetch() is false, disable becomes true and a
    // remote named origin gives the job name "Disable automatic fetch of 'origin'".
    const bool disable = !remote.disableImplicitFetch();
    return scheduleCommandJob(
        repositoryController,
        (disable ? QStringLiteral("Disable automatic fetch of '")
                 : QStringLiteral("Enable automatic fetch of '")) +
            remote.name() + '\'',
        [module, remote, disable](JobMonitor&) {
            // The remote is captured by value, so the job does not depend on the caller's object,
            // which may be gone when it runs.
            return DisableAutomaticFetchGitCommand::execute(*module, remote, disable);
        },
        [](TabContext& controller, const GitResult<>& result, const JobMonitor&) {
            if (!result)
                controller.showErrorSheet(result.error());
            controller.refresh(Subdomain::all);
        });
}

// Remove remote

RemoveRemote& RemoveRemote::shared() {
    return sharedCommand<RemoveRemote>();
}

// Returns as soon as the alert is up; the removal is scheduled later from the alert's end handler.
// A non-null result means that the question is on screen, not that the remote was removed.
std::shared_ptr<TarnSheetController> RemoveRemote::execute(TabContext& repositoryController, SheetHost* host,
                                                           const Remote& remote) const {
    // A host without a widget has nothing to attach the alert to, so it is treated like a missing
    // one.
    if (!repositoryController.gitModule() || !host || !host->sheetHostWidget())
        return nullptr;
    const QString& name = remote.name();
    // The button order matters: "Delete" is first, and the handler below recognises consent by
    // firstButtonReturn.
    auto alert = AlertSheetController::destructive(
        QStringLiteral("Are you sure you want to delete reference to remote '") + name + QStringLiteral("'?"),
        QStringLiteral("Do you want to delete '") + name + QStringLiteral("'?"),
        QStringList{QStringLiteral("Delete"), QStringLiteral("Cancel")});
    const std::weak_ptr<TabContext> weak = repositoryController.weakHandle();
    // Although name is a reference into the remote, capturing it by value copies the string. The
    // handler can therefore run after the caller's remote has gone.
    const bool shown = host->showSheet(alert, false, [weak, name](AlertSheetController& ended) {
        const auto controller = weak.lock();
        // The tab may have closed or lost its repository while the question was open, so both are
        // checked again together with the answer.
        if (!controller || ended.response() != AlertSheetController::firstButtonReturn ||
            !controller->gitModule())
            return;
        // Taken afresh instead of captured before the alert, so the job works on the module the
        // tab holds when the user answers.
        const auto module = controller->gitModule();
        scheduleCommandJob(
            *controller, QStringLiteral("Remove remote '") + name + '\'',
            [module, name](JobMonitor& monitor) -> GitResult<> {
                return RemoteConfigGitCommand::remove(*module, name, monitor);
            },
            [](TabContext& ended, const GitResult<>& result, const JobMonitor&) {
                if (!result)
                    ended.showErrorSheet(result.error());
                ended.refresh(Subdomain::remotes | Subdomain::revisions | Subdomain::references, std::nullopt,
                              true);
            });
    });
    // The caller gets the alert only if the host accepted it.
    return shown ? alert : nullptr;
}

// Remove reference

RemoveReference& RemoveReference::shared() {
    return sharedCommand<RemoveReference>();
}

// Lets removed() decide which single reference is meant and then picks the sheet by its dynamic
// type. The deletion itself belongs to the sheet.
std::shared_ptr<TarnSheetController>
RemoveReference::execute(TabContext& repositoryController, SheetHost* host,
                         const std::vector<std::shared_ptr<const Reference>>& references) const {
    const auto& data = repositoryController.repositoryData();
    const std::shared_ptr<const Reference> reference = removed(references);
    if (!reference || !data || !data->references())
        return nullptr;
    if (auto local = std::dynamic_pointer_cast<const LocalBranch>(reference))
        return BranchReferenceSheetCommands::showRemoveLocalBranchSheet(repositoryController, host, {local});
    // The remote branch's sheet is also given the snapshot's local branches, which is why
    // references() has to be present above.
    if (auto remote = std::dynamic_pointer_cast<const RemoteBranch>(reference))
        return RemoteSheetCommands::showRemoveRemoteBranchSheet(repositoryController, host, {remote},
                                                                data->references()->localBranches());
    if (auto tag = std::dynamic_pointer_cast<const Tag>(reference))
        return BranchReferenceSheetCommands::showRemoveTagSheet(repositoryController, host, {tag});
    return nullptr;
}

// Holds the selection rule apart from any sheet or tab state, so it can be asked without opening
// anything. Null stands for a selection that has no single deletable reference.
std::shared_ptr<const Reference>
RemoveReference::removed(const std::vector<std::shared_ptr<const Reference>>& references) {
    // The empty test must come first, since front() on an empty vector is undefined. Three or more
    // references are never taken as one deletion.
    if (references.empty() || references.size() > 2)
        return nullptr;
    const auto local = std::dynamic_pointer_cast<const LocalBranch>(references.front());
    if (references.size() == 1) {
        // The checked-out branch gives null here, as git does not delete the branch that HEAD is
        // on.
        if (local)
            return local->isActive() ? nullptr : references.front();
        if (std::dynamic_pointer_cast<const RemoteBranch>(references.front()) ||
            std::dynamic_pointer_cast<const Tag>(references.front()))
            return references.front();
        return nullptr;
    }
    // In a pair the order counts: the local branch must come first. A remote branch followed by
    // its local branch gives null.
    if (!local || local->isActive())
        return nullptr;
    // If topic tracks refs/remotes/origin/topic, the pair topic and origin/topic qualifies, while
    // topic and origin/main does not. The local branch itself is tested too but fails the cast to
    // RemoteBranch, so only the second item can match. Without an upstream the first item already
    // answers true.
    const bool qualifies =
        std::any_of(references.begin(), references.end(), [&](const std::shared_ptr<const Reference>& item) {
            if (!local->upstreamFullReference())
                return true;
            return dynamic_cast<const RemoteBranch*>(item.get()) &&
                   item->fullReference() == *local->upstreamFullReference();
        });
    // Even for a matching pair only the local branch is returned; the remote one merely confirms
    // the choice.
    return qualifies ? local : nullptr;
}

// Quick launch

const QList<CommandDescriptor>& repositoryCommandDescriptors() {
    using Type = CommandDescriptor::ArgumentType;
    // Captures nothing and is copied into the entries below. They must not refer to it, because
    // the static list outlives this local.
    const auto reference = [](const QVariantList& arguments) { return referenceArgument(arguments); };
    static const QList<CommandDescriptor> descriptors{
        {QStringLiteral("Checkout Branch"),
         {{QStringLiteral("branch to checkout"), Type::branch, std::nullopt}},
         [reference](const QVariantList& arguments, TabContext* controller, bool) {
             // The argument is cast again at run time, so a missing reference or one that is not a
             // branch ends here without effect.
             if (const auto branch = std::dynamic_pointer_cast<const Branch>(reference(arguments));
                 branch && controller)
                 CheckoutBranch::shared().checkout(*controller, controller->windowSheetHost(), branch);
         }},
        {QStringLiteral("Create Branch\u2026"),
         {},
         [](const QVariantList&, TabContext* controller, bool) {
             if (controller)
                 CreateBranch::shared().execute(*controller, controller->windowSheetHost());
         }},
        {QStringLiteral("Merge\u2026"),
         {{QStringLiteral("branch or tag"), Type::reference, std::nullopt}},
         [reference](const QVariantList& arguments, TabContext* controller, bool) {
             const auto source = reference(arguments);
             // The rule has to be asked before the active branch is read below, as that line
             // follows the repository data without testing it.
             if (!controller || !source || !allowed(*controller, RepositoryCommand::merge))
                 return;
             Merge::shared().execute(*controller, controller->windowSheetHost(), source,
                                     controller->repositoryData()->references()->activeBranch());
         }},
        {QStringLiteral("Rebase\u2026"),
         {{QStringLiteral("branch to rebase on"), Type::branch, std::nullopt}},
         [reference](const QVariantList& arguments, TabContext* controller, bool) {
             // The chosen branch is the new base; the branch being rebased is the active one,
             // which again is read only after the rule has agreed.
             const auto onto = std::dynamic_pointer_cast<const Branch>(reference(arguments));
             if (!controller || !onto || !allowed(*controller, RepositoryCommand::rebase))
                 return;
             Rebase::shared().execute(*controller, controller->windowSheetHost(),
                                      controller->repositoryData()->references()->activeBranch(), onto);
         }},
        {QStringLiteral("Rename Branch\u2026"),
         {{QStringLiteral("branch to rename"), Type::branch, std::nullopt}},
         [reference](const QVariantList& arguments, TabContext* controller, bool) {
             // The argument type admits any branch, but the cast lets only local ones through, so
             // naming a remote branch opens no sheet.
             if (const auto branch = std::dynamic_pointer_cast<const LocalBranch>(reference(arguments));
                 branch && controller)
                 BranchReferenceSheetCommands::showRenameLocalBranchSheet(
                     *controller, controller->windowSheetHost(), branch);
         }},
        {QStringLiteral("Delete Branch\u2026"),
         {{QStringLiteral("branch to delete"), Type::branch, std::nullopt}},
         [reference](const QVariantList& arguments, TabContext* controller, bool) {
             const auto branch = reference(arguments);
             // A missing controller becomes null data, so one test below covers both. The const
             // reference keeps the temporary alive to the end of the handler.
             const auto& data = controller ? controller->repositoryData() : nullptr;
             if (!branch || !data || !data->references())
                 return;
             // A branch named here is deleted through its sheet even when it is checked out: git's refusal
             // then shows in the error window instead of the choice doing nothing.
             if (auto local = std::dynamic_pointer_cast<const LocalBranch>(branch))
                 BranchReferenceSheetCommands::showRemoveLocalBranchSheet(
                     *controller, controller->windowSheetHost(), {std::move(local)});
             else if (auto remote = std::dynamic_pointer_cast<const RemoteBranch>(branch))
                 RemoteSheetCommands::showRemoveRemoteBranchSheet(*controller, controller->windowSheetHost(),
                                                                  {std::move(remote)},
                                                                  data->references()->localBranches());
         }},
        {QStringLiteral("Push\u2026"),
         {},
         [](const QVariantList&, TabContext* controller, bool) {
             if (controller)
                 RemoteSheetCommands::showPushSheet(*controller, controller->windowSheetHost());
         }},
        {QStringLiteral("Fast-forward"),
         {{QStringLiteral("local branch to fast-forward"), Type::localBranch, std::nullopt}},
         [reference](const QVariantList& arguments, TabContext* controller, bool) {
             // Takes any local branch, not just the checked-out one. The menu rule is not asked;
             // the tests in FastForward::execute decide.
             if (const auto branch = std::dynamic_pointer_cast<const LocalBranch>(reference(arguments));
                 branch && controller)
                 FastForward::shared().execute(*controller, branch);
         }},
        {QStringLiteral("Create Tag\u2026"),
         {},
         [](const QVariantList&, TabContext* controller, bool) {
             if (controller)
                 BranchReferenceSheetCommands::showCreateTagSheet(*controller, controller->windowSheetHost());
         }},
        {QStringLiteral("Delete Tag\u2026"),
         {{QStringLiteral("tag to delete"), Type::tag, std::nullopt}},
         [reference](const QVariantList& arguments, TabContext* controller, bool) {
             if (const auto tag = std::dynamic_pointer_cast<const Tag>(reference(arguments));
                 tag && controller)
                 BranchReferenceSheetCommands::showRemoveTagSheet(*controller, controller->windowSheetHost(),
                                                                  {tag});
         }},
        {QStringLiteral("Bisect"),
         {},
         [](const QVariantList&, TabContext* controller, bool) {
             // Offers the first step only; the later ones come through the menu actions and the
             // hook.
             if (controller)
                 Bisect::shared().execute(*controller, Bisect::Action::start);
         }},
        {QStringLiteral("Apply Patch\u2026"),
         {},
         [](const QVariantList&, TabContext* controller, bool) {
             if (controller)
                 ApplyPatch::shared().execute(*controller, std::nullopt);
         }},
        {QStringLiteral("Create Worktree\u2026"),
         {},
         [](const QVariantList&, TabContext* controller, bool) {
             if (controller)
                 WorktreeCommands::showCreateWorktreeSheet(*controller, controller->windowSheetHost());
         }},
        {QStringLiteral("Git Flow: Start Release\u2026"),
         {},
         [](const QVariantList&, TabContext* controller, bool) {
             if (controller)
                 GitflowStartRelease::shared().execute(*controller, controller->windowSheetHost());
         }},
    };
    return descriptors;
}

// Installation

void installRepositoryMenuCommands(TabCommands& commands) {
    // Each handler keeps its own copies of the run function and the command, so it does not refer
    // to the table row.
    for (const ActionCommand& item : actionCommands()) {
        commands.actions.set(
            item.action,
            [run = item.run, command = item.command](RepositoryTabHost& tab, bool) {
                TabContext* controller = repositoryControllerOf(tab);
                // Asked again at the moment of the trigger, because the repository may have
                // changed since the item was last enabled.
                if (controller && allowed(*controller, command))
                    run(tab, *controller);
            },
            ruleOf(item.command));
    }
    // The menu asks for a patch file; a pasted patch comes with its text.
    commands.actions.set(
        Action::applyPatch,
        [](RepositoryTabHost& tab, bool) {
            TabContext* controller = repositoryControllerOf(tab);
            if (!controller || !controller->gitModule())
                return;
            // A present text goes straight to the command, even if it is empty; only an absent one
            // leads to the file question.
            if (const std::optional<QString>& text = tab.pastedPatch())
                ApplyPatch::shared().execute(*controller, *text);
            else
                ApplyPatch::shared().execute(*controller, std::nullopt);
        },
        [](const RepositoryTabHost& tab) {
            const TabContext* controller = repositoryControllerOf(tab);
            // The item needs an open repository whose configuration has been loaded as well.
            return controller && controller->gitModule() && controller->repositoryConfig();
        });
    // A reference into the caller's table, so the assignments below take effect there directly.
    // Hooks receive the tab context and carry no rule from this function, unlike the actions
    // above.
    RepositoryCommandHooks& hooks = commands.repository;
    hooks.bisect = [](TabContext& tab, Bisect::Action action) { Bisect::shared().execute(tab, action); };
    // Only the kind of the state is passed on, so the command does not hold on to the state
    // object.
    hooks.abortConflict = [](TabContext& tab, const RepositoryState& state) {
        AbortConflict::shared().execute(tab, tab.windowSheetHost(), state.kind());
    };
    hooks.showConflicts = showConflictedFiles;
    hooks.skipRebaseCommit = [](TabContext& tab, bool nothingToCommit) {
        SkipRebaseCommit::shared().execute(tab, tab.windowSheetHost(), nothingToCommit);
    };
    // These add their own groups of commands to the same table, so a caller needs only this one
    // function for all of them.
    installWorkflowCommands(commands);
    installGitFlowCommands(commands);
}
