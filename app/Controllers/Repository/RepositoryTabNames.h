#pragma once

// The names of a repository tab, read from its repository, the user's repository list and the
// repositories the application shows: the tab's name and, for a submodule or a linked worktree, its
// parent's name (RepositoryNames holds the rules for telling same-named repositories apart).

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Controllers/Repository/RepositoryNames.h"
#include "Extensions/Bt/ConfigFiles.h"

class GitModule;

namespace RepositoryTabNames {

struct Names {
    QString repositoryName;
    std::optional<QString> parentRepositoryName;
};

// The name of the repository that module belongs to: for a submodule the parent's alias in
// repositoryList or its folder name, for a linked worktree the main repository's; none otherwise.
std::optional<QString> parentRepositoryNameOf(const GitModule& module,
                                              const std::vector<RepositoryListEntry>& repositoryList);
// The folder of another linked worktree of module's repository with the same folder name; none when
// there is no such worktree.
std::optional<QString> sameNamedWorktreePath(const GitModule& module);
// module's name and, for a submodule or a linked worktree, its parent's (the parent's alias in
// repositoryList or its folder name; for a worktree the main repository's). Two repositories of the list,
// or two worktrees of the repository, with the same folder name are told apart by the first differing
// folder of their paths.
Names names(const GitModule& module, const std::vector<RepositoryListEntry>& repositoryList);
// The user's repository list (listed, with the aliases given there), then the ordinary repositories among
// module and shown that it lacks, each once and without an alias.
std::vector<RepositoryListEntry> repositoryList(const GitModule& module,
                                                const std::vector<std::shared_ptr<const GitModule>>& shown,
                                                const std::vector<KnownRepository>& listed);

} // namespace RepositoryTabNames
