#pragma once

// Staged changes: a tree (HEAD's, or HEAD's parent's for an amend) against the index, as FileChange
// records in walk order. The index's cache tree lets whole unchanged directories be skipped by counting
// their entries.

#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "object_db/index/index.h"
#include "object_db/object_db.h"
#include "object_db/tree.h"
#include "oid.h"
#include "utils.h"

namespace object_db::diff_index {

// The mode an index entry is compared and reported with: gitlinks, symbolic links, executables and sparse
// directories keep theirs, everything else is a plain file.
uint32_t normalize_index_mode(uint32_t mode);

// tree_ish is a commit or a tree; nothing for an unborn HEAD (every entry is then added). With early_exit
// the walk stops after the first record, so only emptiness of the result means anything.
Result<std::vector<FileChange>> diff_tree_to_index(const RepoPath& repo, const ObjectDb& db,
                                                   Inflater& inflater, const index::Index& index,
                                                   const std::optional<ObjectId>& tree_ish, bool early_exit,
                                                   const utils::CancelFlag& cancel);

} // namespace object_db::diff_index
