#include "object_db/status_inputs.h"

#include <optional>

#include <fmt/format.h>
#include <tbb/task_group.h>

#include "config/config.h"

namespace object_db::status {

Result<StatusInputs> read_status_inputs(const RepoPath& repo_paths) {
    std::optional<Result<ObjectDb>> db;
    std::optional<Result<std::vector<config::ConfigSection>>> sections;
    tbb::task_group group;
    group.run([&] {
        db = open_object_db(repo_paths);
        sections = config::load_git_config(repo_paths.git_dir, repo_paths.worktree_git_dir);
    });
    // The longest of the three on a large tree; read here, so that it starts at once whether or not a
    // worker is free for the other two.
    Result<index::Index> index = index::open_index(repo_paths);
    group.wait();
    BT_ASSIGN_OR_RETURN(ObjectDb opened_db, add_context(std::move(*db), [&] {
                            return fmt::format("open object db at '{}'", repo_paths.git_dir);
                        }));
    BT_ASSIGN_OR_RETURN(index::Index opened_index, add_context(std::move(index), "open index"));
    BT_ASSIGN_OR_RETURN(std::vector<config::ConfigSection> read_sections,
                        add_context(std::move(*sections), "open config"));
    return StatusInputs{std::move(opened_db), std::move(opened_index), std::move(read_sections)};
}

} // namespace object_db::status
