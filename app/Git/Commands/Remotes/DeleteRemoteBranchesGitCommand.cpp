/*
 * Collects the branches into one "push --delete" and hands the streamed result to the reporting
 * shared with the other push commands. The list must not be empty, because git refuses --delete
 * without a reference.
 */
#include "Git/Commands/Remotes/DeleteRemoteBranchesGitCommand.h"

#include "Git/Commands/Remotes/PushCommandSupport.h"
#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"

using namespace RemoteCommandSupport;

GitResult<>
DeleteRemoteBranchesGitCommand::execute(const GitModule& gitModule,
                                        const std::vector<std::shared_ptr<const RemoteBranch>>& branches,
                                        const Remote& remote, JobMonitor& monitor) {
    if (GitResult<> refused = refuseOptionLike(remote.name(), QStringLiteral("remote name")); !refused)
        return refused;
    QStringList arguments{QStringLiteral("push"), remote.name(), QStringLiteral("--delete")};
    // The full form, such as "refs/heads/topic", keeps a tag of the same name on the remote from
    // making the deletion ambiguous.
    for (const auto& branch : branches)
        arguments << QStringLiteral("refs/heads/") + branch->shortName();
    ProcessOutputHandler handler(monitor);
    const ExecuteWithCallbackResponse response =
        gitRequest(gitModule, PushCommandSupport::withReport(arguments),
                   {.credentialsFor = QStringList{remote.name()}})
            .executeWithCallbackBt(EnvPathMode::brewAndParent, handler, monitor);
    // The job's closing state is set first; the caller's result is then derived from the same
    // response and output.
    PushCommandSupport::reportOutcome(response.has_value(), handler, monitor);
    return streamedOutcome(response, handler, monitor);
}
