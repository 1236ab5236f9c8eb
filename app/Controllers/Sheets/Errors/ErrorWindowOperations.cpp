#include "Controllers/Sheets/Errors/ErrorWindowOperations.h"

#include <QDesktopServices>

#include "Git/Commands/GitLfs/LfsUnlockGitCommand.h"
#include "Git/Commands/Remotes/FetchRemoteGitCommand.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"

namespace {

bool canceled(JobMonitor& monitor) {
    return monitor.state() == JobMonitorState::canceled;
}

// A name that git could take for an option is refused before it reaches the argument list.
std::optional<ResultError> optionLike(const QString& name, const char* what) {
    if (!name.startsWith(QLatin1Char('-')))
        return std::nullopt;
    return ResultError::generic(QStringLiteral("Refusing ") + QString::fromLatin1(what) +
                                QStringLiteral(" '") + name + QStringLiteral("': it begins with '-'"));
}

GitResult<> runFetch(const std::shared_ptr<const GitModule>& gitModule, const Remote& remote, bool tags,
                     bool force, JobMonitor& monitor) {
    if (auto refused = optionLike(remote.name(), "remote name"))
        return gitFailure(*refused);
    return FetchRemoteGitCommand::execute(gitModule, remote, tags, force, monitor);
}

GitResult<> runLfsUnlock(const std::shared_ptr<const GitModule>& gitModule, const QStringList& paths,
                         bool force, JobMonitor& monitor) {
    GitResult<> result = LfsUnlockGitCommand::execute(gitModule, paths, monitor, force);
    if (canceled(monitor))
        return gitFailure(ResultError::canceled());
    return result;
}

} // namespace

ErrorWindowOperations& ErrorWindowOperations::shared() {
    static ErrorWindowOperations operations{runFetch, runLfsUnlock, CommitFromInputGitCommand::execute,
                                            [](const QUrl& url) {
                                                if (url.isValid())
                                                    QDesktopServices::openUrl(url);
                                            }};
    return operations;
}
