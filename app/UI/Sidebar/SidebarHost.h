#pragma once

// What a repository tab's sidebar reads of its tab and asks of it: the repository's settings (its module,
// and the snapshots that keep the open folders, the pins and the reference filter), the commit store, the
// current snapshot, and a refresh once the sidebar stored a setting. The tab's repository controller
// implements it; the sidebar and its parts hold it weakly and do nothing once it is gone. Main thread.

#include <memory>

#include "Models/Subdomain.h"

class CommitStore;
class GitModule;
class RepositoryData;
class RepositorySettings;

class SidebarHost {
public:
    virtual ~SidebarHost() = default;

    // The repository's module and its two settings snapshots; the sidebar replaces a snapshot after it
    // saved the file.
    virtual RepositorySettings& repositorySettings() = 0;
    // The module of repositorySettings(); none while no repository is open.
    std::shared_ptr<const GitModule> gitModule();
    // The repository's commit store; none until the repository is open.
    virtual std::shared_ptr<CommitStore> commitStore() const = 0;
    // The current snapshot; none before the first one.
    virtual const std::shared_ptr<const RepositoryData>& repositoryData() const = 0;
    // Reads the parts in subdomain again as a job of the tab, the repository data before the status when
    // dataFirst.
    virtual void refresh(Subdomain subdomain, bool dataFirst) = 0;
};
