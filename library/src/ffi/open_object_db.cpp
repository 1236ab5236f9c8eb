/*
 * Adds the git directory to the errors of opening an object database or taking the kept one. Both
 * functions use the same wording, so a caller sees the same context whichever way the database was
 * obtained.
 */
#include "ffi/open_object_db.h"

#include <fmt/format.h>

namespace ffi {

Result<ObjectDb> open_object_db_at(const RepoPath& paths) {
    return add_context(object_db::open_object_db(paths),
                       [&] { return fmt::format("open object db at '{}'", paths.git_dir); });
}

Result<std::shared_ptr<const ObjectDb>> kept_object_db_at(const RepoPath& paths,
                                                          object_db::CommitStore& store) {
    return add_context(store.kept_object_db().get(paths),
                       [&] { return fmt::format("open object db at '{}'", paths.git_dir); });
}

std::string iter_commits_context(const RepoPath& paths) {
    return fmt::format("iter commits in '{}'", paths.git_dir);
}

} // namespace ffi
