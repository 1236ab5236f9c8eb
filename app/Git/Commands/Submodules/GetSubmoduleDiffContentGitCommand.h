#pragma once

// A submodule change shown as a small repository of its own: both commits with their headers, the
// commits between them, the submodule's references with HEAD at the new commit, how far the two commits
// are apart, the submodule's issue-link rules, and, for a dirty submodule, the paths changed inside it.
// Reads the library; git only for the dirty submodule's status.

#include <memory>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QStringList>

#include "Extensions/Bt/CommitStore.h"
#include "Models/ChangedFile.h"
#include "Models/DiffContent.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Revision.h"
#include "Models/RevisionStorage.h"
#include "Models/Sha.h"

namespace GetSubmoduleDiffContentGitCommand {

// srcSha and dstSha all zeros stand for no old (new) commit. notFound when the submodule lacks one of them.
GitResult<std::shared_ptr<const SubmoduleDiffContent>>
execute(const std::shared_ptr<const GitModule>& gitModule, const Sha& srcSha, const Sha& dstSha, bool isDirty,
        const std::shared_ptr<const ChangedFile>& changedFile);

using RevisionPair = std::pair<std::shared_ptr<const Revision>, std::shared_ptr<const Revision>>;

// The headers of the given commits; a commit the repository does not have gives notFound.
GitResult<RevisionPair> loadRevisions(const GitModule& gitModule, const std::optional<Sha>& src,
                                      const std::optional<Sha>& dst, const CommitStore& commitStore);

// The paths of "git status --porcelain -z" entries as the working-tree status reader parses them (a
// rename's original path is not a changed path), each once.
QStringList changedPaths(const QByteArray& porcelain);

} // namespace GetSubmoduleDiffContentGitCommand
