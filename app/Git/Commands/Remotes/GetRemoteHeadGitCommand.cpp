#include "Git/Commands/Remotes/GetRemoteHeadGitCommand.h"

#include "Git/GitRequest.h"
#include "Models/GitArguments.h"

GitResult<> GetRemoteHeadGitCommand::execute(const QString& url, JobMonitor* monitor) {
    if (GitResult<> refused = refuseOptionLike(url, QStringLiteral("remote URL")); !refused)
        return refused;
    GitRequest request;
    // The URL goes after "--", so that git can never read it as an option.
    request.command =
        QStringList{QStringLiteral("ls-remote"), QStringLiteral("--"), url, QStringLiteral("HEAD")};
    const GitResponse response = request.execute(false, monitor);
    if (!response)
        return response.error().toResult();
    return {};
}
