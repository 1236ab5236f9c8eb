#pragma once

// Turns a refresh request of one repository tab into one background job, "Refresh Repository", that reads
// the working-tree status and the repository data again and hands both to the tab's controller on the
// main thread. At most one refresh of a tab is alive: a new request cancels the running one, and the new
// job reads everything still pending (the controller's invalidatedSubdomains). A result's pending bits
// are cleared only when that result was applied, so the bits of a canceled or failed refresh stay for
// the next one.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Controllers/Repository/RevisionSelectionRequest.h"
#include "Jobs/Job.h"
#include "bt.h"

class RepositoryController;
class UserDefaults;

class RefreshRepositoryCommand : public std::enable_shared_from_this<RefreshRepositoryCommand> {
public:
    RefreshRepositoryCommand();

    // The most recently scheduled refresh job while it runs. Main thread.
    const std::shared_ptr<Job>& activeRefreshJob() const { return activeRefreshJob_; }

    // Main thread. requiredHandles are the commits the new commit page must reach; select goes back to
    // the controller with the new snapshot; dataFirst reads the repository data before the status.
    void execute(const std::shared_ptr<RepositoryController>& controller,
                 std::vector<OidHandle> requiredHandles, std::optional<RevisionSelectionRequest> select,
                 bool dataFirst);

    // Run by a job's last main-thread step when activeRefreshJob is still that job.
    void activeRefreshJobCleared();
    // How many refresh jobs this tab has started.
    uint64_t scheduledJobCount() const { return scheduledJobCount_; }

    // The settings store the data refresh reads (the application's by default).
    void setUserDefaults(UserDefaults* defaults) { defaults_ = defaults; }

private:
    std::shared_ptr<Job> activeRefreshJob_;
    UserDefaults* defaults_;
    uint64_t scheduledJobCount_ = 0;
};
