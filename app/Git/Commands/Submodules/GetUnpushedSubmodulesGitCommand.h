#pragma once

// Before a push: the submodules whose commit, as the commit to be pushed records it, lies on no
// remote-tracking branch of the submodule, so that the push sheet can warn that others could not check it
// out.

#include <QString>
#include <QStringList>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

namespace GetUnpushedSubmodulesGitCommand {

// The given paths (relative to the parent's working tree) whose recorded commit no remote branch of the
// submodule contains, in the given order. Never fails: a submodule that cannot be examined (not recorded,
// not initialised, commit unknown there) is logged and left out.
GitResult<QStringList> execute(const GitModule& parentGitModule, const Sha& sha,
                               const QStringList& submodulePaths);

// The commit that the parent commit sha records at path; notFound when it records none there.
GitResult<Sha> submoduleCommit(const GitModule& gitModule, const Sha& sha, const QString& path);

// The remote-tracking branches of the repository that contain commit, such as "origin/main".
GitResult<QStringList> remoteBranches(const GitModule& gitModule, const Sha& containing);

} // namespace GetUnpushedSubmodulesGitCommand
