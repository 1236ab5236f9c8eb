/*
 * Starts on a timer, lists the remotes of the open repositories on a private queue, then puts a
 * fetch job for each eligible remote on the queue of the repository's tab. Tabs and settings are
 * read on the main thread, git runs in the jobs, and the refresh comes back to the main thread.
 * The jobs hold the tab's context and queue weakly, so they do not prolong a closed tab's life,
 * while the shared repository object lasts as long as a job needs it.
 */
#include "Application/AutomaticBackgroundFetchManager.h"

#include <QFileInfo>

#include "Controllers/Shared/TabContext.h"
#include "Controllers/WindowManager/RepositoryTabs.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Remotes/FetchGitCommand.h"
#include "Git/GitConfigFile.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryRemotes.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace {

QString folderName(const GitModule& gitModule) {
    return QFileInfo(gitModule.path()).fileName();
}

} // namespace

AutomaticBackgroundFetchManager::AutomaticBackgroundFetchManager(RepositoryTabs& tabs, UserDefaults& defaults)
    : tabs_(tabs)
    , defaults_(defaults)
    , processingQueue_(JobQueue::create())
    , pauseMonitor_([](std::shared_ptr<const GitModule> gitModule) {
        return FsMonitor::PauseGuard::pauseShared(std::move(gitModule));
    }) {
    // QTimer counts in whole milliseconds: 600.0 seconds become 600000.
    updateTimer_.setInterval(static_cast<int>(defaultUpdateInterval * 1000));
    QObject::connect(&updateTimer_, &QTimer::timeout, [this] { updateTimerTick(); });
}

void AutomaticBackgroundFetchManager::start() {
    updateTimer_.start();
}

void AutomaticBackgroundFetchManager::updateTimerTick() {
    // Read at every tick, so the timer keeps running while the setting is off and a change counts
    // from the next tick without a restart.
    if (!defaults_.value(Settings::fetchRemotesAutomatically))
        return;
    const bool fetchTags = defaults_.value(Settings::fetchAllTags);
    for (const auto& controller : tabs_.repositoryControllers()) {
        const auto gitModule = controller->gitModule();
        if (!gitModule)
            continue;
        TARN_LOG_INFO("Automatically fetching '{}'", folderName(*gitModule));
        const std::shared_ptr<JobQueue> queue = controller->jobQueue();
        if (!queue)
            continue;
        std::weak_ptr<JobQueue> weakQueue = queue;
        std::weak_ptr<TabContext> weakController = controller;
        // The job gets its own copy and never touches the manager; a monitor set later applies
        // from the next pass.
        const PauseMonitor pauseMonitor = pauseMonitor_;
        processingQueue_->schedule(Job::create(
            QStringLiteral("Read remotes"), Job::Flags{},
            [gitModule, weakQueue, weakController, fetchTags, pauseMonitor](JobMonitor&) {
                auto remotes = readRepositoryRemotes(*gitModule);
                // A failure ends the work for this repository alone, since each repository has its
                // own job.
                if (!remotes) {
                    TARN_LOG_ERROR("{}", remotes.error().description());
                    return;
                }
                const auto queue = weakQueue.lock();
                if (!queue || (*remotes)->items().empty())
                    return;
                for (const Remote& remote : (*remotes)->items()) {
                    if (remote.disableImplicitFetch())
                        continue;
                    const QString name = QStringLiteral("Fetch ") + remote.name();
                    // The name identifies the job: while "Fetch origin" still runs on this queue,
                    // the pass leaves that remote out and goes on to the next.
                    if (queue->runningJob(name)) {
                        TARN_LOG_INFO("Skip fetch for {} in {} because old request is still running",
                                      remote.name(), folderName(*gitModule));
                        continue;
                    }
                    queue->schedule(Job::create(
                        name, Job::Flags(15),
                        [gitModule, remote, weakController, fetchTags, pauseMonitor](JobMonitor& monitor) {
                            // Held until the job's function returns, so the pause covers the whole
                            // fetch and also ends on the error path. Without a pause monitor the
                            // guard is null and the fetch runs unpaused.
                            const auto guard = pauseMonitor ? pauseMonitor(gitModule) : nullptr;
                            const auto fetched = FetchGitCommand::execute(
                                gitModule, FetchTarget::ofRemote(remote), fetchTags, true, false, monitor);
                            if (!fetched) {
                                TARN_LOG_ERROR("Error during automatic fetch of '{}':\n{}", remote.name(),
                                               fetched.error().description());
                                return;
                            }
                            // The tab may close or lose the selection during the fetch, so both
                            // are checked only now, on the main thread.
                            runOnMain([weakController] {
                                const auto controller = weakController.lock();
                                if (controller && controller->isSelectedTab())
                                    controller->refresh(Subdomain::head | Subdomain::references, std::nullopt,
                                                        true);
                            });
                        }));
                }
            }));
    }
}
