/*
 * Collects the ids from the rebase's output with a pattern, then reads all subjects in one git run
 * and pairs them with the ids by position.
 */
#include "Git/Commands/Rebase/LeftOutCommitsGitCommand.h"

#include <QRegularExpression>

#include "Git/GitRequestFactory.h"

QStringList LeftOutCommitsGitCommand::skippedIds(const QString& rebaseOutput) {
    // With the multiline option "^" and "$" match at every line, so the warnings are found
    // anywhere in the output.
    static const QRegularExpression skipped(
        QStringLiteral("^warning: skipped previously applied commit ([0-9a-f]{4,64})\\s*$"),
        QRegularExpression::MultilineOption);
    QStringList ids;
    for (QRegularExpressionMatchIterator it = skipped.globalMatch(rebaseOutput); it.hasNext();) {
        const QString id = it.next().captured(1);
        if (!ids.contains(id))
            ids.push_back(id);
    }
    return ids;
}

std::vector<LeftOutCommitsGitCommand::Commit> LeftOutCommitsGitCommand::execute(const GitModule& gitModule,
                                                                                const QString& rebaseOutput) {
    std::vector<Commit> commits;
    const QStringList ids = skippedIds(rebaseOutput);
    // Filled before git runs, so that a failed run still returns the ids.
    for (const QString& id : ids)
        commits.push_back({id, QString()});
    // Without an id "git show" would show HEAD.
    if (ids.isEmpty())
        return commits;
    QStringList arguments{QStringLiteral("show"), QStringLiteral("-s"), QStringLiteral("--format=%s")};
    arguments << ids;
    const GitResponse response = gitRequest(gitModule, arguments).execute(false);
    if (!response)
        return commits;
    // One line per commit: "a\nb\n" for two commits splits into three pieces, and the loop's bound
    // leaves out the empty last one.
    const QStringList subjects = response->stdOut.split(QLatin1Char('\n'));
    for (size_t i = 0; i < commits.size() && static_cast<qsizetype>(i) < subjects.size(); ++i)
        commits[i].subject = subjects[static_cast<qsizetype>(i)];
    return commits;
}
