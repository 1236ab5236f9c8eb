/*
 * Pushes a deletion to the remote with its output streamed into the job, then looks at how the
 * push ended. A refusal because the branch is already gone is turned into a local cleanup that
 * ends as a success. Every other ending, cancellation included, goes through the reporting that
 * the push commands share.
 */
#include "Git/Commands/Remotes/DeleteRemoteBranchGitCommand.h"

#include "Git/Commands/GitStep.h"
#include "Git/Commands/Remotes/PushCommandSupport.h"
#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"

using namespace RemoteCommandSupport;

GitResult<> DeleteRemoteBranchGitCommand::execute(const GitModule& gitModule, const RemoteBranch& branch,
                                                  JobMonitor& monitor) {
    // The remote name is an argument of its own, where a leading "-" would make git read it as an
    // option.
    if (GitResult<> refused = refuseOptionLike(branch.remote(), QStringLiteral("remote name")); !refused)
        return refused;
    ProcessOutputHandler handler(monitor);
    const ExecuteWithCallbackResponse response =
        gitRequest(gitModule,
                   PushCommandSupport::withReport({QStringLiteral("push"), branch.remote(),
                                                   QStringLiteral("--delete"),
                                                   QStringLiteral("refs/heads/") + branch.shortName()}),
                   {.credentialsFor = QStringList{branch.remote()}})
            .executeWithCallbackBt(EnvPathMode::brewAndParent, handler, monitor);
    // Only an error exit of git itself leaves a message worth searching; a canceled job must not
    // go on to delete anything locally.
    if (!isCanceled(monitor) && !response && response.error().is(GitResponseError::Kind::errorExitCode)) {
        const QString stdErr = handler.stderrText();
        if (stdErr.contains(QStringLiteral("error: unable to delete")) &&
            stdErr.contains(QStringLiteral("remote ref does not exist"))) {
            // The remote knows the branch by its short name, the local repository by name():
            // "refs/heads/topic" there, "origin/topic" here.
            if (GitResult<> removed =
                    runGitStep(gitModule,
                               {QStringLiteral("branch"), QStringLiteral("--delete"),
                                QStringLiteral("--remotes"), QStringLiteral("--"), branch.name()},
                               &monitor);
                !removed)
                return removed;
            // This path skips reportOutcome, so the job's success is set by hand.
            monitor.setSucceeded(QStringLiteral("Deleted '") + branch.name() + QLatin1Char('\''));
            return {};
        }
    }
    PushCommandSupport::reportOutcome(response.has_value(), handler, monitor);
    return streamedOutcome(response, handler, monitor);
}
