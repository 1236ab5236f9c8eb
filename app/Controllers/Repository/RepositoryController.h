#pragma once

// The owner of one repository tab's model: the repository, its settings, its commit store, the current
// RepositoryData snapshot and RepositoryStatus, and the set of parts still to be read again. The tab
// swaps new snapshots in on the main thread and tells its views through the notification centre. What
// depends on the tab's window (its job queue, error sheets, whether it is selected) and on its views is
// left to the tab that derives from this class. Main thread, except where said otherwise; always held by
// std::shared_ptr (background work holds it weakly).

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Controllers/Repository/RevisionSelectionRequest.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/RepositorySettings.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "Models/ResultError.h"
#include "Models/Subdomain.h"

class JobQueue;
class NotificationCenter;
class RefreshRepositoryCommand;

class RepositoryController : public std::enable_shared_from_this<RepositoryController> {
public:
    // Notifications go to center (the application's by default).
    RepositoryController(std::shared_ptr<const GitModule> gitModule, std::shared_ptr<CommitStore> commitStore,
                         NotificationCenter* center = nullptr);
    virtual ~RepositoryController();
    RepositoryController(const RepositoryController&) = delete;
    RepositoryController& operator=(const RepositoryController&) = delete;

    // Asks for the parts in subdomain to be read again: the bits join invalidatedSubdomains, then one
    // refresh job reads everything pending. dataFirst reads the repository data before the status.
    void refresh(Subdomain subdomain, std::optional<RevisionSelectionRequest> select, bool dataFirst);

    // Reads either settings file again when its modification time changed.
    virtual void reloadSettingsIfChanged();
    // Stores the status, updates the dirty flag and posts "repositoryStatusUpdated".
    virtual void updateRepositoryStatus(std::shared_ptr<const RepositoryStatus> status);
    // Makes data the current snapshot and posts "repositoryDataUpdated".
    virtual void reloadRevisionList(std::shared_ptr<const RepositoryData> data,
                                    const std::optional<RevisionSelectionRequest>& select);
    virtual void setWorkingDirectoryDirty(bool dirty);

    // The window side, implemented by the tab.
    //
    // The job queue of the tab's main window; null while the tab is in none.
    virtual std::shared_ptr<JobQueue> jobQueue() const = 0;
    // Shows error as a sheet of the tab's window, when it has one.
    virtual void showErrorSheet(const ResultError& error) = 0;
    // When the repository's folder no longer exists: closes the tabs that show it and answers true.
    virtual bool closeTabsIfRepositoryMissing() = 0;
    // The tab is the selected tab of its window.
    virtual bool isSelectedTab() const = 0;
    // Whether the local-changes view lists ignored files.
    virtual bool showIgnoredFiles() const { return false; }

    const std::shared_ptr<const GitModule>& gitModule() const { return settings_.gitModule; }
    RepositorySettings& settings() { return settings_; }
    const std::shared_ptr<const RepositoryConfig>& repositoryConfig() const {
        return settings_.repositoryConfig;
    }
    const std::shared_ptr<const WorktreeConfig>& worktreeConfig() const { return settings_.worktreeConfig; }
    const std::shared_ptr<CommitStore>& commitStore() const { return commitStore_; }
    const std::shared_ptr<const RepositoryData>& repositoryData() const { return repositoryData_; }
    const std::shared_ptr<const RepositoryStatus>& repositoryStatus() const { return repositoryStatus_; }
    bool isWorkingDirectoryDirty() const { return isWorkingDirectoryDirty_; }
    const std::shared_ptr<RefreshRepositoryCommand>& refreshRepositoryCommand() const {
        return refreshRepositoryCommand_;
    }

    Subdomain invalidatedSubdomains;
    bool showReflogInRevisionList = false;
    // The tab's name and, for a submodule, its parent's name.
    QString repositoryName;
    std::optional<QString> parentRepositoryName;

    // The name the log lines use: "parent: name" for a submodule.
    QString tabName() const;

protected:
    // Commits the new commit page must reach beyond the selection: the last visible and the last selected
    // row of the commit list, each when there is one.
    virtual std::optional<OidHandle> lastVisibleRowHandle() const { return std::nullopt; }
    virtual std::optional<OidHandle> lastSelectedRowHandle() const { return std::nullopt; }
    // Stops loading further commit pages before a refresh replaces the page.
    virtual void cancelCommitPageLoads() {}
    // Hooks for the tab's views, after the new value is in place and before observers hear of it.
    virtual void repositoryStatusDidChange() {}
    virtual void repositoryDataDidChange(const std::optional<RevisionSelectionRequest>&) {}
    virtual void workingDirectoryDirtyDidChange() {}

private:
    RepositorySettings settings_;
    std::shared_ptr<CommitStore> commitStore_;
    std::shared_ptr<const RepositoryData> repositoryData_;
    std::shared_ptr<const RepositoryStatus> repositoryStatus_;
    bool isWorkingDirectoryDirty_ = false;
    std::shared_ptr<RefreshRepositoryCommand> refreshRepositoryCommand_;
    NotificationCenter* center_;
};
