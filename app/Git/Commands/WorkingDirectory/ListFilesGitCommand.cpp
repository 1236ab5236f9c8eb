#include "Git/Commands/WorkingDirectory/ListFilesGitCommand.h"

#include <QSet>

#include "Git/GitRequestFactory.h"

GitResult<QStringList> ListFilesGitCommand::execute(const GitModule& gitModule, const QStringList& patterns,
                                                    bool includeUntracked) {
    // NUL-terminated records: names with line feeds, quotes or any bytes come back as they are.
    QStringList arguments{QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--modified"),
                          QStringLiteral("--cached"), QStringLiteral("--ignored")};
    if (includeUntracked)
        arguments.push_back(QStringLiteral("--others"));
    for (const QString& pattern : patterns)
        arguments.push_back(QStringLiteral("--exclude=") + pattern);
    const GitRequest request = gitRequest(gitModule, arguments, {.fileNamesOutput = true});
    const GitResponse response = request.execute(true);
    if (!response)
        return response.error().toResult<QStringList>();
    // git lists a file that is both cached and modified twice.
    QSet<QString> distinct;
    for (const QString& path : response->stdOut.split(QLatin1Char('\0'), Qt::SkipEmptyParts))
        distinct.insert(path);
    return QStringList(distinct.begin(), distinct.end());
}
