#include "Git/Commands/Merge/ResolveMergeConflictGitCommand.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "Git/Commands/Merge/ConflictGitRun.h"
#include "Models/GitArguments.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"

namespace {

// The bits a new file of this process gets. The mask is read, not set and reset, since other threads may
// be creating files at the same time.
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    return 022;
}

QFileDevice::Permissions defaultPermissions() {
    const mode_t mode = 0666 & ~currentUmask();
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther},
    };
    for (const auto& [bit, permission] : bits) {
        if (mode & bit)
            permissions |= permission;
    }
    return permissions;
}

} // namespace

GitResult<> ResolveMergeConflictGitCommand::execute(const GitModule& gitModule,
                                                    const ChangedFile& changedFile, const QString& content) {
    return executeData(gitModule, changedFile, content.toUtf8());
}

GitResult<> ResolveMergeConflictGitCommand::executeData(const GitModule& gitModule,
                                                        const ChangedFile& changedFile,
                                                        const QByteArray& content) {
    const QString file = QDir(gitModule.path()).filePath(changedFile.path());
    // The atomic write makes a new private file: the old file's bits go onto it.
    const QFileDevice::Permissions permissions =
        QFile::exists(file) ? QFile::permissions(file) : defaultPermissions();
    QString errorText;
    if (!writeFileAtomically(file, content, &errorText)) {
        TARN_LOG_ERROR("Cannot write the merged content to '{}': {}", file, errorText);
        return gitFailure(ResultError::unknown());
    }
    if (!QFile::setPermissions(file, permissions))
        TARN_LOG_WARNING("Cannot restore the permissions of '{}'", file);
    return runConflictGitStep(
        gitModule, {QStringLiteral("add"), QStringLiteral("--"), literalPathspec(changedFile.path())});
}
