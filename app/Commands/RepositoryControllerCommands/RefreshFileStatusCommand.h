#pragma once

// Updates a tab's working-tree status for a known list of paths without reading the whole working tree:
// after staging or unstaging, and when the file-system monitor reports a few changed files. The fresh
// state of the paths is merged into the current RepositoryStatus; the merge is traced in the job's
// output so that the activity window shows what changed.

#include <memory>
#include <vector>

#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"

class RepositoryController;

class RefreshFileStatusCommand {
public:
    using Files = std::vector<std::shared_ptr<const ChangedFile>>;

    // Main thread. Nothing without paths, or while the controller has no repository, snapshot or status,
    // or is in no main window.
    void execute(const std::shared_ptr<RepositoryController>& controller, const QStringList& paths) const;

    // old with the entries of the requested paths replaced by what new says of them; both sorted by
    // ChangedFile::compare, and so is the result. The trace goes to the monitor's output.
    static Files compareStatus(const Files& old, const QStringList& paths, const Files& fresh,
                               JobMonitor& trace);

    // One change as the trace writes it: " M path" when staged, "M  path" otherwise.
    static QString traceLine(const ChangedFile& file);
};
