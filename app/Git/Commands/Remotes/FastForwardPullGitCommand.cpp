/*
 * Picks a pull or a fetch by whether the local branch is checked out, runs it, and watches both
 * output streams for the range of commits the branch moved by. That range is used only for the
 * job's closing message; success itself is decided by git's response. Cancellation is looked at
 * before the response, and an error exit is turned into a result from the collected standard
 * error.
 */
#include "Git/Commands/Remotes/FastForwardPullGitCommand.h"

#include <QRegularExpression>

#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"

using namespace RemoteCommandSupport;

GitResult<> FastForwardPullGitCommand::execute(const GitModule& gitModule, const Remote& remote,
                                               const RemoteBranch& remoteBranch,
                                               const LocalBranch& localBranch, JobMonitor& monitor) {
    if (GitResult<> refused = refuseOptionLike(remote.name(), QStringLiteral("remote name")); !refused)
        return refused;
    // In the pull form the branch name is a separate argument, so it is checked like the remote
    // name.
    if (GitResult<> refused = refuseOptionLike(remoteBranch.shortName(), QStringLiteral("branch name"));
        !refused)
        return refused;
    QStringList arguments;
    // Git refuses to fetch into the checked-out branch, since the working tree would no longer
    // match it; a pull updates both.
    if (localBranch.isActive()) {
        arguments << QStringLiteral("pull") << QStringLiteral("--ff-only") << remote.name()
                  << remoteBranch.shortName();
    } else {
        // The refspec, such as "main:main", has no leading "+", so git rejects an update that is
        // not a fast-forward.
        arguments << QStringLiteral("fetch") << QStringLiteral("--progress") << remote.name()
                  << remoteBranch.shortName() + ':' + localBranch.name();
    }
    arguments << QStringLiteral("--verbose");

    ProcessOutputHandler handler(monitor);
    monitor.update(0, QStringLiteral("pulling\u2026"), JobMonitorState::inProgress);
    // The range the branch moved by, as git reports it: "Updating a..b" from the pull form, the updated
    // reference line "a..b  origin-branch -> branch" from the fetch form.
    static const QRegularExpression pulled(QStringLiteral("^Updating ([0-9a-f]+\\.\\.[0-9a-f]+)$"));
    // In "   1a2b3c4..5d6e7f8  main -> main" the first group takes the range and the second the
    // reference that was updated.
    static const QRegularExpression fetched(
        QStringLiteral("^ +([0-9a-f]+\\.\\.[0-9a-f]+) +\\S+ +-> +(\\S+)$"));
    QString moved;
    const ExecuteWithCallbackResponse response =
        gitRequest(gitModule, arguments, {.credentialsFor = QStringList{remote.name()}})
            .executeWithCallbackBt(
                EnvPathMode::brewAndParent,
                [&](const QString& line) {
                    if (const QRegularExpressionMatch match = pulled.match(line); match.hasMatch())
                        moved = match.captured(1);
                },
                [&](const QString& line) {
                    // The same run can also report "main -> origin/main", whose range may differ;
                    // only the line for the local branch counts.
                    if (const QRegularExpressionMatch match = fetched.match(line);
                        match.hasMatch() && match.captured(2) == localBranch.name())
                        moved = match.captured(1);
                    handler.stderrLine(line);
                },
                monitor);
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());
    if (response) {
        // No range seen in a successful run means that the branch did not move.
        monitor.setSucceeded(moved.isEmpty() ? QStringLiteral("everything is up to date")
                                             : QStringLiteral("Fast-forwarded '") + localBranch.name() +
                                                   QStringLiteral("' (") + moved + QLatin1Char(')'));
        return {};
    }
    if (!response.error().is(GitResponseError::Kind::errorExitCode))
        return response.error().toResult();
    monitor.setFailed(QStringLiteral("pull failed"));
    return gitFailure(exitFailure(handler.stderrText()));
}
