#pragma once

// Updates a tab's working-tree status for a known list of paths without reading the whole working tree:
// after staging or unstaging, and when the file-system monitor reports a few changed files. The fresh
// state of the paths is merged into the current RepositoryStatus; the merge is traced in the job's
// output so that the activity window shows what changed. Owned by the tab's controller, which it reads
// through const references to its model (Model) and reaches through hooks; the local changes view merges
// the results of its own staging with compareStatus. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/ResultError.h"
#include "Models/Subdomain.h"

class GitModule;
class JobQueue;
class RepositoryData;
class RepositoryStatus;

class FileStatusRefresh {
public:
    using Files = std::vector<std::shared_ptr<const ChangedFile>>;

    struct Hooks {
        // The tab's job queue; null while the tab is in no window.
        std::function<std::shared_ptr<JobQueue>()> jobQueue;
        // Whether the local-changes view lists ignored files.
        std::function<bool()> showIgnoredFiles;
        std::function<void(const ResultError&)> showErrorSheet;
        // Asks for the parts in subdomain to be read again.
        std::function<void(Subdomain subdomain, bool dataFirst)> refresh;
        std::function<void(std::shared_ptr<const RepositoryStatus> status)> updateRepositoryStatus;
    };

    // What the refresh reads of the tab, held by the tab, which outlives the refresh: its repository, its
    // current snapshot and status, and a weak handle on it for the jobs (none once the tab is gone).
    struct Model {
        const std::shared_ptr<const GitModule>& gitModule;
        const std::shared_ptr<const RepositoryData>& repositoryData;
        const std::shared_ptr<const RepositoryStatus>& repositoryStatus;
        const std::function<std::weak_ptr<const void>()>& lifetime;
    };

    FileStatusRefresh(Model model, Hooks hooks);

    // Nothing without paths, or while the tab has no repository, snapshot or status, or no job queue.
    void execute(const QStringList& paths) const;

    // old with the entries of the requested paths, and of the paths below a requested folder, replaced by
    // what new says of them; both sorted by ChangedFile::compare, and so is the result. The trace goes to the
    // monitor's output.
    static Files compareStatus(const Files& old, const QStringList& paths, const Files& fresh,
                               JobMonitor& trace);

    // One change as the trace writes it: " M path" when staged, "M  path" otherwise.
    static QString traceLine(const ChangedFile& file);

private:
    Model model_;
    Hooks hooks_;
};
