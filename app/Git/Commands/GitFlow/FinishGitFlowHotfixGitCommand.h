#pragma once

// The finishing of a git-flow hotfix: "git flow hotfix finish -f <tag message file> [-k] <name>", with the
// tag message in a file of its own (GitFlowTagMessageFile), removed when the run has ended. Declared with
// the other git-flow branch runs, whose helpers it shares.

#include "Git/Commands/GitFlow/GitFlowBranchGitCommands.h"
