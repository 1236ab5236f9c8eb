#pragma once

// The paths that Git LFS tracks in a repository ("lfs ls-files"), for the Git LFS files window, in
// natural order (locale-aware, case-insensitive, digit runs as numbers). Synchronous, any thread.

#include <QString>
#include <QStringList>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

class JobMonitor;

GitResult<QStringList> lfsFilePaths(const GitModule& gitModule, JobMonitor* monitor = nullptr);

// The paths of "lfs ls-files" output: what follows the second space of each line; a line with fewer
// spaces is left out. Sorted.
QStringList parseLfsFilePaths(const QString& output);
