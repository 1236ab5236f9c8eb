#pragma once

// The commits that saving a commit or a range as patches will write: id and subject of each, newest
// first, from git log.

#include <memory>
#include <optional>
#include <vector>

#include "Extensions/Bt/CommitStore.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Revision.h"
#include "Models/Sha.h"

namespace GetRevisionsForPatchGitCommand {

// Without fromSha just sha; with it every commit from fromSha itself up to sha. The headers carry only
// the subject (a placeholder author, the reading time as date).
GitResult<std::vector<std::shared_ptr<const Revision>>> execute(const GitModule& gitModule, const Sha& sha,
                                                                const std::optional<Sha>& fromSha,
                                                                const CommitStore& commitStore);

// The revisions of "%H" + "F|!-" + "%s" lines; a line with no separator or a second one is skipped.
GitResult<std::vector<std::shared_ptr<const Revision>>> parse(const QString& output,
                                                              const CommitStore& commitStore);

} // namespace GetRevisionsForPatchGitCommand
