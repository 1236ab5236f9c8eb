#include "object_db/diff_worktree/dirty.h"

#include <mutex>
#include <optional>
#include <vector>

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

#include "object_db/diff_index.h"
#include "object_db/diff_worktree/submodule.h"
#include "object_db/diff_worktree/worktree_status.h"
#include "object_db/refs_db/refs_db.h"
#include "object_db/status.h"
#include "object_db/status_inputs.h"

namespace object_db::diff_worktree {

namespace {

constexpr size_t kEntryGrain = 256;

bool has_conflict(const index::Index& index) {
    std::string_view previous;
    bool have_previous = false;
    for (const index::IndexEntry& entry : index.entries) {
        const std::string_view path = index::entry_path(index, entry);
        if (entry.stage != 0 && !(have_previous && path == previous))
            return true;
        previous = path;
        have_previous = true;
    }
    return false;
}

Result<bool> worktree_dirty(const RepoPath& repo, const ObjectDb& db, const index::Index& index,
                            const status::StatusOptions& options, const utils::CancelFlag& cancel,
                            const std::atomic<bool>& answered) {
    const Repository repository{repo, db};
    const std::unique_ptr<CompareSetup> setup = make_compare_setup(repository, index, options);
    std::atomic<bool> unsupported{false};
    DirtySearchJob job;
    job.cancel = cancel;
    job.index = &index;
    job.work_dir_prefix = dir_with_slash(repo.work_dir);
    job.context = &setup->context;
    job.unsupported = &unsupported;
    job.answered = &answered;
    BT_ASSIGN_OR_RETURN(const bool dirty, find_dirty_entry(index, job));
    if (dirty || answered.load())
        return dirty;

    std::vector<const index::IndexEntry*> submodules;
    for (const index::IndexEntry& entry : index.entries)
        if (entry.mode == tree::kModeGitlink && entry.stage == 0 && !entry.skip_worktree &&
            !entry.assume_valid)
            submodules.push_back(&entry);
    if (!submodules.empty()) {
        SubmoduleSearchJob search;
        search.cancel = cancel;
        search.index = &index;
        search.options = &options;
        search.default_ignore = status::SubmoduleIgnoreMode::Untracked;
        search.work_dir_prefix = job.work_dir_prefix;
        BT_ASSIGN_OR_RETURN(const bool submodule_dirty, find_dirty_submodule(submodules, search));
        if (submodule_dirty)
            return true;
    }
    if (unsupported.load())
        return std::unexpected(Error::unsupported());
    return false;
}

} // namespace

Result<bool> find_dirty_entry(const index::Index& index, const DirtySearchJob& job) {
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
    tbb::parallel_for(tbb::blocked_range<size_t>(0, index.entries.size(), kEntryGrain),
                      [&](const tbb::blocked_range<size_t>& range) {
                          PathBuffer buffer = new_path_buffer(job.work_dir_prefix);
                          for (size_t i = range.begin(); i != range.end(); ++i) {
                              if (stop.load(std::memory_order_relaxed) ||
                                  (job.answered && job.answered->load(std::memory_order_relaxed)))
                                  return;
                              if (auto canceled = job.cancel.check(); !canceled) {
                                  fail(std::move(canceled).error());
                                  return;
                              }
                              const index::IndexEntry& entry = index.entries[i];
                              if (entry.stage != 0 || entry.skip_worktree || entry.assume_valid ||
                                  entry.mode == tree::kModeGitlink)
                                  continue;
                              const std::string_view path = index::entry_path(index, entry);
                              const std::string& full_path = buffer.set(path);
                              auto stat = stat_worktree_path(nullptr, false, 0, buffer);
                              if (!stat) {
                                  fail(std::move(stat).error());
                                  return;
                              }
                              auto outcome =
                                  compare_entry_with_file(entry, path, full_path, *stat, *job.context);
                              if (!outcome) {
                                  fail(std::move(outcome).error());
                                  return;
                              }
                              if (std::holds_alternative<Unchanged>(outcome->value))
                                  continue;
                              if (std::holds_alternative<Unsupported>(outcome->value)) {
                                  job.unsupported->store(true, std::memory_order_relaxed);
                                  continue;
                              }
                              dirty.store(true, std::memory_order_relaxed);
                              stop.store(true, std::memory_order_relaxed);
                              return;
                          }
                      });
    if (first_error && !dirty.load())
        return std::unexpected(std::move(*first_error));
    return dirty.load();
}

Result<bool> is_repository_dirty(const RepoPath& repo, const utils::CancelFlag& cancel) {
    BT_ASSIGN_OR_RETURN(const status::StatusInputs inputs, status::read_status_inputs(repo));
    const ObjectDb& db = inputs.db;
    const index::Index& index = inputs.index;
    const status::StatusOptions options = status::read_status_options(repo, inputs.sections, index);

    if (has_conflict(index))
        return true;

    // The staged half and the working-tree half run side by side; staged changes stop the working-tree
    // search, whose answer then goes unused, so that the answer and the error reported are those of the
    // halves one after the other.
    std::atomic<bool> staged_dirty{false};
    std::optional<Result<bool>> staged;
    std::optional<Result<bool>> worktree;
    tbb::parallel_invoke(
        [&] {
            staged = [&]() -> Result<bool> {
                BT_ASSIGN_OR_RETURN(const std::optional<ObjectId> head, refs_db::resolve_head(repo));
                return has_staged_changes(Repository{repo, db}, index, head, cancel);
            }();
            if (*staged && **staged)
                staged_dirty.store(true);
        },
        [&] { worktree = worktree_dirty(repo, db, index, options, cancel, staged_dirty); });
    if (!*staged)
        return std::unexpected(std::move(*staged).error().context("staged changes").context("is dirty"));
    if (**staged)
        return true;
    if (!*worktree)
        return std::unexpected(std::move(*worktree).error().context("worktree changes").context("is dirty"));
    return **worktree;
}

} // namespace object_db::diff_worktree
