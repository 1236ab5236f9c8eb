#pragma once

// The real content of a Git LFS file from its pointer, through git LFS's smudge filter, which downloads
// the object when needed and reports the download on the job's monitor.

#include <QByteArray>
#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/LfsPointer.h"

class GetLfsFileContentGitCommand {
public:
    // Cancelling the job stops git while it runs; the monitor has no cancel action afterwards. Blocks
    // until git has finished.
    static GitResult<QByteArray> execute(const GitModule& gitModule, const LfsPointer& pointer,
                                         JobMonitor& monitor);
};

// The pointer file's text in the Git LFS pointer format, version 1.
QString lfsPointerText(const LfsPointer& pointer);
