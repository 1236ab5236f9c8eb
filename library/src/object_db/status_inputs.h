#pragma once

// What status reads before it looks at the working tree: the object database, the index and the
// configuration. (The dirty check reads the same, but looks at the tracked files while the index is read.)

#include <vector>

#include "config/parser.h"
#include "error.h"
#include "object_db/index/index.h"
#include "object_db/object_db.h"
#include "utils.h"

namespace object_db::status {

struct StatusInputs {
    ObjectDb db;
    index::Index index;
    std::vector<config::ConfigSection> sections;
};

// The index is read while the object database is opened and the configuration read beside it; the first
// error is the one of the three read one after the other (object database, index, configuration).
Result<StatusInputs> read_status_inputs(const RepoPath& repo_paths);

} // namespace object_db::status
