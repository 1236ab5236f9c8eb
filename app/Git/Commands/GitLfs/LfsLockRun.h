#pragma once

// What the Git LFS lock and unlock runs share: the paths cut into batches of at most 4000 (so that a large
// selection still makes bounded command lines), one git run per batch with the paths after "--", the
// progress and closing texts on the job's monitor, and the texts of the runs that failed. Every batch runs
// even when an earlier one failed. A batch that git ends with a non-zero status is a failure even when it
// prints nothing; so is a run that could not start. Blocks the calling job thread.

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace LfsLockRun {

inline constexpr qsizetype maximumPathsPerRun = 4000;

// The paths in their order, in consecutive groups of maximumPathsPerRun (only the last one shorter).
std::vector<QStringList> batches(const QStringList& paths);

// The monitor's text before a batch: "locking 'a'" when the whole list is the one path a, else
// "locking N files" with the batch's count ("unlocking …" for unlock).
QString batchMessage(const QString& verb, const QStringList& batch, bool singlePath);
// The closing text: "locked 'a'" for one path, else "locked N" with the total.
QString closingMessage(const QString& verb, const QStringList& paths);

struct Batch {
    QString stdOut;
    QString stdErr;
};

struct Outcome {
    // The joined texts of every failed batch.
    QString stdOut;
    QString stdErr;
    // Whether any batch failed.
    bool failed = false;
    // A failure that was not git's non-zero exit (git could not start, say): the first such one.
    std::optional<ResultError> runError;
};

// verb is "lock" or "unlock"; options come between it and "--". onFailedBatch sees each failed batch's
// own texts. The monitor shows "locking 'a'" or "locking N files" before each batch ("unlocking …" for
// unlock) and "locked 'a'" or "locked N" at the end when nothing failed.
Outcome run(const GitModule& gitModule, const QString& verb, const QStringList& options,
            const QStringList& paths, JobMonitor& monitor,
            const std::function<void(const Batch&)>& onFailedBatch = {});

} // namespace LfsLockRun
