#pragma once

// Writes the merged text that the built-in merger produced into a conflicted file and marks it resolved.
// The file keeps its permission bits (an executable stays executable) and gets exactly the bytes given.

#include <QByteArray>
#include <QString>

#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class ResolveMergeConflictGitCommand {
public:
    // The text as UTF-8. A file that cannot be written gives unknown and leaves the conflict as it was.
    static GitResult<> execute(const GitModule& gitModule, const ChangedFile& changedFile,
                               const QString& content);
    // The bytes as given, in the file's own encoding.
    static GitResult<> executeData(const GitModule& gitModule, const ChangedFile& changedFile,
                                   const QByteArray& content);
};
