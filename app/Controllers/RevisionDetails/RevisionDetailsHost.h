#pragma once

// What the commit details pane and its tabs need of the repository tab that shows them: its snapshot, its
// commit store and job queue, its tab width, the collapse of the pane in the tab's split view, and the
// commit list's selection. A plain set of callbacks, so that the pane does not include the tab's
// controller (which owns it) and tests can host a pane without one. An entry that is not set gives
// nothing or does nothing. Main thread.

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "Extensions/Bt/CommitStore.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/Sha.h"

class UserDefaults;

struct RevisionDetailsHost {
    std::function<std::shared_ptr<const RepositoryData>()> repositoryData;
    std::function<std::shared_ptr<CommitStore>()> commitStore;
    // The queue of the window that shows the tab; none while it is in no window.
    std::function<std::shared_ptr<JobQueue>()> jobQueue;
    // The repository's tab width for diffs; 4 when not set.
    std::function<int()> tabWidth;
    // Stores the pane's collapsed state and resizes the split view.
    std::function<void(bool collapsed)> setRevisionDetailsCollapsed;
    // Selects the commit in the commit list.
    std::function<void(const Sha& sha)> selectRevision;

    std::shared_ptr<const RepositoryData> data() const { return repositoryData ? repositoryData() : nullptr; }
    std::shared_ptr<CommitStore> store() const { return commitStore ? commitStore() : nullptr; }
    std::shared_ptr<JobQueue> queue() const { return jobQueue ? jobQueue() : nullptr; }
};
