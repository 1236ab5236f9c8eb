#pragma once

// Adding an ignore pattern for the add-pattern sheet: tracked files that the new patterns match leave the
// index (they stay on disk), then the pattern text is appended to ".gitignore".

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/TarnSheetResult.h"

struct IgnoreFilesGitCommand {
    // Runs on the job's thread; completion runs on the main thread with the outcome of the append (the
    // untracking is best effort). The repository's file-system reports stay paused until then. The sheet
    // is reached through whatever completion holds (a QPointer), so a sheet that is gone is skipped.
    static void execute(JobMonitor& monitor, std::shared_ptr<const GitModule> gitModule,
                        const QString& pattern, std::function<void(TarnSheetResult)> completion);
};
