/*
 * Connects entries of a tab's command table to the command objects that do the work, so
 * controllers and views can start commands through the table alone. Most entries are small
 * closures without captures: they get the tab as an argument at each call, which lets one table
 * serve many tabs. Some groups are filled by other installers that receive the whole table.
 * Installing only stores the handlers; no command runs until an entry is called.
 */
#include "Commands/Wiring/TabCommandHooksInstaller.h"

#include "Commands/ApplyPatch.h"
#include "Commands/CheckoutBranch.h"
#include "Commands/CheckoutRevision.h"
#include "Commands/ClipboardCommands.h"
#include "Commands/ConflictCommands.h"
#include "Commands/ContextMenus/ContextMenus.h"
#include "Commands/CreateBranch.h"
#include "Commands/FileHistory.h"
#include "Commands/LfsLock.h"
#include "Commands/RepositoryControllerCommands/LeanBranching/LeanBranchingCommands.h"
#include "Commands/RepositoryControllerCommands/UpdateReferenceFilter.h"
#include "Commands/RevisionDetailsFileActions.h"
#include "Commands/ShowRevisionInSeparateWindow.h"
#include "Commands/SidebarCommandHooksInstaller.h"
#include "Commands/SubmoduleCommands.h"
#include "Commands/TabControllerCommands/ShowFeedbackSheetCommand.h"
#include "Commands/Wiring/ToolbarMenuItems.h"
#include "Commands/WorktreeCommands.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/Shared/RevisionWindowHooks.h"
#include "Controllers/Shared/TabCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabViews.h"
#include "Models/Reference.h"
#include "Models/RepositoryData.h"
#include "Models/SubmoduleStorage.h"

void installTabCommandHooks(TabCommands& commands) {
    // An aborted rebase of a sync ends the sync too: its stash comes back, or the error says where it is.
    commands.handOffs.afterRebaseAbort = [](TabContext& controller,
                                            const std::function<void(TabContext&)>& then) {
        // The continuation is only passed along; this hook does not call it itself, so when it
        // runs is up to the abort.
        LeanBranchingAbortSync::execute(controller, then);
    };
    LocalChangesHooks& localChanges = commands.localChanges;
    localChanges.lfsLock = [](TabContext& tab, const QString& path) { LfsLock::lock(tab, path); };
    // Unlocking takes a list of paths, so the single path is wrapped in one.
    localChanges.lfsUnlock = [](TabContext& tab, const QString& path) { LfsUnlock::unlock(tab, {path}); };
    localChanges.lfsLockingAvailable = [](TabContext& tab) {
        // The repository data is tested first because isOffered takes it by reference; a tab whose
        // data is not loaded yet reports locking as unavailable.
        return tab.repositoryData() && LfsLock::isOffered(*tab.repositoryData());
    };
    localChanges.openSubmodule = [](TabContext& tab, const QString& path) {
        OpenSubmodule::shared().openSubmodule(tab, path);
    };
    localChanges.updateSubmodule = [](TabContext& tab, const QString& path) {
        if (!tab.repositoryData() || !tab.repositoryData()->submodules())
            return;
        // The menu knows just a path, while the update wants the submodules themselves, so they
        // are looked up in the tab's current data. A path that matches no submodule, perhaps
        // because the data was refreshed since, starts nothing.
        const std::vector<Submodule> matching = tab.repositoryData()->submodules()->submodules({path});
        if (!matching.empty())
            WorktreeCommands::updateSubmodules(tab, matching);
    };
    localChanges.discardSubmoduleChanges = [](TabContext& tab, const QStringList& paths) {
        // Unlike the hooks further down, this one is given no host, so the sheet goes to the tab's
        // own window.
        DiscardSubmoduleChanges().execute(tab, tab.windowSheetHost(), paths);
    };
    localChanges.customCommandItems = [](TabContext& tab, const QString& path) {
        // The menu context is made from the tab's views at each call, so the items fit the state
        // at the time the menu is opened.
        return ContextMenus::workingTreeFileCustomCommandItems(ContextMenus::menuContext(tab.views()), path);
    };
    TabCommandHooks& hooks = commands.tab;
    // These two installers get the whole table and run before the assignments below. Should one of
    // them set an entry that is also assigned below, the later assignment is the one that stays.
    ContextMenus::installHooks(commands);
    installSidebarCommandHooks(commands);
    hooks.toggleActiveBranchFilter = [](TabContext& controller) {
        ToggleActiveBranchFilter::shared().execute(controller);
    };
    hooks.showFeedbackSheet = [](SheetHost& tab) { ShowFeedbackSheetCommand::shared().execute(tab); };
    // Plain functions already shaped like the hooks, so no closure is needed; a change to their
    // parameters must be made in the hook type as well.
    hooks.fillBranchMenu = ToolbarMenuItems::fillBranchMenu;
    hooks.fillOpenInMenu = ToolbarMenuItems::fillOpenInMenu;
    hooks.applyPatch = [](TabContext& controller, const QUrl& patchFile) {
        ApplyPatch::shared().execute(controller, patchFile);
    };
    hooks.updateReferenceFilter = [](TabContext& controller, ReferenceFilterState state, const QString& name,
                                     bool exclusive) {
        UpdateReferenceFilter::shared().execute(controller, state, name, exclusive);
    };
    hooks.pinReference = [](TabContext& controller, const QString& fullReference, bool pin) {
        PinReference::shared().execute(controller, fullReference, pin);
    };
    hooks.clearReferenceFilter = [](TabContext& controller) {
        ClearReferenceFilter::shared().execute(controller);
    };
    hooks.showCheckoutRevisionSheet = [](TabContext& controller, SheetHost* host,
                                         std::shared_ptr<const GitPoint> gitPoint, const Sha& sha) {
        // gitPoint arrives by value and is moved on, which hands over this shared reference
        // without counting another.
        showCheckoutRevisionSheet(controller, host, std::move(gitPoint), sha);
    };
    hooks.showCreateBranchSheet = [](TabContext& controller, SheetHost* host) {
        CreateBranch::shared().execute(controller, host);
    };
    hooks.checkoutBranch = [](TabContext& controller, SheetHost* host, const LocalBranch& branch) {
        // The hook receives the branch by reference, valid just for the call, while checkout takes
        // shared ownership. The copy lets the command keep the branch for a sheet that outlives
        // this call.
        CheckoutBranch::shared().checkout(controller, host, std::make_shared<const LocalBranch>(branch));
    };
    // A remote branch is checked out through the local branch that tracks it; the track sheet opens when
    // there is none.
    hooks.trackRemoteBranch = [](TabContext& controller, SheetHost* host, const RemoteBranch& branch) {
        CheckoutBranch::shared().checkout(controller, host, std::make_shared<const RemoteBranch>(branch));
    };
    RevisionWindowHooks& windows = commands.revisionWindows;
    windows.showRevisionInSeparateWindow = [](TabContext& controller,
                                              std::shared_ptr<const RevisionDiffTarget> target,
                                              std::optional<QString> path) {
        // The optional path is forwarded as it came, empty included, so choosing what to show
        // without one is left to the command.
        ShowRevisionInSeparateWindow::shared().execute(controller, std::move(target), std::move(path));
    };
    windows.toggleRevisionPopUp = [](TabContext& controller, std::shared_ptr<const RevisionDiffTarget> target,
                                     std::optional<QString> path) {
        ToggleRevisionPopUp::shared().execute(controller, std::move(target), std::move(path));
    };
    windows.installFileActions = RevisionDetailsFileActions::install;
    // Receives the whole table as well, after the revision window entries above have been set.
    installBlameAndHistoryWindows(commands);
}
