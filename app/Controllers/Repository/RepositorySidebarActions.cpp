#include "Controllers/Repository/RepositorySidebarActions.h"

#include "Controllers/MainWindow/TabCommandHooks.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/RepositoryCommandHooks.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Sidebar/SidebarController.h"

void RepositorySidebarActions::connect(SidebarController& bar,
                                       const std::weak_ptr<RepositoryController>& weak, TabActions tabActions,
                                       const std::shared_ptr<SearchHost>& searchHost) {
    bar.view();
    bar.repositoryController = weak;
    bar.updateReferenceFilter = [weak](ReferenceFilterState state, const QString& name, bool exclusive) {
        const auto& update = TabCommandHooks::shared().updateReferenceFilter;
        if (const auto self = weak.lock(); self && update)
            update(*self, state, name, exclusive);
    };

    NavigationOutlineViewManager& navigation = bar.navigation();
    navigation.repositoryController = weak;
    navigation.actions.showAllCommits = [weak] {
        if (const auto self = weak.lock()) {
            self->showRevisionList(false);
            self->selectHead(true);
        }
    };
    navigation.actions.showLocalChanges = [weak] {
        if (const auto self = weak.lock())
            self->showLocalChanges(false);
    };
    navigation.actions.clearReferenceSelection = [weak] {
        const auto self = weak.lock();
        const auto owner = self ? self->sidebar.lock() : nullptr;
        if (owner && owner->selection())
            owner->selection()->clearSelection();
    };
    navigation.actions.showRepositorySettings = [weak] {
        const auto self = weak.lock();
        auto& hooks = RepositoryCommandHooks::shared();
        if (self && hooks.showRepositorySettings)
            hooks.showRepositorySettings(*self);
    };

    if (SidebarSelection* selection = bar.selection()) {
        selection->repositoryController = weak;
        SidebarSelection::Actions& actions = selection->actions;
        actions.showRevisionList = [weak] {
            if (const auto self = weak.lock())
                self->showRevisionList(false);
        };
        actions.selectCommits = [weak](const std::vector<OidHandle>& commits) {
            if (const auto self = weak.lock())
                self->selectRevisionHandles(commits, true, false);
        };
        actions.commitListRow = [weak](OidHandle commit) -> std::optional<int> {
            const auto self = weak.lock();
            if (!self)
                return std::nullopt;
            const auto found = self->revisionsDataSource()->visualGraph()->rows({commit});
            if (found.rows.empty())
                return std::nullopt;
            return static_cast<int>(found.rows.front());
        };
        actions.selectRow = [weak](std::optional<int> row, const Sha& sha) {
            if (const auto self = weak.lock())
                self->selectRow(row ? std::optional<int64_t>(*row) : std::nullopt, sha, std::nullopt, false);
        };
        actions.selectRevision = [weak](const Sha& sha) {
            if (const auto self = weak.lock())
                self->selectRevision(sha);
        };
        actions.applyStash = [weak, apply = tabActions.applyStash](const StashRevision& stash) {
            if (const auto self = weak.lock())
                apply(stash);
        };
        actions.checkoutBranch = [weak, checkout = tabActions.checkoutBranch](const LocalBranch& branch) {
            if (const auto self = weak.lock())
                checkout(branch);
        };
        actions.sheetHost = [weak]() -> SheetHost* {
            const auto self = weak.lock();
            return self ? self->windowSheetHost() : nullptr;
        };
    }
    if (SidebarDragAndDrop* dragAndDrop = bar.dragAndDrop())
        dragAndDrop->repositoryController = weak;
    bar.setUpSearchTab(searchHost);
}
