#pragma once

// What the repository browser starts but what lives in the commands layer above it or in a neighbouring
// feature: the rescan of every source folder, the scan of one dropped folder, the rescan sheet and the
// statistics page of the details pane. A part of the tab's command table (TabCommands::repositoryBrowser),
// which the tab hands to the browser it shows; an entry left empty does nothing. Main thread, except where
// said.

#include <functional>
#include <memory>

#include <QString>

class GitModule;
class QWidget;
class SheetHost;

// The repository statistics page that the details pane shows in its statistics mode.
struct RepositoryStatisticsPage {
    // The page, owned by the pane once made.
    QWidget* view = nullptr;
    // Gives the page the repository to show (none before the pane showed one) and clears its date range,
    // so that the statistics are computed again.
    std::function<void(const std::shared_ptr<const GitModule>& gitModule)> showRepository;
};

struct RepositoryBrowserHooks {
    // Rescans every source folder of the shared list, with reset first emptying it; runs off the main
    // thread and queues its changes to the main thread before it returns.
    std::function<void(bool reset)> rescan;
    // Scans one folder, adds what it finds to the shared list and saves it.
    std::function<void(const QString& folder)> scanFolder;
    // Shows the rescan sheet on a tab.
    std::function<void(SheetHost&)> showRescanSheet;
    // Makes the statistics page as a child of parent; without it the pane offers no statistics mode.
    std::function<RepositoryStatisticsPage(QWidget* parent)> makeStatisticsPage;
};
