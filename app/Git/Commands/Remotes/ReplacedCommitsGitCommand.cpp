/*
 * Asks git's log for the commits reachable from one id but not from another, and turns the lines
 * into a bounded list. execute requests one line beyond the limit, and parse uses that line only
 * as the sign that more exist.
 */
#include "Git/Commands/Remotes/ReplacedCommitsGitCommand.h"

#include "Git/GitRequestFactory.h"

namespace ReplacedCommitsGitCommand {

Replaced parse(const QString& output, int limit) {
    Replaced replaced;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Checked before the line is stored: with limit 2 and three lines, two commits are kept
        // and the third only sets more.
        if (int(replaced.commits.size()) == limit) {
            replaced.more = true;
            break;
        }
        // The format's %x09 is this tab. The split is at the first one, so a tab inside the
        // subject survives.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        replaced.commits.push_back(tab < 0 ? Commit{line, QString()}
                                           : Commit{line.left(tab), line.mid(tab + 1)});
    }
    return replaced;
}

GitResult<Replaced> execute(const GitModule& gitModule, const Sha& remoteTip, const Sha& pushed, int limit) {
    // Commit ids only, never names: nothing here can be read as an option. One more than the limit tells
    // whether there are more.
    const GitResponse response =
        gitRequest(gitModule,
                   {QStringLiteral("log"), QStringLiteral("--no-color"), QStringLiteral("--format=%h%x09%s"),
                    QStringLiteral("--max-count=") + QString::number(limit + 1), remoteTip.hexString(),
                    QLatin1Char('^') + pushed.hexString(), QStringLiteral("--")})
            .execute(true);
    if (!response)
        return response.error().toResult<Replaced>();
    return parse(response->stdOut, limit);
}

} // namespace ReplacedCommitsGitCommand
