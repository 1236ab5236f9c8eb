/*
 * Runs "git lfs locks" and turns its output, line by line, into a map through parseLfsLock(). The
 * map is ordered by path, whatever order git-lfs printed.
 */
#include "Git/Commands/GitLfs/GetLfsLocksGitCommand.h"

#include <QStringList>

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

GitResult<std::map<QString, QString>> GetLfsLocksGitCommand::execute(const GitModule& gitModule,
                                                                     JobMonitor* monitor) {
    // The locks are the LFS server's, at the default remote.
    const GitRequest request = gitRequest(gitModule, {QStringLiteral("lfs"), QStringLiteral("locks")},
                                          {.credentialsFor = QStringList()});
    const GitResponse response = request.execute(true, monitor);
    if (!response)
        return response.error().toResult<std::map<QString, QString>>();
    std::map<QString, QString> locks;
    for (const QString& line : response->stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (std::optional<LfsLock> lock = parseLfsLock(line))
            locks[lock->path] = lock->owner;
    }
    return locks;
}

std::optional<GetLfsLocksGitCommand::LfsLock> GetLfsLocksGitCommand::parseLfsLock(const QString& line) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    // The count must match exactly: a path that itself contains a tab gives four fields, and the
    // line is rejected instead of being read with shifted columns.
    if (fields.size() != 3) {
        TARN_LOG_ERROR("Cannot parse lfs lock in '{}'", line);
        return std::nullopt;
    }
    // A line "a.txt  ", tab, "ann", tab, "ID:7" gives the path "a.txt" and the owner "ann"; the id
    // is dropped.
    return LfsLock{fields[0].trimmed(), fields[1]};
}
