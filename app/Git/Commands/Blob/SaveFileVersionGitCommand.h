#pragma once

// Saving one file as a commit had it to a file the user chose ("Save as…"): the blob's own bytes, never
// decoded or re-encoded, so that a Latin-1 text or a binary file arrives as git stores it. A file stored
// in Git LFS is saved as its object's content, which git LFS's smudge filter fetches when it is not in the
// local store yet. A failed read or write is the caller's to show. Runs on a job's thread, except
// revision().

#include <optional>

#include <QByteArray>
#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/LfsPointer.h"

namespace SaveFileVersionGitCommand {

// The revision to read the file from: sha, or its first parent ("^" appended) for a file that the commit
// deleted.
QString revision(const ChangedFile& file, const QString& sha);

// The blob of path at revision, as git stores it, and the pointer when it is an LFS pointer file.
struct StoredVersion {
    QByteArray bytes;
    std::optional<LfsPointer> lfsPointer;
};
GitResult<StoredVersion> read(const GitModule& gitModule, const QString& revision, const QString& path);

// Writes bytes to destination atomically; the failure names the file and the reason.
GitResult<> write(const QString& destination, const QByteArray& bytes);

// Reads, fetches the LFS object when there is one, and writes.
GitResult<> execute(const GitModule& gitModule, const QString& revision, const QString& path,
                    const QString& destination, JobMonitor& monitor);

} // namespace SaveFileVersionGitCommand
