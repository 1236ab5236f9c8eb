#pragma once

// What the application shell's small windows need of a repository tab's controller: the error window's
// fixes and the notification bar read the tab's repository, status, settings and commit store through it,
// and ask it to refresh or to switch its view. The tab's repository controller implements it; the main
// window controller hands it out (TarnWindowController::repositoryController()). Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Controllers/Repository/RevisionSelectionRequest.h"
#include "Extensions/Bt/CommitStore.h"
#include "Models/ReferenceStorage.h"
#include "Models/Sha.h"
#include "Models/Subdomain.h"

class GitModule;
class QWidget;
class RepositorySettings;
class RepositoryStatus;
class SheetHost;

class RepositoryControllerInterface {
public:
    virtual ~RepositoryControllerInterface() = default;

    // The repository's module and its two settings snapshots; the notification bar replaces the
    // repository settings after it saved them.
    virtual RepositorySettings& repositorySettings() = 0;
    std::shared_ptr<const GitModule> gitModule();
    // The status last loaded; none before the first one.
    virtual std::shared_ptr<const RepositoryStatus> repositoryStatus() const = 0;
    // The repository's commit store; none until the repository is open.
    virtual std::shared_ptr<CommitStore> commitStore() const = 0;
    // The broken references that the last reading of the repository left out; none before it.
    virtual std::vector<SkippedReference> skippedReferences() const = 0;
    // The tab's view; in no window while the tab is not shown.
    virtual QWidget* view() const = 0;
    // The sheets of the window the tab's view is in; none while the view is in no window.
    virtual SheetHost* windowSheetHost() const = 0;

    // Reloads the parts in subdomains as a job of the tab; select is what the commit list selects
    // afterwards (none keeps the selection); dataFirst reads the repository data before the status.
    virtual void refresh(Subdomain subdomains, std::optional<RevisionSelectionRequest> select,
                         bool dataFirst) = 0;
    // Shows the local changes in place of the commit list; focus moves to the commit message.
    virtual void showLocalChanges(bool focus) = 0;
    virtual void showRevisionList(bool selectHead) = 0;
    // Selects the commit in the commit list, loading more history until it is found.
    virtual void selectRevision(const Sha& sha) = 0;
    // Empties the commit view's message and turns its amend switch off (after a commit that succeeded
    // outside the view).
    virtual void resetCommitView() = 0;

    // What the controller passes as sender when it posts its notifications (repositoryStatusUpdated).
    const void* notificationSender() const { return this; }
};
