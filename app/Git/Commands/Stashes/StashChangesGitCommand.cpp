#include "Git/Commands/Stashes/StashChangesGitCommand.h"

#include "Git/GitRequestFactory.h"

namespace {

GitResponse stashSave(const GitModule& gitModule, const std::optional<QString>& message, bool addNewFiles,
                      bool messageAfterDashes, JobMonitor* monitor) {
    QStringList arguments{QStringLiteral("stash"), QStringLiteral("save")};
    // New files go into the stash's own untracked-files commit, so that applying the stash brings them
    // back untracked, as they were, rather than staged.
    if (addNewFiles)
        arguments << QStringLiteral("--include-untracked");
    if (message)
        arguments << (messageAfterDashes ? QStringLiteral("--") : QStringLiteral("-m")) << *message;
    const GitRequest request = gitRequest(gitModule, arguments);
    return request.execute(false, monitor);
}

GitResult<bool> run(const GitModule& gitModule, const std::optional<QString>& message, bool addNewFiles,
                    JobMonitor* monitor, bool messageAfterDashes) {
    const GitResponse response = stashSave(gitModule, message, addNewFiles, messageAfterDashes, monitor);
    if (!response) {
        // A git that takes the message after "-m" for a path wants it after "--"; asked once more only.
        if (!messageAfterDashes && response.error().is(GitResponseError::Kind::unknownError) &&
            response.error().stdErr().contains(QLatin1String("did not match any file(s) known to git")))
            return run(gitModule, message, addNewFiles, monitor, true);
        return response.error().toResult<bool>();
    }
    return !response->stdOut.contains(QLatin1String("No local changes to save"));
}

} // namespace

GitResult<bool> StashChangesGitCommand::execute(const GitModule& gitModule,
                                                const std::optional<QString>& message, bool addNewFiles,
                                                JobMonitor* monitor) {
    return run(gitModule, message, addNewFiles, monitor, false);
}
