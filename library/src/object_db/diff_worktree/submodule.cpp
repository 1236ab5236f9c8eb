/*
 * Judges one checked-out submodule by treating it as a repository of its own, and searches a list
 * of gitlink entries in parallel for a changed one. submodule_status compares the submodule's HEAD
 * with the recorded commit and, unless dirty content is to be ignored, has judge_content open the
 * submodule's database, index and config and run the staged and worktree checks inside it; those
 * checks lead back here for nested submodules. with_change turns the verdict into a change record.
 * In the search the workers share a stop flag, a dirty flag and the first error.
 */
#include "object_db/diff_worktree/submodule.h"

#include <algorithm>
#include <mutex>

#include <tbb/parallel_for.h>

#include "config/config.h"
#include "object_db/diff_worktree/worktree_status.h"
#include "object_db/refs_db/refs_db.h"

namespace object_db::diff_worktree {

namespace {

using status::SubmoduleIgnoreMode;

// Without a resolved HEAD the new id falls back to the recorded one, so equal ids in the record
// mean that no new commits are known and only the content differs. judge_content of an enclosing
// repository tests exactly that equality.
SubmoduleStatus with_change(const SubmoduleCheck& check, const std::optional<ObjectId>& head, bool untracked,
                            bool modified) {
    SubmoduleStatus status;
    status.change = FileChange::Modified{check.path, check.recorded, tree::kModeGitlink,
                                         head.value_or(check.recorded), tree::kModeGitlink};
    status.untracked_content = untracked;
    status.modified_content = modified;
    return status;
}

struct ContentFlags {
    bool untracked = false;
    bool modified = false;
};

// Steps 4 to 6: the submodule's own index, staged changes and working tree.
Result<ContentFlags> judge_content(const SubmoduleCheck& check, const std::optional<ObjectId>& head,
                                   const utils::CancelFlag& cancel) {
    ContentFlags flags;
    BT_ASSIGN_OR_RETURN(const ObjectDb db, add_context(open_object_db(check.repo), [&] {
                            return fmt::format("open submodule '{}'", check.repo.work_dir);
                        }));
    BT_ASSIGN_OR_RETURN(const index::Index index,
                        add_context(index::open_index(check.repo), "open submodule index"));
    BT_ASSIGN_OR_RETURN(const config::ConfigSections sections,
                        add_context(config::load_git_config(check.repo.git_dir, check.repo.worktree_git_dir),
                                    "open submodule config"));
    const status::StatusOptions options = status::read_status_options(check.repo, sections, index);
    const Repository repo{check.repo, db};

    // A non-zero stage marks an unresolved conflict, which settles the modified flag alone and
    // spares the comparison of HEAD with the index.
    flags.modified = std::any_of(index.entries.begin(), index.entries.end(),
                                 [](const index::IndexEntry& entry) { return entry.stage != 0; });
    if (!flags.modified) {
        BT_ASSIGN_OR_RETURN(flags.modified, add_context(has_staged_changes(repo, index, head, cancel),
                                                        "submodule staged changes"));
    }
    // In this mode untracked content is not asked for, so once modified is set the working tree
    // could not alter the flags and is not looked at.
    if (check.ignore == SubmoduleIgnoreMode::Untracked && flags.modified)
        return flags;

    WorktreeStatus worktree;
    if (check.ignore == SubmoduleIgnoreMode::Untracked) {
        BT_ASSIGN_OR_RETURN(worktree,
                            add_context(worktree_status_without_untracked(repo, index, options, cancel),
                                        "submodule worktree diff"));
    } else {
        BT_ASSIGN_OR_RETURN(worktree, add_context(worktree_status(repo, index, options, nullptr,
                                                                  status::UntrackedMode::untracked, cancel),
                                                  "submodule worktree status"));
    }
    if (!worktree.untracked.empty())
        flags.untracked = true;
    for (const FileChange& change : worktree.changes) {
        if (worktree.submodules.empty()) {
            flags.modified = true;
            break;
        }
        // The states are in index order, hence sorted by path, as the binary search needs. A
        // change without a state, such as an edited file or a nested submodule that only has new
        // commits, counts as modified.
        auto nested = std::lower_bound(
            worktree.submodules.begin(), worktree.submodules.end(), change.path(),
            [](const SubmoduleState& state, const std::string& path) { return state.path < path; });
        if (nested == worktree.submodules.end() || nested->path != change.path()) {
            flags.modified = true;
            continue;
        }
        const auto* modified = change.get_if<FileChange::Modified>();
        // Equal ids rule out new commits, so a nested submodule whose sole finding is untracked
        // files makes this one untracked, not modified. If it was recorded at A, stands at B and
        // also holds an untracked file, the ids differ and both flags are set.
        if (nested->untracked_content && !nested->modified_content && modified &&
            modified->old_id == modified->new_id) {
            flags.untracked = true;
        } else {
            flags.modified = true;
            flags.untracked = flags.untracked || nested->untracked_content;
        }
    }
    // An entry that could not be compared is an error only while it could still change the answer.
    // With both flags set, or with modified set where untracked content is not asked for, the
    // verdict is final and stands.
    if (worktree.unsupported &&
        !(flags.modified && (check.ignore == SubmoduleIgnoreMode::Untracked || flags.untracked)))
        return std::unexpected(Error::unsupported());
    return flags;
}

} // namespace

bool chain_has_unsupported(const Error& error) {
    return error.is_unsupported();
}

Result<SubmoduleStatus> submodule_status(const SubmoduleCheck& check, const utils::CancelFlag& cancel) {
    BT_TRY(cancel.check());
    // A HEAD that cannot be resolved (unborn, broken) counts as no new commits.
    std::optional<ObjectId> head;
    if (auto resolved = refs_db::resolve_head(check.repo); resolved)
        head = *resolved;
    const bool new_commits = head && *head != check.recorded;

    ContentFlags flags;
    if (check.ignore != SubmoduleIgnoreMode::Dirty) {
        auto judged = judge_content(check, head, cancel);
        if (!judged) {
            // A moved HEAD already proves the change, so content that cannot be compared does not
            // spoil the answer; the content flags are then reported as false. Any other error is
            // passed on.
            if (new_commits && chain_has_unsupported(judged.error()))
                return with_change(check, head, false, false);
            return std::unexpected(std::move(judged).error());
        }
        flags = *judged;
    }
    if (new_commits || flags.untracked || flags.modified)
        return with_change(check, head, flags.untracked, flags.modified);
    return SubmoduleStatus{};
}

Result<bool> find_dirty_submodule(const std::vector<const index::IndexEntry*>& entries,
                                  const SubmoduleSearchJob& job) {
    // A finding and a failure both set stop, so dirty is kept apart to tell the two after the
    // loop.
    std::atomic<bool> stop{false};
    std::atomic<bool> dirty{false};
    std::mutex error_mutex;
    std::optional<Error> first_error;
    auto fail = [&](Error error) {
        std::lock_guard lock(error_mutex);
        if (!first_error)
            first_error = std::move(error);
        stop.store(true, std::memory_order_relaxed);
    };
    // With a grain of one each submodule can go to a worker by itself, since a single one may cost
    // the scan of a whole repository.
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, entries.size(), 1), [&](const tbb::blocked_range<size_t>& range) {
            PathBuffer buffer = new_path_buffer(job.work_dir_prefix);
            for (size_t i = range.begin(); i != range.end(); ++i) {
                if (stop.load(std::memory_order_relaxed))
                    return;
                if (auto canceled = job.cancel.check(); !canceled) {
                    fail(std::move(canceled).error());
                    return;
                }
                const index::IndexEntry& entry = *entries[i];
                const std::string_view path = index::entry_path(*job.index, entry);
                const std::string& full_path = buffer.set(path);
                auto stat = stat_worktree_path(nullptr, false, 0, buffer);
                if (!stat) {
                    fail(std::move(stat).error());
                    return;
                }
                const SubmoduleIgnoreMode ignore = submodule_ignore_for(
                    *job.options, path, job.options->ignore_submodules.value_or(job.default_ignore));
                auto outcome = compare_gitlink(entry, path, full_path, *stat, ignore);
                if (!outcome) {
                    fail(std::move(outcome).error());
                    return;
                }
                bool found = !std::holds_alternative<Unchanged>(outcome->value);
                // A SubmoduleCheck is only an open question, so found is set anew from the full
                // status; the other outcomes were decided by the comparison itself.
                if (auto* check = std::get_if<SubmoduleCheck>(&outcome->value)) {
                    auto answer = submodule_status(*check, job.cancel);
                    if (!answer) {
                        fail(std::move(answer).error());
                        return;
                    }
                    found = answer->change.has_value();
                }
                if (found) {
                    dirty.store(true, std::memory_order_relaxed);
                    stop.store(true, std::memory_order_relaxed);
                    return;
                }
            }
        });
    // All workers have finished here, so first_error is read without its lock. One changed
    // submodule answers the question whatever failed elsewhere, so an error counts only when none
    // was found.
    if (first_error && !dirty.load())
        return std::unexpected(std::move(*first_error));
    return dirty.load();
}

} // namespace object_db::diff_worktree
