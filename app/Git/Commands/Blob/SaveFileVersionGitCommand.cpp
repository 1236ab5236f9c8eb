/*
 * Saves a file's committed version by reading its blob, swapping in the LFS object's bytes when
 * the blob is a pointer, and writing the result to the destination. execute() chains read() and
 * write() and stops at the first failure, so the destination is not touched until the whole
 * content is in memory.
 */
#include "Git/Commands/Blob/SaveFileVersionGitCommand.h"

#include "Git/Commands/Blob/GetBlobContentGitCommand.h"
#include "Git/Commands/GitLfs/GetLfsFileContentGitCommand.h"
#include "Git/GitRequestFactory.h"
#include "Git/LfsPointerRules.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"

namespace SaveFileVersionGitCommand {

QString revision(const ChangedFile& file, const QString& sha) {
    // For a file deleted in abc123 this gives abc123^, because the commit's own tree no longer has
    // the path.
    return file.changeType() == ChangedFile::ChangeType::deleted ? sha + QLatin1Char('^') : sha;
}

GitResult<StoredVersion> read(const GitModule& gitModule, const QString& revision, const QString& path) {
    // A revision that git would read as an option names no commit.
    if (revision.startsWith(QLatin1Char('-')))
        return gitFailure(ResultError::generic(QStringLiteral("Not a revision: ") + revision));
    const GitDataResponse response =
        gitRequest(gitModule, {QStringLiteral("cat-file"), QStringLiteral("blob"), revision + ':' + path})
            .executeData();
    if (!response) {
        TARN_LOG_WARNING("Cannot read '{}' at {}", path, revision);
        return response.error().toResult<StoredVersion>();
    }
    StoredVersion version{response->stdoutData, std::nullopt};
    // The size limits are tested first, so a large blob is never decoded for parsing. When parsing
    // gives no pointer, lfsPointer stays empty and execute() saves the blob's bytes as they are.
    if (GetBlobContentGitCommand::isLfsPointerData(version.bytes))
        version.lfsPointer = LfsPointerRules::parseLfsPointer(QString::fromUtf8(version.bytes));
    return version;
}

GitResult<> write(const QString& destination, const QByteArray& bytes) {
    QString errorText;
    if (!writeFileAtomically(destination, bytes, &errorText, AtomicFileKind::userDocument)) {
        TARN_LOG_ERROR("Cannot write '{}': {}", destination, errorText);
        return gitFailure(ResultError::generic(
            QStringLiteral("Cannot write \u201C%1\u201D: %2").arg(destination, errorText)));
    }
    return {};
}

GitResult<> execute(const GitModule& gitModule, const QString& revision, const QString& path,
                    const QString& destination, JobMonitor& monitor) {
    auto version = read(gitModule, revision, path);
    if (!version)
        return gitFailure(version.error());
    if (version->lfsPointer) {
        // A cancellation that arrived while the blob was being read is caught here, before the LFS
        // fetch starts.
        if (monitor.state() == JobMonitorState::canceled)
            return gitFailure(ResultError::canceled());
        auto content = GetLfsFileContentGitCommand::execute(gitModule, *version->lfsPointer, monitor);
        if (!content)
            return gitFailure(content.error());
        return write(destination, *content);
    }
    return write(destination, version->bytes);
}

} // namespace SaveFileVersionGitCommand
