/*
 * Builds one push from the full references of the given tags and hands it to
 * PushCommandSupport::run.
 */
#include "Git/Commands/Remotes/PushTagsGitCommand.h"

#include "Git/Commands/Remotes/PushCommandSupport.h"
#include "Models/GitArguments.h"

GitResult<> PushTagsGitCommand::execute(const GitModule& gitModule, const Remote& remote,
                                        const std::vector<std::shared_ptr<const Tag>>& tags,
                                        JobMonitor& monitor) {
    if (GitResult<> refused = refuseOptionLike(remote.name(), QStringLiteral("remote name")); !refused)
        return refused;
    QStringList arguments{QStringLiteral("push"), remote.name()};
    for (const auto& tag : tags)
        arguments << tag->fullReference();
    // Without --atomic the remote can take some of the tags and refuse others; the job then fails
    // with the refused ones named.
    arguments << QStringLiteral("--verbose") << QStringLiteral("--progress");
    return PushCommandSupport::run(gitModule, remote.name(), arguments, true, monitor);
}
