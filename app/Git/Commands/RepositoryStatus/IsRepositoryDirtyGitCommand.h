#pragma once

// The quick answer to "does the repository have local changes to tracked content": the library's check,
// with git as fallback. Untracked files never count.

#include "Models/GitModule.h"

namespace IsRepositoryDirtyGitCommand {

// The library's answer; on its failure (logged as a warning) or without a library record, git's. Never
// fails: a failed git run counts as clean.
bool executeBt(const GitModule& gitModule);

// "git status --porcelain --untracked-files=no -z" prints anything.
bool execute(const GitModule& gitModule);

} // namespace IsRepositoryDirtyGitCommand
