/*
 * After an activation and a short delay, checks the background tabs' repositories on a private
 * queue and hands each answer to the main thread. The tab list is read only on the main thread,
 * both to collect the repositories and to apply the answers; the job itself works on shared
 * repository objects. The time of the last pass decides whether a later activation schedules
 * another.
 */
#include "Application/RepositoryStatusManager.h"

#include <vector>

#include "Controllers/Shared/TabContext.h"
#include "Controllers/WindowManager/RepositoryTabs.h"
#include "Git/Commands/RepositoryStatus/IsRepositoryDirtyGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryStatus.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

RepositoryStatusManager::RepositoryStatusManager(RepositoryTabs& tabs, UserDefaults& defaults)
    : tabs_(tabs)
    , defaults_(defaults)
    , processingQueue_(JobQueue::create()) {}

std::shared_ptr<RepositoryStatusManager> RepositoryStatusManager::shared(RepositoryTabs& tabs) {
    // Initialised once: the tabs of the first call are kept and later arguments have no effect.
    // Shared ownership is required, because weak_from_this would otherwise be empty and the
    // delayed update would do nothing.
    static const auto instance = std::make_shared<RepositoryStatusManager>(tabs, UserDefaults::standard());
    return instance;
}

void RepositoryStatusManager::applicationDidBecomeActive() {
    if (defaults_.value(Settings::disableAutomaticStatusUpdate) || !isUpdateDue())
        return;
    if (!delayedAction_) {
        std::weak_ptr<RepositoryStatusManager> weak = weak_from_this();
        // Created once and reused by later activations. The manager owns the action, so a strong
        // capture here would keep both alive for good.
        delayedAction_ = DelayedAction<>::create(delay, [weak](const std::monostate&) {
            if (const auto manager = weak.lock())
                manager->updateOtherWindows();
        });
    }
    delayedAction_->schedule();
}

bool RepositoryStatusManager::isUpdateDue() const {
    return isUpdateDue(QDateTime::currentDateTimeUtc());
}

bool RepositoryStatusManager::isUpdateDue(const QDateTime& now) const {
    if (!lastUpdateTime_)
        return true;
    const double elapsed = static_cast<double>(lastUpdateTime_->msecsTo(now)) / 1000.0;
    // Strictly more: with an interval of 60, 60.0 seconds are not enough and 60.001 are. A clock
    // set back gives a negative value, hence not due.
    return elapsed > static_cast<double>(defaults_.value(Settings::automaticStatusUpdateInterval));
}

void RepositoryStatusManager::updateOtherWindows() {
    const auto active = tabs_.mainWindowRepositoryController();
    std::vector<std::shared_ptr<const GitModule>> repositories;
    for (const auto& controller : tabs_.repositoryControllers()) {
        if (controller == active || !controller->gitModule())
            continue;
        repositories.push_back(controller->gitModule());
    }
    RepositoryTabs* tabs = &tabs_;
    std::weak_ptr<RepositoryStatusManager> weak = weak_from_this();
    processingQueue_->schedule(Job::create(
        QStringLiteral("Update repository status"), Job::Flags{}, [repositories, tabs, weak](JobMonitor&) {
            for (const auto& repository : repositories) {
                const bool dirty = IsRepositoryDirtyGitCommand::executeBt(*repository);
                runOnMain([repository, dirty, tabs, weak] {
                    // The tab list belongs to the manager's owner; without the manager it may be gone.
                    if (weak.expired())
                        return;
                    for (const auto& controller : tabs->repositoryControllers()) {
                        // Looked up afresh by repository, as tabs may have closed or changed
                        // during the check; with no match the answer is dropped.
                        if (controller->gitModule() && *controller->gitModule() == *repository) {
                            controller->setWorkingDirectoryDirty(dirty);
                            break;
                        }
                    }
                });
            }
        }));
    // Set once the job is scheduled, without waiting for its checks, and also when there was
    // nothing to check.
    lastUpdateTime_ = QDateTime::currentDateTimeUtc();
}
