#include "Git/Commands/Remotes/PullGitCommand.h"

#include "Git/Commands/Remotes/OutputLineHandlers.h"
#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitLfsProgressHandler.h"
#include "Git/GitRequestFactory.h"
#include "Models/ConnectionError.h"
#include "Models/GitArguments.h"

using namespace RemoteCommandSupport;

GitResult<> PullGitCommand::execute(const std::shared_ptr<const GitModule>& gitModule, const Remote& remote,
                                    const RemoteBranch* branch, bool rebase, bool tags, JobMonitor& monitor) {
    static const QRegularExpression alreadyUpToDate = lineExpression(QStringLiteral("^Already up to date.$"));
    static const QRegularExpression upToDateReference =
        lineExpression(QStringLiteral("^ = \\[up to date\\] +.+? +-> (.+)$"));

    if (GitResult<> refused = refuseOptionLike(remote.name(), QStringLiteral("remote name")); !refused)
        return refused;
    if (branch) {
        if (GitResult<> refused = refuseOptionLike(branch->shortName(), QStringLiteral("branch name"));
            !refused)
            return refused;
    }
    QStringList arguments{QStringLiteral("pull"),
                          rebase ? QStringLiteral("--rebase=true") : QStringLiteral("--rebase=false"),
                          remote.name()};
    arguments << (branch ? branch->shortName() : QStringLiteral("--prune"));
    if (tags)
        arguments << QStringLiteral("--tags");
    arguments << QStringLiteral("--progress");

    GitResult<> result;
    {
        // Ends the following of the progress file on every road out.
        GitLfsProgressHandler lfs(monitor);
        monitor.update(0, QStringLiteral("pulling\u2026"), JobMonitorState::inProgress);
        const GitRequest pull = gitRequest(
            *gitModule, arguments,
            {.env = EnvPairs{lfs.environmentPair()}, .credentialsFor = QStringList{remote.name()}});
        const GitResponse response =
            pull.execute([&](const QString& line) { return appendOutputLine(line, monitor); },
                         [&](const QString& line) { return appendProgressOrOutputLine(line, monitor); },
                         &monitor, EnvPathMode::brewAndParent);
        if (isCanceled(monitor))
            return gitFailure(ResultError::canceled());
        if (response) {
            const QString output = monitor.output();
            if (alreadyUpToDate.match(output).hasMatch()) {
                monitor.setSucceeded(QStringLiteral("Already up to date"));
            } else if (const std::optional<QString> pulled = firstCapture(upToDateReference, output)) {
                monitor.setSucceeded(QStringLiteral("Pulled '") + *pulled + '\'');
            }
            return {};
        }
        monitor.setFailed(unresolvedHostMessage(monitor.output()).value_or(QStringLiteral("Pull failed")));
        const GitResponseError& error = response.error();
        if (!error.is(GitResponseError::Kind::unknownError)) {
            result = error.toResult();
        } else if (auto connection = ConnectionError::from(error.stdErr())) {
            result = gitFailure(ResultError::connectionError(std::move(connection)));
        } else if (error.stdErr().contains(QStringLiteral("would clobber existing tag"))) {
            result = gitFailure(ResultError::tagMismatch(error.stdOut(), error.stdErr(), gitModule, remote));
        } else {
            result = gitFailure(ResultError::gitUnknownError(error.stdOut(), error.stdErr()));
        }
    }
    return result;
}
