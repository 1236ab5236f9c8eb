#include "Git/Commands/GitLfs/LfsTrackGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"

GitResult<> LfsTrackGitCommand::execute(const GitModule& gitModule, const QStringList& patterns) {
    QStringList arguments{QStringLiteral("lfs"), QStringLiteral("track"), QStringLiteral("--")};
    for (const QString& pattern : patterns) {
        if (GitResult<> refused = refuseOptionLike(pattern, QStringLiteral("pattern")); !refused)
            return refused;
        arguments << pattern;
    }
    const GitRequest request = gitRequest(gitModule, arguments);
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}
