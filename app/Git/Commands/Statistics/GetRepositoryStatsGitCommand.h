#pragma once

// Reads a repository's history with one "git log" run, optionally bounded by dates, and condenses it into
// RepositoryStats. Blocks the calling thread while git runs; never called on the main thread.

#include <optional>

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Statistics/RepositoryStats.h"

namespace GetRepositoryStatsGitCommand {

QStringList arguments(const std::optional<QDateTime>& since, const std::optional<QDateTime>& until);
// Seconds since 1970 in the shortest decimal form that reads back to the same number, always with a
// fractional part (1714694400.0, 12.25).
QString secondsText(const QDateTime& date);
GitResult<RepositoryStats> execute(const GitModule& gitModule, const std::optional<QDateTime>& since,
                                   const std::optional<QDateTime>& until,
                                   const QTimeZone& timeZone = QTimeZone::systemTimeZone());

} // namespace GetRepositoryStatsGitCommand
