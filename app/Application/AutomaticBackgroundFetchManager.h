#pragma once

// Fetches the remotes of the repositories open in the application's tabs every ten minutes, so that remote
// branches and ahead/behind counts stay current without the user asking. Each remote is fetched by its own
// job on the job queue of the repository's tab, at most one job per remote and queue at a time; after a
// successful fetch the tab refreshes its references when it is the selected tab of its window.

#include <functional>
#include <memory>

#include <QTimer>

#include "Extensions/Bt/FsMonitor.h"

class JobQueue;
class RepositoryTabs;
class UserDefaults;

class AutomaticBackgroundFetchManager : public std::enable_shared_from_this<AutomaticBackgroundFetchManager> {
public:
    static constexpr double defaultUpdateInterval = 600.0;

    // Pauses the file-system monitor's reports of a repository while its guard lives.
    using PauseMonitor =
        std::function<std::unique_ptr<FsMonitor::PauseGuard>(std::shared_ptr<const GitModule>)>;

    AutomaticBackgroundFetchManager(RepositoryTabs& tabs, UserDefaults& defaults);

    // Starts the repeating timer; the first pass runs one interval later. Main thread.
    void start();
    bool isRunning() const { return updateTimer_.isActive(); }

    // One pass over every tab that shows a repository. Main thread.
    void updateTimerTick();

    // The application's file-system monitor by default.
    void setPauseMonitor(PauseMonitor pauseMonitor) { pauseMonitor_ = std::move(pauseMonitor); }

private:
    RepositoryTabs& tabs_;
    UserDefaults& defaults_;
    QTimer updateTimer_;
    std::shared_ptr<JobQueue> processingQueue_;
    PauseMonitor pauseMonitor_;
};
