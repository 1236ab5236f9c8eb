#include "Git/Commands/Repository/ListTrackedFilesGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<QStringList> listTrackedFiles(const GitModule& gitModule) {
    const GitResponse response =
        gitRequest(gitModule, {QStringLiteral("ls-files"), QStringLiteral("--cached"), QStringLiteral("-z")},
                   {.fileNamesOutput = true})
            .execute(true);
    if (!response)
        return response.error().toResult<QStringList>();
    return response->stdOut.split(QLatin1Char('\0'), Qt::SkipEmptyParts);
}
