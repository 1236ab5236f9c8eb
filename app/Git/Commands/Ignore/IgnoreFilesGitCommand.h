#pragma once

// Adding an ignore pattern for the add-pattern sheet: tracked files that the new patterns match leave the
// index (they stay on disk), then the pattern text is appended to ".gitignore".

#include <memory>

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct IgnoreFilesGitCommand {
    // Runs on the job's thread; the outcome is the append's (the untracking is best effort).
    static GitResult<> execute(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                               const QString& pattern);
};
