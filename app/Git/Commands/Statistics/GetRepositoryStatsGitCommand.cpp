#include "Git/Commands/Statistics/GetRepositoryStatsGitCommand.h"

#include <charconv>

#include "Git/GitRequestFactory.h"
#include "Git/RevisionParser.h"

namespace GetRepositoryStatsGitCommand {

QString secondsText(const QDateTime& date) {
    const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains('.'))
        text += QStringLiteral(".0");
    return text;
}

QStringList arguments(const std::optional<QDateTime>& since, const std::optional<QDateTime>& until) {
    QStringList list{QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                     QStringLiteral("--pretty=format:%H%n%aN%n%aE%n%at%n%s")};
    if (since)
        list << QStringLiteral("--since=") + secondsText(*since);
    if (until)
        list << QStringLiteral("--until=") + secondsText(*until);
    list << QStringLiteral("--");
    return list;
}

GitResult<RepositoryStats> execute(const GitModule& gitModule, const std::optional<QDateTime>& since,
                                   const std::optional<QDateTime>& until, const QTimeZone& timeZone) {
    const GitResponse response = gitRequest(gitModule, arguments(since, until)).execute(false);
    if (!response)
        return response.error().toResult<RepositoryStats>();
    const QStringList lines = response->stdOut.split('\n');
    std::vector<RepositoryStats::Commit> commits;
    // A rejected record leaves the position on the line after the offending one, so reading
    // resynchronises line by line.
    for (qsizetype position = 0; position < lines.size();) {
        if (auto header = RevisionParser::parseHeader(lines, position))
            commits.push_back({header->second.author->name(), header->second.authorDate});
    }
    return RepositoryStats::aggregate(commits, timeZone);
}

} // namespace GetRepositoryStatsGitCommand
