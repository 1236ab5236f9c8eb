#pragma once

// The repository's main working tree and linked worktrees, read from the common git directory and the
// library without running git.

#include <memory>
#include <optional>

#include <QString>

#include "Models/GitConfig.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RepositoryWorktrees.h"

namespace GetWorktreesGitCommand {

// notFound only when an existing "worktrees" folder cannot be listed; worktrees that cannot be read are
// left out. Without linked worktrees the answer is the shared empty value.
GitResult<std::shared_ptr<const RepositoryWorktrees>> execute(const GitModule& gitModule,
                                                              const GitConfig& gitConfig);

// What HEAD of a git directory names: a full reference name, or the 40-digit id when detached.
std::optional<QString> getHead(const QString& gitDirectory);
// The path that a linked worktree's private "gitdir" file names (its ".git" file in the worktree).
std::optional<QString> readWorktreeGitdirFile(const QString& worktreeGitDirectory);
// The main working tree's folder: core.worktree (relative values against the common git directory),
// else the parent of a ".git" common directory, else the directory itself.
QString primaryWorktreePath(const QString& commonGitDir, const GitConfig& config);

} // namespace GetWorktreesGitCommand
