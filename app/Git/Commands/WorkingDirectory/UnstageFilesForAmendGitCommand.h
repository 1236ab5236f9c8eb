#pragma once

// Unstaging while the commit is being amended: the index entries go back to the versions of the commit's
// parent, whose object id and mode every staged file carries in treeIsh and fileMode (a renamed file's
// old path gets them back, its new path goes); they are written with "git update-index --index-info", as
// "git reset HEAD^ -- <paths>" would leave them.

#include <memory>
#include <vector>

#include <QByteArray>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class UnstageFilesForAmendGitCommand {
public:
    // Succeeds without running git when no file is staged with both values. Blocks until git has finished.
    static GitResult<> execute(const GitModule& gitModule,
                               const std::vector<std::shared_ptr<const ChangedFile>>& files,
                               JobMonitor& monitor);

    // The index-information input for the files: one NUL-ended line per entry to remove or restore.
    static QByteArray indexInfo(const std::vector<std::shared_ptr<const ChangedFile>>& files);
};
