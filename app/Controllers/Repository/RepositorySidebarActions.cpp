#include "Controllers/Repository/RepositorySidebarActions.h"

#include "Controllers/MainWindow/TabCommandHooks.h"
#include "Controllers/Repository/RepositoryControllerInterface.h"
#include "Controllers/RepositoryCommandHooks.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"

void RepositorySidebarActions::connect(SidebarController& bar, RepositoryControllerState& state,
                                       const RepositoryControllerHandles& tab, TabActions tabActions,
                                       const std::shared_ptr<SearchHost>& searchHost) {
    bar.view();
    // Each action holds the tab's controller while it runs; once the controller is gone, none does anything.
    const std::weak_ptr<const void> lifetime = state.lifetime_();
    RepositoryControllerInterface* controller = &tab.interface;
    const std::weak_ptr<RepositoryController> whole = tab.controller;

    bar.repositoryController = tab.sidebarHost;
    bar.updateReferenceFilter = [whole](ReferenceFilterState filterState, const QString& name,
                                        bool exclusive) {
        const auto self = whole.lock();
        const auto& update = TabCommandHooks::shared().updateReferenceFilter;
        if (self && update)
            update(*self, filterState, name, exclusive);
    };

    NavigationOutlineViewManager& navigation = bar.navigation();
    navigation.repositoryController = tab.sidebarHost;
    navigation.actions.showAllCommits = [lifetime, controller, selectHead = tabActions.selectHead] {
        if (const auto alive = lifetime.lock()) {
            controller->showRevisionList(false);
            selectHead(true);
        }
    };
    navigation.actions.showLocalChanges = [lifetime, controller] {
        if (const auto alive = lifetime.lock())
            controller->showLocalChanges(false);
    };
    // The navigation is a part of bar, so bar is there whenever it asks.
    navigation.actions.clearReferenceSelection = [lifetime, &bar] {
        if (const auto alive = lifetime.lock(); alive && bar.selection())
            bar.selection()->clearSelection();
    };
    navigation.actions.showRepositorySettings = [lifetime, controller] {
        const auto alive = lifetime.lock();
        auto& hooks = RepositoryCommandHooks::shared();
        if (alive && hooks.showRepositorySettings)
            hooks.showRepositorySettings(*controller);
    };

    if (SidebarSelection* selection = bar.selection()) {
        selection->repositoryController = tab.sidebarHost;
        SidebarSelection::Actions& actions = selection->actions;
        actions.showRevisionList = [lifetime, controller] {
            if (const auto alive = lifetime.lock())
                controller->showRevisionList(false);
        };
        actions.selectCommits = [lifetime,
                                 select = tabActions.selectCommits](const std::vector<OidHandle>& commits) {
            if (const auto alive = lifetime.lock())
                select(commits);
        };
        actions.commitListRow = [lifetime, &state](OidHandle commit) -> std::optional<int> {
            const auto alive = lifetime.lock();
            if (!alive)
                return std::nullopt;
            const auto found = state.revisionsDataSource_->visualGraph()->rows({commit});
            if (found.rows.empty())
                return std::nullopt;
            return static_cast<int>(found.rows.front());
        };
        actions.selectRow = [lifetime, select = tabActions.selectRow](std::optional<int> row,
                                                                      const Sha& sha) {
            if (const auto alive = lifetime.lock())
                select(row ? std::optional<int64_t>(*row) : std::nullopt, sha);
        };
        actions.selectRevision = [lifetime, controller](const Sha& sha) {
            if (const auto alive = lifetime.lock())
                controller->selectRevision(sha);
        };
        actions.applyStash = [lifetime, apply = tabActions.applyStash](const StashRevision& stash) {
            if (const auto alive = lifetime.lock())
                apply(stash);
        };
        actions.checkoutBranch = [lifetime, checkout = tabActions.checkoutBranch](const LocalBranch& branch) {
            if (const auto alive = lifetime.lock())
                checkout(branch);
        };
        actions.sheetHost = [lifetime, controller]() -> SheetHost* {
            const auto alive = lifetime.lock();
            return alive ? controller->windowSheetHost() : nullptr;
        };
        actions.trackRemoteBranch = [whole, controller](const RemoteBranch& branch) {
            const auto self = whole.lock();
            const auto& track = TabCommandHooks::shared().trackRemoteBranch;
            if (self && track)
                track(*self, controller->windowSheetHost(), branch);
        };
        actions.showCheckoutRevisionSheet = [whole](SheetHost* host, std::shared_ptr<const GitPoint> gitPoint,
                                                    const Sha& sha) {
            const auto self = whole.lock();
            const auto& show = TabCommandHooks::shared().showCheckoutRevisionSheet;
            if (self && show)
                show(*self, host, std::move(gitPoint), sha);
        };
    }
    if (SidebarDragAndDrop* dragAndDrop = bar.dragAndDrop())
        dragAndDrop->repositoryController = tab.sidebarHost;
    bar.setUpSearchTab(searchHost);
}
