#pragma once

// Keeps the local-changes indicator of background tabs current when the user comes back to the
// application: shortly after it becomes active, at most once per configured interval, the repository of
// every tab other than the main window's gets the library's quick dirty check, and its controller the
// answer. The main window's tab is left to its own refresh.

#include <memory>
#include <optional>

#include <QDateTime>

#include "Utils/DelayedAction.h"

class JobQueue;
class RepositoryTabs;
class UserDefaults;

class RepositoryStatusManager : public std::enable_shared_from_this<RepositoryStatusManager> {
public:
    // Seconds between the activation and the update, so that a burst of activations gives one update.
    static constexpr double delay = 2.0;

    RepositoryStatusManager(RepositoryTabs& tabs, UserDefaults& defaults);

    // The application's instance, made on first use.
    static std::shared_ptr<RepositoryStatusManager> shared(RepositoryTabs& tabs);

    // The application became active: schedules an update unless "disableAutomaticStatusUpdate" is set or
    // none is due. Main thread.
    void applicationDidBecomeActive();

    // None ran yet, or more than "automaticStatusUpdateInterval" seconds (0 meaning 60) passed since the
    // last one started.
    bool isUpdateDue() const;
    bool isUpdateDue(const QDateTime& now) const;

    // Checks the repositories of the tabs other than the main window's. Main thread.
    void updateOtherWindows();

    const std::optional<QDateTime>& lastUpdateTime() const { return lastUpdateTime_; }
    const std::shared_ptr<DelayedAction<>>& delayedAction() const { return delayedAction_; }

private:
    RepositoryTabs& tabs_;
    UserDefaults& defaults_;
    std::shared_ptr<JobQueue> processingQueue_;
    std::shared_ptr<DelayedAction<>> delayedAction_;
    std::optional<QDateTime> lastUpdateTime_;
};
