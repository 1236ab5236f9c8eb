/*
 * Asks git log for the author time of one commit and turns the printed seconds into a UTC date.
 * execute() runs git and hands the raw text to parse(), which needs no repository.
 */
#include "Git/Commands/Log/GetLastCommitDateGitCommand.h"

#include "Git/Commands/Repository/RepositoryCountersGitCommand.h"
#include "Git/GitRequestFactory.h"

std::optional<QDateTime> GetLastCommitDateGitCommand::execute(const GitModule& gitModule) {
    const GitRequest request = gitRequest(
        gitModule, RepositoryCountersGitCommand::withoutFsMonitor(
                       {QStringLiteral("log"), QStringLiteral("--no-show-signature"), QStringLiteral("-n"),
                        QStringLiteral("1"), QStringLiteral("--pretty=format:%at")}));
    // A repository without commits is an ordinary answer here, not a warning.
    const GitResponse response = request.execute(true);
    if (!response)
        return std::nullopt;
    return parse(response->stdOut);
}

std::optional<QDateTime> GetLastCommitDateGitCommand::parse(const QString& output) {
    const std::optional<int64_t> seconds = RepositoryCountersGitCommand::parseCount(output);
    if (!seconds)
        return std::nullopt;
    // An output of "86400" becomes 1970-01-02 00:00 UTC; text that parseCount() rejects gives
    // none, not 1970.
    return QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
}
