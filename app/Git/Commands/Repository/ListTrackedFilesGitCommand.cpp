#include "Git/Commands/Repository/ListTrackedFilesGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<QStringList> listTrackedFiles(const GitModule& gitModule) {
    const GitResponse response =
        gitRequest(gitModule, {QStringLiteral("-c"), QStringLiteral("core.quotepath=false"),
                               QStringLiteral("ls-files"), QStringLiteral("--cached")})
            .execute(true);
    if (!response)
        return response.error().toResult<QStringList>();
    return response->stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
