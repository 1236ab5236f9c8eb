#pragma once

// Status of a repository as its callers ask for it: the object database, the index and the configuration
// read for the one call, and status computed from them. (The dirty check reads the same, but looks at the
// tracked files while the index is read.)

#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "object_db/status.h"
#include "utils.h"

namespace object_db::status {

// The object database is opened and the configuration read on the pool while this thread reads the index;
// the first error is the one of the three read one after the other (object database, index,
// configuration), as it comes. As soon as the configuration is read the walk of the working tree begins,
// so that it lists the top directory while the index is still being read. paths, when given, limit the
// result as compute_status's path filter; an error of status itself comes under "status", or "status for
// paths" with paths.
Result<StatusResult> repository_status(const RepoPath& repo_paths, const std::vector<std::string>* paths,
                                       UntrackedMode mode, const utils::CancelFlag& cancel);

} // namespace object_db::status
