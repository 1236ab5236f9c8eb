#include "Git/Commands/WorkingDirectory/ResetFilesAtRevisionGitCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>

#include "Git/GitRequestFactory.h"
#include "Git/GitWorkTree.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitArguments.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"

namespace {

GitResponse run(const GitModule& gitModule, QStringList arguments, JobMonitor& monitor) {
    const GitRequest request = gitRequest(gitModule, std::move(arguments));
    return request.execute(false, &monitor);
}

} // namespace

GitResult<>
ResetFilesAtRevisionGitCommand::execute(const GitModule& gitModule,
                                        const std::vector<std::shared_ptr<const ChangedFile>>& changedFiles,
                                        const QString& targetString, JobMonitor& monitor) {
    if (changedFiles.empty())
        return {};
    if (GitResult<> refused = refuseOptionLike(targetString, QStringLiteral("revision")); !refused)
        return refused;
    for (const std::shared_ptr<const ChangedFile>& file : changedFiles) {
        if (monitor.state() == JobMonitorState::canceled)
            return gitFailure(ResultError::canceled());
        const QString pathspec = literalPathspec(file->path());
        const GitResponse reset =
            run(gitModule,
                {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--no-refresh"), targetString,
                 QStringLiteral("--"), pathspec},
                monitor);
        if (!reset)
            return reset.error().toResult();
        const GitResponse checkout = run(
            gitModule, {QStringLiteral("checkout"), targetString, QStringLiteral("--"), pathspec}, monitor);
        if (checkout)
            continue;
        const GitResponseError& error = checkout.error();
        if (!error.is(GitResponseError::Kind::unknownError) ||
            !error.stdErr().contains(QStringLiteral("did not match any file(s) known to git")))
            return error.toResult();
        // The revision does not have the file.
        const QString filePath = QDir(gitWorkTree(gitModule)).filePath(file->path());
        if (::unlink(FileNameBytes::encode(filePath).constData()) != 0)
            TARN_LOG_ERROR("Cannot remove '{}': {}", filePath, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return {};
}
