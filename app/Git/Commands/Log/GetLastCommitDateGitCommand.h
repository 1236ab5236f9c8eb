#pragma once

// The author date of the commit HEAD points to, for the repository browser's details.

#include <optional>

#include <QDateTime>

#include "Models/GitModule.h"

namespace GetLastCommitDateGitCommand {

// None for a repository without commits and for any failure; never logs a failure of its own.
std::optional<QDateTime> execute(const GitModule& gitModule);

// Seconds since 1970 from git's "%at" output: trimmed, an optional sign and digits within 64 bits.
std::optional<QDateTime> parse(const QString& output);

} // namespace GetLastCommitDateGitCommand
