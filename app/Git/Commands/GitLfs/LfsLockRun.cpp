/*
 * Cuts a path list into batches and runs "git lfs" with the given verb on them one after another,
 * gathering failures in an Outcome instead of stopping at the first. After a failure run() sets no
 * closing state on the monitor; that is left to its caller.
 */
#include "Git/Commands/GitLfs/LfsLockRun.h"

#include "Git/GitRequestFactory.h"

namespace LfsLockRun {

std::vector<QStringList> batches(const QStringList& paths) {
    std::vector<QStringList> result;
    // mid() stops at the end of the list: 9000 paths give groups of 4000, 4000 and 1000, and an
    // empty list gives no group.
    for (qsizetype start = 0; start < paths.size(); start += maximumPathsPerRun)
        result.push_back(paths.mid(start, maximumPathsPerRun));
    return result;
}

namespace {

QString quoted(const QString& path) {
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

} // namespace

// singlePath speaks of the whole list, not of this batch: of 4001 paths the second batch holds
// just one and is still announced by its count. When it is true, batch must not be empty.
QString batchMessage(const QString& verb, const QStringList& batch, bool singlePath) {
    return verb + QStringLiteral("ing ") +
           (singlePath ? quoted(batch.first()) : QString::number(batch.size()) + QStringLiteral(" files"));
}

QString closingMessage(const QString& verb, const QStringList& paths) {
    return verb + QStringLiteral("ed ") +
           (paths.size() == 1 ? quoted(paths.first()) : QString::number(paths.size()));
}

Outcome run(const GitModule& gitModule, const QString& verb, const QStringList& options,
            const QStringList& paths, JobMonitor& monitor,
            const std::function<void(const Batch&)>& onFailedBatch) {
    Outcome outcome;
    const bool single = paths.size() == 1;
    for (const QStringList& batch : batches(paths)) {
        QStringList arguments{QStringLiteral("lfs"), verb};
        // "--" ends the options, so a path such as "-a.txt" is taken as a file name.
        arguments << options << QStringLiteral("--") << batch;
        monitor.update(0, batchMessage(verb, batch, single), JobMonitorState::inProgress);
        // A lock is taken or given back at the LFS server of the default remote.
        const GitResponse response =
            gitRequest(gitModule, arguments, {.credentialsFor = QStringList()}).execute(false, &monitor);
        if (response)
            continue;
        outcome.failed = true;
        // Failures of another kind than a non-zero exit add no text and do not reach
        // onFailedBatch; the first is kept in runError.
        if (!response.error().is(GitResponseError::Kind::unknownError)) {
            if (!outcome.runError)
                outcome.runError = response.error().toResultError();
            continue;
        }
        const Batch failed{response.error().stdOut(), response.error().stdErr()};
        outcome.stdOut += failed.stdOut;
        outcome.stdErr += failed.stdErr;
        if (onFailedBatch)
            onFailedBatch(failed);
    }
    // An empty list runs no batch and also ends here, with a total of 0.
    if (!outcome.failed) {
        monitor.setSucceeded(closingMessage(verb, paths));
    }
    return outcome;
}

} // namespace LfsLockRun
