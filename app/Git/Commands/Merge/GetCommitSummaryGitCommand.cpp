#include "Git/Commands/Merge/GetCommitSummaryGitCommand.h"

#include <QStringList>

#include "Git/GitRequestFactory.h"

namespace GetCommitSummaryGitCommand {

GitResult<CommitSummary> execute(const GitModule& gitModule, const QString& revision) {
    // The revision is one argument that git must not read as an option.
    if (revision.isEmpty() || revision.startsWith(QLatin1Char('-')))
        return gitFailure(
            ResultError::generic(QStringLiteral("Invalid revision '") + revision + QLatin1Char('\'')));
    const GitRequest request = gitRequest(
        gitModule, {QStringLiteral("log"), QStringLiteral("--no-show-signature"), QStringLiteral("-n"),
                    QStringLiteral("1"), QStringLiteral("--format=%an%x00%ae%x00%at%x00%s"), revision,
                    QStringLiteral("--")});
    const GitResponse response = request.execute(true);
    if (!response)
        return response.error().toResult<CommitSummary>();
    if (const std::optional<CommitSummary> summary = parse(response->stdOut))
        return *summary;
    return gitFailure(
        ResultError::generic(QStringLiteral("Cannot read the commit '") + revision + QLatin1Char('\'')));
}

std::optional<CommitSummary> find(const GitModule& gitModule, const std::optional<QString>& revision) {
    if (!revision)
        return std::nullopt;
    GitResult<CommitSummary> summary = execute(gitModule, *revision);
    return summary ? std::optional(std::move(*summary)) : std::nullopt;
}

std::optional<CommitSummary> parse(const QString& output) {
    QString text = output;
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const QStringList fields = text.split(QChar(u'\0'));
    if (fields.size() != 4)
        return std::nullopt;
    bool ok = false;
    const qlonglong seconds = fields[2].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return CommitSummary{fields[0], fields[1], QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), fields[3]};
}

} // namespace GetCommitSummaryGitCommand
