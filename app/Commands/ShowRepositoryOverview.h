#pragma once

// The repository menu's Repository Treemap… and Statistics… commands of a tab: a new overview window per
// run, kept with the tab until it closes, and the statistics sheet on the tab.

#include <memory>

struct TabCommands;
class TabContext;
class RepositoryOverviewController;
class RepositoryStatisticsController;
class SheetHost;
class RepositoryTabHost;

namespace ShowRepositoryOverview {

// The window, shown; null when the tab shows no repository.
RepositoryOverviewController* showRepositoryOverview(RepositoryTabHost& tab, TabContext& controller);
// The sheet when host showed it; withWebView as for the statistics page.
std::shared_ptr<RepositoryStatisticsController>
showRepositoryStatistics(TabContext& controller, SheetHost* host, bool withWebView = true);
void installHooks(TabCommands& commands);

} // namespace ShowRepositoryOverview
