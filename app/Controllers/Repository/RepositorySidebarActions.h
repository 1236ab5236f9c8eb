#pragma once

// What a repository tab's sidebar does to the rest of the tab: its selections show commits in the commit
// list, its navigation switches between the local changes and the commit list, its buttons change the
// reference filter through the tab's settings, and its search page searches the tab's history. The
// sidebar's parts keep the tab's controller weakly and act on it only while it lives.

#include <functional>
#include <memory>

class LocalBranch;
class RepositoryController;
class SearchHost;
class SidebarController;
class StashRevision;

namespace RepositorySidebarActions {

// The row actions of the tab that only the tab's controller can run.
struct TabActions {
    std::function<void(const StashRevision&)> applyStash;
    std::function<void(const LocalBranch&)> checkoutBranch;
};

// Connects bar to controller: bar's selection, navigation and buttons act on the tab, its search page
// searches through searchHost. Makes bar's view first.
void connect(SidebarController& bar, const std::weak_ptr<RepositoryController>& controller,
             TabActions actions, const std::shared_ptr<SearchHost>& searchHost);

} // namespace RepositorySidebarActions
