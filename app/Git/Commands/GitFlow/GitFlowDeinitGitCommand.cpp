/*
 * Lists the git-flow keys in the repository's local configuration, reduces them to the set of
 * sections they belong to, and runs one "git config --remove-section" for each section found. The
 * listing has to come first, because git reports an error for a section that does not exist.
 * sections() supplies the prefixes to match and the order of removal, but the pattern in execute()
 * spells out the same three names, so the two must change together.
 */
#include "Git/Commands/GitFlow/GitFlowDeinitGitCommand.h"

#include <QSet>

#include "Git/GitRequestFactory.h"

const QStringList& GitFlowDeinitGitCommand::sections() {
    static const QStringList names{QStringLiteral("gitflow.path"), QStringLiteral("gitflow.prefix"),
                                   QStringLiteral("gitflow.branch")};
    return names;
}

GitResult<> GitFlowDeinitGitCommand::execute(const GitModule& gitModule, JobMonitor* monitor) {
    // The keys of the three sections that the repository's own file holds. Git answers 1 when none
    // matches, which is no failure: there is nothing to remove.
    const GitResponse listed =
        gitRequest(gitModule,
                   {QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("--name-only"),
                    QStringLiteral("--get-regexp"), QStringLiteral("^gitflow\\.(path|prefix|branch)\\.")})
            .execute(true, monitor);
    // Status 1 with nothing on standard error passes this test; present then stays empty and the
    // removal loop does nothing.
    if (!listed && !(listed.error().is(GitResponseError::Kind::unknownError) &&
                     listed.error().status() == 1 && listed.error().stdErr().trimmed().isEmpty()))
        return listed.error().toResult();
    QSet<QString> present;
    if (listed) {
        // Several keys of one section collapse into one entry: "gitflow.prefix.feature" and
        // "gitflow.prefix.release" both insert "gitflow.prefix", which is then removed once.
        for (const QString& key : listed->stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            for (const QString& section : sections())
                if (key.startsWith(section + QLatin1Char('.'), Qt::CaseInsensitive))
                    present.insert(section);
    }
    GitResult<> result;
    for (const QString& section : sections()) {
        if (!present.contains(section))
            continue;
        const GitResponse removed =
            gitRequest(gitModule, {QStringLiteral("config"), QStringLiteral("--local"),
                                   QStringLiteral("--remove-section"), section})
                .execute(false, monitor);
        // Keeps the first failure only: result tests false from then on, while the loop goes on to
        // the remaining sections.
        if (!removed && result)
            result = removed.error().toResult();
    }
    return result;
}
