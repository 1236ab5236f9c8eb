#include "Git/Commands/Remotes/GetRemoteHeadGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"

GitResult<> GetRemoteHeadGitCommand::execute(const QString& url, JobMonitor* monitor) {
    if (GitResult<> refused = refuseOptionLike(url, QStringLiteral("remote URL")); !refused)
        return refused;
    // The URL goes after "--", so that git can never read it as an option.
    const GitRequest request = gitRequestOutsideRepository(
        {QStringLiteral("ls-remote"), QStringLiteral("--"), url, QStringLiteral("HEAD")},
        {.credentialsFor = QStringList{url}});
    const GitResponse response = request.execute(false, monitor);
    if (!response)
        return response.error().toResult();
    return {};
}
