#include "Git/Commands/GitLfs/GetFilesMatchingPatternsGitCommand.h"

#include <QSet>

#include "Models/GitRequest.h"

GitResult<QStringList> GetFilesMatchingPatternsGitCommand::execute(const GitModule& gitModule,
                                                                   const QStringList& patterns) {
    if (patterns.isEmpty())
        return QStringList();
    QStringList arguments{QStringLiteral("ls-files"), QStringLiteral("-o"), QStringLiteral("-m"),
                          QStringLiteral("-c"), QStringLiteral("-i")};
    for (const QString& pattern : patterns)
        arguments.push_back(QStringLiteral("--exclude=") + pattern);
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    const GitResponse response = request.execute(true);
    if (!response)
        return response.error().toResult<QStringList>();
    QSet<QString> distinct;
    for (const QString& line : response->stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        distinct.insert(line);
    return QStringList(distinct.begin(), distinct.end());
}
