#include "Git/Commands/Repository/LfsFilePathsGitCommand.h"

#include <algorithm>

#include "Extensions/Foundation/TextOrdering.h"
#include "Git/GitRequestFactory.h"

GitResult<QStringList> lfsFilePaths(const GitModule& gitModule, JobMonitor* monitor) {
    const GitResponse response =
        gitRequest(gitModule, {QStringLiteral("lfs"), QStringLiteral("ls-files")}).execute(true, monitor);
    if (!response)
        return response.error().toResult<QStringList>();
    return parseLfsFilePaths(response->stdOut);
}

QStringList parseLfsFilePaths(const QString& output) {
    QStringList paths;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype first = line.indexOf(QLatin1Char(' '));
        if (first < 0)
            continue;
        const qsizetype second = line.indexOf(QLatin1Char(' '), first + 1);
        if (second < 0)
            continue;
        paths.push_back(line.mid(second + 1));
    }
    std::stable_sort(paths.begin(), paths.end(), [](const QString& left, const QString& right) {
        return localizedNumericCompare(left, right, Qt::CaseInsensitive) < 0;
    });
    return paths;
}
