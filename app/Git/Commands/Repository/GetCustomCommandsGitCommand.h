#pragma once

// A repository's own custom commands for the refresh: the shared ones in the working tree
// (".tarn/custom-commands.json") and the local ones in the common git directory
// ("tarn/custom-commands.json"), which all worktrees of the repository share.

#include <vector>

#include "Models/CustomCommand.h"
#include "Models/GitModule.h"

namespace GetCustomCommandsGitCommand {

// The shared file's commands (shared set), then the local file's. Never fails: a file that is missing or
// cannot be read gives no commands and leaves the other file's alone.
std::vector<CustomCommand> execute(const GitModule& gitModule);

} // namespace GetCustomCommandsGitCommand
