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
    // git lists the roots by commit date, which need not follow their author dates: the smallest wins.
    std::optional<int64_t> oldest;
    for (const QString& line : response->stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const std::optional<int64_t> value = RepositoryCountersGitCommand::parseCount(line);
        if (value && (!oldest || *value < *oldest))
            oldest = value;
    }
    if (!oldest)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*oldest, Qt::UTC);
}
