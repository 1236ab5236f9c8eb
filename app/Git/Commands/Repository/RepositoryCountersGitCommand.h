#pragma once

// Two counts for a repository's details: the commits of all its history and the tracked files with
// changes. Each runs git once, with the repository's file-system monitor off (the repository is merely
// selected in the browser, not opened); synchronous, from any thread.

#include <cstdint>
#include <optional>

#include <QStringList>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace RepositoryCountersGitCommand {

// arguments after "-c core.fsmonitor=false".
QStringList withoutFsMonitor(const QStringList& arguments);

// "rev-list --all --count"; parseError "Cannot parse '" + output + "'" unless the output is one integer.
GitResult<int64_t> commitCount(const GitModule& gitModule);
// The entries of "status --porcelain -uno -z" (a rename counts twice: its old path is an entry of its
// own); none when git failed.
std::optional<int> changedTrackedFileCount(const GitModule& gitModule);

// The integer of the whole trimmed text: optional sign, digits, within 64 bits.
std::optional<int64_t> parseCount(const QString& text);

} // namespace RepositoryCountersGitCommand
