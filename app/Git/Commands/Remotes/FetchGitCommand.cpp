#include "Git/Commands/Remotes/FetchGitCommand.h"

#include "Models/GitRequest.h"

GitResult<> FetchGitCommand::execute(const GitModule& gitModule, const FetchTarget& target, bool fetchTags,
                                     bool noCredentialPrompt, bool force, JobMonitor& monitor) {
    QStringList arguments{QStringLiteral("fetch"), QStringLiteral("--prune")};
    if (fetchTags)
        arguments << QStringLiteral("--tags");
    if (force)
        arguments << QStringLiteral("--force");
    switch (target.kind) {
    case FetchTarget::Kind::remote:
        if (!target.remote || target.remote->name().startsWith(QLatin1Char('-')))
            return gitFailure(ResultError::generic(QStringLiteral("Invalid remote name")));
        arguments << QStringLiteral("--") << target.remote->name();
        break;
    case FetchTarget::Kind::all:
        arguments << QStringLiteral("--all");
        break;
    case FetchTarget::Kind::defaultTarget:
        break;
    }
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    request.env = EnvPairs{
        {QStringLiteral("NO_PROMPT"), noCredentialPrompt ? QStringLiteral("1") : QStringLiteral("0")}};
    const GitResponse response = request.execute(false, &monitor);
    if (!response)
        return response.error().toResult();
    return {};
}
