/*
 * Pushes with a lease, so that the remote itself compares its branch with the expected commit
 * before replacing it. The arguments are checked first, then git runs with its standard output
 * both shown in the job and kept as text. That text is parsed once git has ended, and supplies the
 * job's closing message for success and rejection alike.
 */
#include "Git/Commands/Remotes/ForcePushGitCommand.h"

#include "Git/Commands/Remotes/OutputLineHandlers.h"
#include "Git/Commands/Remotes/PushPorcelain.h"
#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"
#include "Models/Sha.h"

using namespace RemoteCommandSupport;

GitResult<> ForcePushGitCommand::execute(const GitModule& gitModule, const RemoteBranch& remoteBranch,
                                         const QString& revision, const QString& expectedRemoteId,
                                         JobMonitor& monitor) {
    if (GitResult<> refused = refuseOptionLike(remoteBranch.remote(), QStringLiteral("remote name"));
        !refused)
        return refused;
    // The revision opens the refspec argument, so a leading "-" would turn the whole argument into
    // an option.
    if (GitResult<> refused = refuseOptionLike(revision, QStringLiteral("revision")); !refused)
        return refused;
    // To git, a lease with an empty id means that the branch must not exist yet, so only a
    // complete id may get through.
    if (!Sha::fromHexString(expectedRemoteId))
        return gitFailure(ResultError::bug(QStringLiteral("Not a commit id: '") + expectedRemoteId + '\''));
    // Pushing "topic" gives "topic:refs/heads/topic" with
    // "--force-with-lease=refs/heads/topic:<id>". Without the id git would compare with the
    // remote-tracking branch, which any fetch can move.
    const QStringList arguments{QStringLiteral("push"),
                                remoteBranch.remote(),
                                revision + QStringLiteral(":refs/heads/") + remoteBranch.shortName(),
                                QStringLiteral("--force-with-lease=refs/heads/") + remoteBranch.shortName() +
                                    ':' + expectedRemoteId,
                                QStringLiteral("--verbose"),
                                QStringLiteral("--progress")};
    monitor.update(0, QStringLiteral("pushing\u2026"), JobMonitorState::inProgress);
    QString reported;
    const GitResponse response =
        gitRequest(gitModule, arguments + QStringList{PushPorcelain::argument()},
                   {.credentialsFor = QStringList{remoteBranch.remote()}})
            .execute(
                [&](const QString& line) {
                    // The machine-readable report arrives on standard output, so these lines are
                    // kept whole for PushPorcelain.
                    reported += line + QLatin1Char('\n');
                    return appendOutputLine(line, monitor);
                },
                [&](const QString& line) { return appendNonEmptyProgressOrOutputLine(line, monitor); },
                &monitor, EnvPathMode::brewAndParent);
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    const PushPorcelain report = PushPorcelain::read(reported);
    if (response) {
        monitor.setSucceeded(report.outcome());
        return {};
    }
    // The reason for the rejection is shown if the report has one, otherwise a general text.
    monitor.setFailed(report.rejection().value_or(QStringLiteral("push failed")));
    // Only unknownError is rebuilt from git's standard error; other kinds are returned unchanged.
    if (!response.error().is(GitResponseError::Kind::unknownError))
        return response.error().toResult();
    return gitFailure(exitFailure(response.error().stdErr()));
}
