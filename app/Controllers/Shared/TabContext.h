#pragma once

// What the features of a repository tab reach of it: the sheets, the commands, the jobs, the application's
// managers and the shell's small windows (the error window's fixes, the notification bar) see the tab
// through this, never through its controller's class. It gives the tab's model (repository, settings,
// status, snapshot, commit store), asks for refreshes, runs jobs on the tab's queue and shows sheets and
// errors in the tab's window. What works on the tab's views (the commit list, the local changes, the
// sidebar, the details pane) takes TabViews (Controllers/Shared/TabViews.h) instead. The tab's repository
// controller implements both; the main window controller hands it out
// (TarnWindowController::repositoryController()). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Extensions/Bt/CommitStore.h"
#include "Git/RepositoryConfig.h"
#include "Git/WorktreeConfig.h"
#include "Models/ErrorSuggestion.h"
#include "Models/ReferenceStorage.h"
#include "Models/RevisionSelectionRequest.h"
#include "Models/Subdomain.h"

class GitModule;
class JobQueue;
class NotificationCenter;
class QWidget;
class RepositoryData;
class RepositorySettings;
class RepositoryStatus;
class RepositoryTabHost;
class ResultError;
class SheetHost;
struct TabCommands;
class TabViews;
class UserDefaults;

// One submodule for the checkout sheets: whether to update it after a checkout.
struct SubmoduleUpdateEntry {
    QString path;
    bool isActive = false;
    bool hasChanges = false;

    friend bool operator==(const SubmoduleUpdateEntry&, const SubmoduleUpdateEntry&) = default;
};

class TabContext {
public:
    virtual ~TabContext() = default;

    // A weak handle on the tab, for work that ends after the call that started it (jobs, sheets, menu
    // items): such work does nothing once the handle expired.
    virtual std::weak_ptr<TabContext> weakHandle() = 0;
    // The same tab as the features that work on its views take it (Controllers/Shared/TabViews.h): for
    // the work that was handed the context (a weak handle, a hook of a lower part, a palette command)
    // and goes on to a commit list, the local changes or a window that selects in them.
    virtual TabViews& views() = 0;

    // The model
    //
    // The repository's module and its two settings snapshots; the notification bar replaces the
    // repository settings after it saved them.
    virtual RepositorySettings& repositorySettings() = 0;
    // The module of repositorySettings(); none while no repository is open.
    virtual const std::shared_ptr<const GitModule>& gitModule() const = 0;
    virtual const std::shared_ptr<const RepositoryConfig>& repositoryConfig() const = 0;
    virtual const std::shared_ptr<const WorktreeConfig>& worktreeConfig() const = 0;
    // The status last loaded; none before the first one.
    virtual std::shared_ptr<const RepositoryStatus> repositoryStatus() const = 0;
    // The current snapshot; none before the first one.
    virtual const std::shared_ptr<const RepositoryData>& repositoryData() const = 0;
    // The repository's commit store; none until the repository is open.
    virtual std::shared_ptr<CommitStore> commitStore() const = 0;
    // The broken references that the last reading of the repository left out; none before it.
    virtual std::vector<SkippedReference> skippedReferences() const = 0;
    // The submodules the checkout sheets offer to update: none unless "updateSubmodulesOnCheckout" is on
    // and both a snapshot and a status are loaded.
    virtual std::vector<SubmoduleUpdateEntry> submodulesToUpdateOnCheckout() const = 0;
    // The name the log lines use: "parent: name" for a submodule.
    virtual QString tabName() const = 0;
    // Changes the settings files: the modification gets the fields as stored and returns them changed;
    // the new snapshot is returned, none when it could not be stored.
    using RepositoryConfigChange = std::function<RepositoryConfig::Fields(RepositoryConfig::Fields)>;
    using WorktreeConfigChange = std::function<WorktreeConfig::Fields(WorktreeConfig::Fields)>;
    virtual std::shared_ptr<const RepositoryConfig>
    updateRepositoryConfig(const RepositoryConfigChange& modification) = 0;
    virtual std::shared_ptr<const WorktreeConfig>
    updateWorktreeConfig(const WorktreeConfigChange& modification) = 0;
    // The settings store the tab and its refreshes read, for the sheets the tab opens.
    virtual UserDefaults& settingsDefaults() const = 0;
    // Where the tab posts its notifications.
    virtual NotificationCenter* notificationCenter() const = 0;
    // What the controller passes as sender when it posts its notifications (repositoryStatusUpdated).
    const void* notificationSender() const { return this; }

    // Refresh
    //
    // Reloads the parts in subdomains as a job of the tab; select is what the commit list selects
    // afterwards (none keeps the selection); dataFirst reads the repository data before the status.
    virtual void refresh(Subdomain subdomains, std::optional<RevisionSelectionRequest> select,
                         bool dataFirst) = 0;
    // refresh() with the order the visible content wants: data first while the commit list shows.
    virtual void refresh(Subdomain subdomains,
                         std::optional<RevisionSelectionRequest> select = std::nullopt) = 0;
    // Adds subdomains to what the next refresh reads, without starting one.
    virtual void invalidate(Subdomain subdomains) = 0;
    // Whether the working tree has changes, as the application's status manager found.
    virtual void setWorkingDirectoryDirty(bool dirty) = 0;

    // The window side
    //
    // The tab that shows the repository: its sheets and the window manager that holds it; null while the
    // tab is in no window.
    virtual RepositoryTabHost* windowController() const = 0;
    // The tab's command table: what its panes, menus and sheets start in the commands layer.
    virtual const TabCommands& commands() const = 0;
    // The job queue of the tab's window; null while the tab is in none.
    virtual std::shared_ptr<JobQueue> jobQueue() const = 0;
    // Shows error as a sheet of the tab's window, when it has one, with the words and the action of the
    // code that met it (suggestion) above it.
    virtual void showErrorSheet(const ResultError& error,
                                std::optional<ErrorSuggestion> suggestion = std::nullopt) = 0;
    // The sheets of the window the tab's view is in; none while the view is in no window.
    virtual SheetHost* windowSheetHost() const = 0;
    // Whether the tab is its window's selected tab.
    virtual bool isSelectedTab() const = 0;
    // What the tab's dialogs (file choosers, save panels) are parented to: the tab's own widget, which
    // goes with the tab; null where the tab has none.
    virtual QWidget* dialogParent() const = 0;
};
