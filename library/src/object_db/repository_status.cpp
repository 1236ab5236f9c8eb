#include "object_db/repository_status.h"

#include <future>
#include <optional>

#include <fmt/format.h>
#include <tbb/task_group.h>

#include "config/config.h"
#include "late_release.h"
#include "object_db/diff_worktree/worktree_status.h"
#include "object_db/index/index.h"
#include "object_db/object_db.h"
#include "object_db/pathspec.h"
#include "object_db/worktree_walk.h"

namespace object_db::status {

namespace {

// From this size of index file on, the index is held through a status as its paths (see read_and_compute).
constexpr size_t kPathsKeptFromIndexSize = size_t(2) << 20;

// Hands the index on to a walk that waits for it; nothing when it was not read, also when the reading
// thread leaves early.
class IndexHandOn {
public:
    IndexHandOn()
        : read_(promise_.get_future().share()) {}
    IndexHandOn(const IndexHandOn&) = delete;
    IndexHandOn& operator=(const IndexHandOn&) = delete;
    ~IndexHandOn() { hand_on(nullptr); }

    std::shared_future<const index::Index*> read() const { return read_; }
    void hand_on(const index::Index* index) {
        if (!handed_on_)
            promise_.set_value(index);
        handed_on_ = true;
    }

private:
    std::promise<const index::Index*> promise_;
    std::shared_future<const index::Index*> read_;
    bool handed_on_ = false;
};

// What a status call reads. Given back once the answer is known.
struct StatusReads {
    std::optional<Result<ObjectDb>> db;
    std::optional<Result<config::ConfigSections>> sections;
    std::optional<Result<index::Index>> index;
    StatusOptions options;
    std::optional<pathspec::Pathspec> pathspec;
    std::optional<Result<worktree_walk::WalkList>> walked;
    std::vector<SubmoduleIgnore> submodules;
};

Result<StatusResult> read_and_compute(const RepoPath& repo_paths, const std::vector<std::string>* paths,
                                      UntrackedMode mode, const utils::CancelFlag& cancel,
                                      StatusReads& read) {
    {
        // Made before the group, so that it outlives the task that lists it.
        worktree_walk::ListingAhead top(repo_paths.work_dir);
        tbb::task_group group;
        // Made after the group, so that on any way out the walk is handed the index (or nothing) before the
        // group waits for it.
        IndexHandOn index_hand_on;
        // The top folder is listed while the configuration the walk needs first is read; given out first,
        // so that the first worker to wake takes it.
        if (mode != UntrackedMode::none)
            group.run([&top] { top.read(); });
        // So are its largest subfolders, as the end of the index file names them, while the index is read:
        // else each is listed only after the top folder and the index, one listing after another on the
        // walk's way. A status of given paths may walk none of them. The end of the index is looked at
        // here, while the pool's workers wake for the top folder: the largest subfolder's listing is the
        // longest read the walk waits for, and a worker that took the look first would begin it only
        // after waking and looking. The index, read after it, is needed only once the top folder is
        // listed.
        if (mode != UntrackedMode::none && !paths)
            if (const std::optional<index::CacheTree> tree = index::peek_cache_tree(repo_paths)) {
                top.plan_subfolders(*tree);
                group.run([&top] { top.read_subfolders(); });
            }
        group.run([&, being_read = index_hand_on.read()] {
            read.sections = config::load_git_config(repo_paths.git_dir, repo_paths.worktree_git_dir);
            if (!*read.sections)
                return;
            read.options = read_status_options(repo_paths, **read.sections);
            // The submodules' settings, which need the index too, are read beside the walk.
            group.run([&, being_read] {
                if (const index::Index* index = being_read.get())
                    read.submodules = read_submodule_settings(repo_paths, **read.sections, *index);
            });
            if (paths)
                read.pathspec = pathspec::build_pathspec(*paths, read.options.ignore_stack.ignore_case);
            if (mode != UntrackedMode::none)
                read.walked = diff_worktree::walk_for_status(repo_paths, {nullptr, being_read}, read.options,
                                                             read.pathspec ? &*read.pathspec : nullptr, mode,
                                                             cancel, &top);
        });
        // Wanted only once the walk is done.
        group.run([&] { read.db = open_object_db(repo_paths); });
        // The longest of the inputs on a large tree; read here, so that it starts at once whether or not a
        // worker is free for the others.
        read.index = index::open_index(repo_paths);
        // A large index is held through the whole walk and comparison as its paths, not the whole file.
        // Moved before the walk may look at them; the file's pages are given back once the walk has the
        // index, so that it does not wait for the round of TLB shootdowns that costs. A small one stays
        // as it is: the copy and its faults (0.17 ms for git's 5,000 entries) would hold the walk back
        // for less memory than the file's few hundred kilobytes.
        const bool kept_as_paths = *read.index && (*read.index)->storage &&
                                   (*read.index)->storage->size() >= kPathsKeptFromIndexSize;
        if (kept_as_paths)
            index::move_paths_into_buffer(**read.index);
        index_hand_on.hand_on(*read.index ? &**read.index : nullptr);
        if (kept_as_paths)
            index::release_mapped_pages(**read.index);
        group.wait();
    }
    if (!*read.db)
        return std::unexpected(
            std::move(*read.db).error().context(fmt::format("open object db at '{}'", repo_paths.git_dir)));
    if (!*read.index)
        return std::unexpected(std::move(*read.index).error().context("open index"));
    if (!*read.sections)
        return std::unexpected(std::move(*read.sections).error().context("open config"));
    const index::Index& index = **read.index;
    read.options.submodules = std::move(read.submodules);
    return add_context(compute_status(diff_worktree::Repository{repo_paths, **read.db}, index, read.options,
                                      read.pathspec ? &*read.pathspec : nullptr, mode, cancel,
                                      read.walked ? &*read.walked : nullptr),
                       paths ? "status for paths" : "status");
}

} // namespace

Result<StatusResult> repository_status(const RepoPath& repo_paths, const std::vector<std::string>* paths,
                                       UntrackedMode mode, const utils::CancelFlag& cancel) {
    StatusReads read;
    Result<StatusResult> status = read_and_compute(repo_paths, paths, mode, cancel, read);
    // Giving back the index's and the packs' mappings would keep the answer waiting.
    late_release::release_later(std::move(read));
    return status;
}

} // namespace object_db::status
