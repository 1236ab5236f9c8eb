#pragma once

// The refreshes of a repository tab: a request becomes one background job, "Refresh Repository", that
// reads the working-tree status and the repository data again and hands both to the tab on the main
// thread. At most one refresh of a tab is alive: a new request cancels the running one, and the new job
// reads everything still pending (the tab's invalidatedSubdomains). A result's pending bits are cleared
// only when that result was applied, so the bits of a canceled or failed refresh stay for the next one.
// Owned by the tab's controller; reads the tab's model and settings and reaches the tab through hooks.
// Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Controllers/Repository/RepositoryControllerState.h"
#include "Jobs/Job.h"
#include "Models/OidHandle.h"
#include "Models/ResultError.h"
#include "Models/RevisionSelectionRequest.h"
#include "Models/Subdomain.h"

class JobQueue;
class UserDefaults;

class RepositoryRefresh {
public:
    struct Hooks {
        // The tab's job queue; null while the tab is in no window.
        std::function<std::shared_ptr<JobQueue>()> jobQueue;
        // Reads the tab's settings files again when they changed on disk.
        std::function<void()> reloadSettingsIfChanged;
        // Whether the local-changes view lists ignored files; whether the commit list shows the reflogs.
        std::function<bool()> showIgnoredFiles;
        std::function<bool()> showReflog;
        // Whether the tab's changes are watched; none when it is not known.
        std::function<bool()> isWatched;
        // The parts of the model still to be read again.
        std::function<Subdomain&()> invalidatedSubdomains;
        // Asks for the parts in subdomain to be read again.
        std::function<void(Subdomain subdomain, bool dataFirst)> refresh;
        std::function<void(std::shared_ptr<const RepositoryStatus> status)> updateRepositoryStatus;
        std::function<void(std::shared_ptr<const RepositoryData> data,
                           const std::optional<RevisionSelectionRequest>& select)>
            reloadRevisionList;
        std::function<void(const ResultError&)> showErrorSheet;
        // When the repository's folder no longer exists: closes the tabs that show it and answers true.
        std::function<bool()> closeTabsIfRepositoryMissing;
        // The name the log lines use.
        std::function<QString()> tabName;
        // Stores the worktree's filter list in its settings file.
        std::function<void(const QStringList& filterReferences)> storeFilterReferences;
    };

    RepositoryRefresh(const RepositoryModelState& model, const RepositorySettings& settings, Hooks hooks);
    RepositoryRefresh(const RepositoryRefresh&) = delete;
    RepositoryRefresh& operator=(const RepositoryRefresh&) = delete;

    // The most recently scheduled refresh job while it runs.
    const std::shared_ptr<Job>& activeRefreshJob() const { return activeRefreshJob_; }

    // Reads the settings again when they changed, then schedules the job, unless the tab has no
    // repository, settings, commit store or job queue. requiredHandles are the commits the new commit
    // page must reach; select goes back to the tab with the new snapshot; dataFirst reads the repository
    // data before the status.
    void execute(std::vector<OidHandle> requiredHandles, std::optional<RevisionSelectionRequest> select,
                 bool dataFirst);

    // Run by a job's last main-thread step when activeRefreshJob is still that job.
    void activeRefreshJobCleared();
    // How many refresh jobs this tab has started.
    uint64_t scheduledJobCount() const { return scheduledJobCount_; }

    // The settings store the data refresh reads (the application's by default).
    void setUserDefaults(UserDefaults* defaults) { defaults_ = defaults; }

private:
    const RepositoryModelState& model_;
    const RepositorySettings& settings_;
    Hooks hooks_;
    std::shared_ptr<Job> activeRefreshJob_;
    UserDefaults* defaults_ = nullptr;
    uint64_t scheduledJobCount_ = 0;
};
