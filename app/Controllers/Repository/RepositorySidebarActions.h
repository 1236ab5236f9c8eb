#pragma once

// What a repository tab's sidebar does to the rest of the tab: its selections show commits in the commit
// list, its navigation switches between the local changes and the commit list, its buttons change the
// reference filter through the tab's settings, its double click on a tag opens the checkout sheet, and its
// search page searches the tab's history. The sidebar's parts read the tab as their SidebarHost, held
// weakly; every action runs only while the tab's controller lives.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Controllers/Repository/RepositoryControllerHandles.h"
#include "Controllers/Repository/RepositoryControllerState.h"
#include "Models/OidHandle.h"
#include "Models/Sha.h"

class LocalBranch;
class SearchHost;
class SidebarController;
class StashRevision;

namespace RepositorySidebarActions {

// What the sidebar runs on the tab that only the tab's controller can do.
struct TabActions {
    std::function<void(const StashRevision&)> applyStash;
    std::function<void(const LocalBranch&)> checkoutBranch;
    // The commit list selects HEAD's commit; with makeFirstResponder it takes the keyboard focus.
    std::function<void(bool makeFirstResponder)> selectHead;
    // The commit list selects the commits, loading more history for those not listed yet, without taking
    // the focus.
    std::function<void(const std::vector<OidHandle>& commits)> selectCommits;
    // The commit list selects row (none: the commit is shown without a row), without taking the focus.
    std::function<void(std::optional<int64_t> row, const Sha& sha)> selectRow;
};

// Connects bar to the tab whose model is model and whose controller tab names: bar's selection,
// navigation and buttons act on the tab, its search page searches through searchHost. Makes bar's view
// first.
void connect(SidebarController& bar, const RepositoryModelState& model,
             const RepositoryControllerHandles& tab, TabActions actions,
             const std::shared_ptr<SearchHost>& searchHost);

} // namespace RepositorySidebarActions
