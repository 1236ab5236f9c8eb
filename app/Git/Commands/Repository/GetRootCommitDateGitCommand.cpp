#include "Git/Commands/Repository/GetRootCommitDateGitCommand.h"

#include "Git/Commands/Repository/RepositoryCountersGitCommand.h"
#include "Git/GitRequestFactory.h"

std::optional<QDateTime> GetRootCommitDateGitCommand::execute(const GitModule& gitModule) {
    // "--" keeps HEAD a revision even when the working tree holds a file of that name.
    const GitRequest request =
        gitRequest(gitModule, RepositoryCountersGitCommand::withoutFsMonitor(
                                  {QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                                   QStringLiteral("--max-parents=0"), QStringLiteral("HEAD"),
                                   QStringLiteral("--pretty=format:%at"), QStringLiteral("--")}));
    // A repository without commits is an ordinary answer here, not a warning.
    const GitResponse response = request.execute(true);
    if (!response)
        return std::nullopt;
    std::optional<int64_t> newest;
    for (const QString& line : response->stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const std::optional<int64_t> value = RepositoryCountersGitCommand::parseCount(line);
        if (value && (!newest || *value > *newest))
            newest = value;
    }
    if (!newest)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*newest, Qt::UTC);
}
