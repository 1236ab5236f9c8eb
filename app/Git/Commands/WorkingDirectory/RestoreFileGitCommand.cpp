#include "Git/Commands/WorkingDirectory/RestoreFileGitCommand.h"

#include <QDir>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/GitLfsProgressHandler.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"
#include "Models/GitArguments.h"
#include "Platform/Log.h"

namespace {

GitResult<QString> restore(const GitModule& gitModule, const QStringList& sourceArguments,
                           const QString& path, const QString& destination, JobMonitor& monitor) {
    QString errorText;
    if (!FileManager::createDirectory(destination, &errorText))
        return gitFailure(ResultError::exception(errorText));
    QStringList arguments{QStringLiteral("--work-tree=") + destination, QStringLiteral("restore")};
    arguments << sourceArguments << QStringLiteral("--progress") << QStringLiteral("--")
              << literalPathspec(path);
    const GitLfsProgressHandler lfs(monitor);
    // Git LFS downloads the file's content during the restore, from the default remote.
    const GitRequest request =
        gitRequest(gitModule, arguments, {.env = lfs.environment(), .credentialsFor = QStringList()});
    const GitResponse response = request.execute(
        [&](const QString& line) {
            monitor.appendOutput(line + '\n');
            return true;
        },
        [&](const QString& line) {
            if (updateProgress(line, monitor))
                return false;
            monitor.appendOutput(line + '\n');
            return true;
        },
        &monitor, EnvPathMode::brewAndParent);
    if (monitor.state() == JobMonitorState::canceled)
        return gitFailure(ResultError::canceled());
    if (!response)
        return response.error().toResult<QString>();
    return QDir(destination).filePath(path);
}

} // namespace

GitResult<QString> RestoreFileGitCommand::execute(const GitModule& gitModule, const QString& sha,
                                                  const QString& path, const QString& destination,
                                                  JobMonitor& monitor) {
    TARN_LOG_INFO("Restore {} at {} to {}", path, sha.left(7), FileManager::fileUrlText(destination));
    return restore(gitModule, {QStringLiteral("--source=") + sha}, path, destination, monitor);
}

GitResult<QString> RestoreFileGitCommand::execute(const GitModule& gitModule, const QString& path,
                                                  const QString& destination, JobMonitor& monitor) {
    TARN_LOG_INFO("Restore {} (staged) to {}", path, FileManager::fileUrlText(destination));
    return restore(gitModule, {QStringLiteral("--worktree")}, path, destination, monitor);
}
