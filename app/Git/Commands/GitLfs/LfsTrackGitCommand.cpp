#include "Git/Commands/GitLfs/LfsTrackGitCommand.h"

#include "Git/GitRequest.h"
#include "Models/GitArguments.h"

GitResult<> LfsTrackGitCommand::execute(const GitModule& gitModule, const QStringList& patterns) {
    QStringList arguments{QStringLiteral("lfs"), QStringLiteral("track")};
    for (const QString& pattern : patterns) {
        if (GitResult<> refused = refuseOptionLike(pattern, QStringLiteral("pattern")); !refused)
            return refused;
        arguments << pattern;
    }
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}
