/*
 * Reads one commit through git log. execute() checks the revision, runs git and lets parse() cut
 * the output into fields; find() calls execute() and turns every failure into none. NUL separates
 * the fields, so the line feeds of a message need no special care.
 */
#include "Git/Commands/Merge/GetCommitSummaryGitCommand.h"

#include <QStringList>

#include "Git/GitRequestFactory.h"

QString CommitSummary::subject() const {
    const qsizetype lineFeed = message.indexOf(QLatin1Char('\n'));
    // Trimming also takes off the carriage return of a message with CRLF line ends.
    return (lineFeed < 0 ? message : message.left(lineFeed)).trimmed();
}

namespace GetCommitSummaryGitCommand {

GitResult<CommitSummary> execute(const GitModule& gitModule, const QString& revision) {
    // The revision is one argument that git must not read as an option.
    if (revision.isEmpty() || revision.startsWith(QLatin1Char('-')))
        return gitFailure(
            ResultError::generic(QStringLiteral("Invalid revision '") + revision + QLatin1Char('\'')));
    // The closing "--" makes git read the argument before it as a revision, even when a file has
    // the same name.
    const GitRequest request = gitRequest(
        gitModule, {QStringLiteral("log"), QStringLiteral("--no-show-signature"), QStringLiteral("-n"),
                    QStringLiteral("1"), QStringLiteral("--format=%an%x00%ae%x00%at%x00%B"), revision,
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
    // The message is the last field, so a NUL inside it stays in it.
    QStringList fields;
    qsizetype start = 0;
    // Each round takes the text up to the next NUL and moves start behind it. With "A", "e", "60"
    // and "Fix" the NULs lie at 1, 3 and 6, so start ends at 7, where the message begins.
    for (int field = 0; field < 3; ++field) {
        const qsizetype end = output.indexOf(QChar(u'\0'), start);
        if (end < 0)
            return std::nullopt;
        fields << output.mid(start, end - start);
        start = end + 1;
    }
    bool ok = false;
    const qlonglong seconds = fields[2].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    QString message = output.mid(start);
    // Takes off all line feeds at the end, so "Fix\n\n" becomes "Fix"; those inside the message
    // stay.
    while (message.endsWith(QLatin1Char('\n')))
        message.chop(1);
    return CommitSummary{fields[0], fields[1], QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), message};
}

} // namespace GetCommitSummaryGitCommand
