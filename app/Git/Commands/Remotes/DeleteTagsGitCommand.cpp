/*
 * Runs one deleting push per remote and finishes with a single local "tag --delete". Each push is
 * reported and checked before the next begins, so tags already deleted on earlier remotes stay
 * deleted when a later one fails. With no remotes the loop is skipped and only the local tags go.
 */
#include "Git/Commands/Remotes/DeleteTagsGitCommand.h"

#include "Git/Commands/GitStep.h"
#include "Git/Commands/Remotes/PushCommandSupport.h"
#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"

using namespace RemoteCommandSupport;

GitResult<> DeleteTagsGitCommand::execute(const GitModule& gitModule,
                                          const std::vector<std::shared_ptr<const Tag>>& tags,
                                          const std::vector<Remote>& remotes, JobMonitor& monitor) {
    for (const Remote& remote : remotes) {
        if (GitResult<> refused = refuseOptionLike(remote.name(), QStringLiteral("remote name")); !refused)
            return refused;
        QStringList arguments{QStringLiteral("push"), remote.name(), QStringLiteral("--delete")};
        // The push names tags in full, as "refs/tags/v1", so that a branch called "v1" is not
        // meant; the local command below takes the bare "v1".
        for (const auto& tag : tags)
            arguments << tag->fullReference();
        // A new handler for each remote keeps the error text of one push out of the outcome of the
        // next.
        ProcessOutputHandler handler(monitor);
        const ExecuteWithCallbackResponse response =
            gitRequest(gitModule, PushCommandSupport::withReport(arguments),
                       {.credentialsFor = QStringList{remote.name()}})
                .executeWithCallbackBt(EnvPathMode::brewAndParent, handler, monitor);
        PushCommandSupport::reportOutcome(response.has_value(), handler, monitor);
        if (GitResult<> outcome = streamedOutcome(response, handler, monitor); !outcome)
            return outcome;
    }
    QStringList arguments{QStringLiteral("tag"), QStringLiteral("--delete"), QStringLiteral("--")};
    for (const auto& tag : tags)
        arguments << tag->name();
    return runGitStep(gitModule, arguments, &monitor);
}
