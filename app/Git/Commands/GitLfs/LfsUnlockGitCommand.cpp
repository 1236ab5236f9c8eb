/*
 * Unlocks files in batches and gathers, from each batch's standard error, the paths that somebody
 * else holds. The combined outcome then picks one failure: locked files first, then a run error
 * without any text, then git's own words.
 */
#include "Git/Commands/GitLfs/LfsUnlockGitCommand.h"

#include <QRegularExpression>

#include "Git/Commands/GitLfs/LfsLockRun.h"

QStringList LfsUnlockGitCommand::lockedPaths(const QString& stdErr) {
    // The dot stops at line ends, so each match is one line's path.
    static const QRegularExpression lockedBy(QStringLiteral("(.+)\\sis locked by\\s.+\\s?"));
    QStringList paths;
    for (auto matches = lockedBy.globalMatch(stdErr); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        // "a b.bin is locked by Ann" gives "a b.bin"; lines without that wording add nothing.
        if (match.hasCaptured(1))
            paths << match.captured(1);
    }
    return paths;
}

GitResult<> LfsUnlockGitCommand::execute(const std::shared_ptr<const GitModule>& gitModule,
                                         const QStringList& paths, JobMonitor& monitor, bool force) {
    if (paths.isEmpty())
        return {};
    QStringList locked;
    const QStringList options = force ? QStringList{QStringLiteral("--force")} : QStringList{};
    // The callback appends for each batch, so the list covers the batches reported, not just the
    // last one.
    const LfsLockRun::Outcome outcome =
        LfsLockRun::run(*gitModule, QStringLiteral("unlock"), options, paths, monitor,
                        [&](const LfsLockRun::Batch& batch) { locked << lockedPaths(batch.stdErr); });
    if (!outcome.failed)
        return {};
    monitor.setFailed(QStringLiteral("LFS unlock failed"));
    if (!locked.isEmpty())
        return gitFailure(ResultError::lfsFileIsLocked(outcome.stdOut, outcome.stdErr, gitModule, locked));
    // The run's own error is used only when both texts are empty, since otherwise they say more.
    if (outcome.runError && outcome.stdOut.isEmpty() && outcome.stdErr.isEmpty())
        return gitFailure(*outcome.runError);
    return gitFailure(ResultError::gitUnknownError(outcome.stdOut, outcome.stdErr));
}
