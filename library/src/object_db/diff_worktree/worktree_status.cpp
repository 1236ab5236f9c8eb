/*
 * Compares the index with the working tree and sorts the files the index does not know into
 * untracked and ignored. worktree_status first obtains a walk of the tree, unless untracked files
 * are not wanted, and hands its records to diff_index_to_worktree, which compares the entries in
 * parallel, marks the records they matched and then judges the submodules in a second pass. The
 * records left unmarked are classified with ignore rules that are loaded on first need. Results
 * are put back into index order or sorted, so the answer does not depend on how the workers were
 * scheduled.
 */
#include "object_db/diff_worktree/worktree_status.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>

#include <tbb/parallel_for.h>

#include "gitignore/gitignore.h"
#include "late_release.h"
#include "object_db/diff_index.h"
#include "object_db/diff_worktree/submodule.h"
#include "object_db/worktree_walk.h"
#include "unique_fd.h"

namespace object_db::diff_worktree {

namespace {

// Below twice this many entries a pass runs on the calling thread; the per-entry work is often a few
// hundred nanoseconds, too little to hand out one by one.
constexpr size_t kEntryGrain = 256;

// The first error of a parallel pass; later ones are dropped and the other workers stop taking work.
class FirstError {
public:
    void set(Error error) {
        std::lock_guard lock(mutex_);
        if (!error_)
            error_ = std::move(error);
        // The flag is only a hint to stop early, so relaxed order is enough; the error itself is
        // guarded by the mutex.
        stop_.store(true, std::memory_order_relaxed);
    }
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }
    // Takes no lock, so it may be called only once the parallel pass has returned. When it yields
    // nothing, the same object can serve the next pass.
    std::optional<Error> take() { return std::move(error_); }

private:
    std::mutex mutex_;
    std::optional<Error> error_;
    std::atomic<bool> stop_{false};
};

// What one worker found in one range of entries. Ranges finish in any order, and begin is what
// lets the pieces be sorted back into index order.
struct Piece {
    size_t begin = 0;
    // (position in the list of compared entries, outcome) for everything but Unchanged.
    std::vector<std::pair<size_t, EntryOutcome>> outcomes;
};

// The file of the index at a path, as git reads an attributes file from the index: the stage-0 entry, or in a
// conflict "ours". The index and the database outlive the comparison that asks.
attributes::IndexCopy index_copy(const ObjectDb& db, const index::Index& index) {
    // The lambda holds references, not copies. It makes a new Inflater on each call, so concurrent
    // calls do not share one.
    return [&db, &index](const std::string& path) -> std::optional<std::string> {
        for (size_t at = index::find_path_position(index.entries, index, path);
             at < index.entries.size() && index::entry_path(index, index.entries[at]) == path; ++at) {
            const index::IndexEntry& entry = index.entries[at];
            // With stages 1, 2 and 3 at a path, stage 1 is skipped and stage 2 is read. With only
            // 1 and 3 left, as when "ours" deleted the file, the loop runs out and the path counts
            // as absent.
            if (entry.stage != 0 && entry.stage != 2)
                continue;
            Inflater inflater;
            Result<std::string> blob = read_blob(db, entry.oid, inflater);
            // A blob that cannot be read is treated like a file the index does not have; the error
            // is not passed on.
            if (!blob)
                return std::nullopt;
            return std::move(*blob);
        }
        return std::nullopt;
    };
}

bool selected(const pathspec::Pathspec* filter, std::string_view path) {
    return !filter || pathspec::matches(*filter, path);
}

} // namespace

// The context points at the attribute cache in the same object, which is why the setup lives on
// the heap and the pointer is set only after construction: moving the object would leave it
// dangling. The setup also refers to the database, the index and the filter drivers in the
// options, so all of these must outlive it.
std::unique_ptr<CompareSetup> make_compare_setup(const Repository& repo, const index::Index& index,
                                                 const status::StatusOptions& options) {
    auto setup = std::unique_ptr<CompareSetup>(new CompareSetup{
        attributes::new_attribute_cache(repo.paths.work_dir, repo.paths.git_dir,
                                        options.ignore_stack.ignore_case, options.attributes_files,
                                        index_copy(repo.db, index)),
        CompareContext{}});
    CompareContext& context = setup->context;
    context.attributes = &setup->attributes;
    context.db = &repo.db;
    context.filemode = options.filemode;
    context.trustctime = options.trustctime;
    context.check_stat = options.check_stat != status::CheckStat::Minimal;
    context.symlinks = options.symlinks;
    context.autocrlf = options.autocrlf;
    context.index_mtime_seconds = index.mtime_seconds;
    context.filter_drivers = &options.filter_drivers;
    return setup;
}

// Gives the index positions of the entries that equal a requested path or lie below it, ascending
// and without duplicates, even when the requested paths repeat or contain one another.
std::vector<size_t> select_entries_for_paths(const index::Index& index,
                                             const std::vector<std::string>& paths) {
    std::vector<std::pair<size_t, size_t>> ranges;
    const auto& entries = index.entries;
    for (const std::string& path : paths) {
        const size_t start = index::find_path_position(entries, index, path);
        size_t end = start;
        // In a conflict several entries share one path, one per stage, so the exact match is a
        // range too.
        while (end < entries.size() && index::entry_path(index, entries[end]) == path)
            ++end;
        if (end > start)
            ranges.emplace_back(start, end);
        // '0' is the character right after '/', so the paths from "src/" up to, but not including,
        // "src0" are exactly those below "src". The exact match needs a range of its own because
        // "src-a" sorts between "src" and "src/a".
        const size_t below_start = index::find_path_position(entries, index, path + "/");
        const size_t below_end = index::find_path_position(entries, index, path + "0");
        if (below_end > below_start)
            ranges.emplace_back(below_start, below_end);
    }
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<size_t> positions;
    size_t next = 0;
    for (const auto& [start, end] : ranges) {
        // Overlapping ranges are merged by starting no earlier than the end of what was already
        // taken. For [2,8), [4,6) and [7,10) the first gives 2 to 7, the second nothing, and the
        // third only 8 and 9.
        for (size_t i = std::max(start, next); i < end; ++i)
            positions.push_back(i);
        next = std::max(next, end);
    }
    return positions;
}

// Compares the index entries, or just those under the filter's paths, with their files and returns
// the changes in index order. With a walk, tracked holds one byte per walk record, set to 1 where
// an entry found its file; without one it stays empty. An error in either pass discards everything
// found so far.
Result<IndexDiff> diff_index_to_worktree(const Repository& repo, const index::Index& index,
                                         const WalkRecords* walk, const status::StatusOptions& options,
                                         const utils::CancelFlag& cancel,
                                         const pathspec::Pathspec* path_filter, bool no_walk) {
    const std::string prefix = dir_with_slash(repo.paths.work_dir);
    const std::unique_ptr<CompareSetup> setup = make_compare_setup(repo, index, options);

    std::vector<size_t> selection;
    if (path_filter)
        selection = select_entries_for_paths(index, path_filter->list);
    const size_t count = path_filter ? selection.size() : index.entries.size();
    auto entry_at = [&](size_t i) -> const index::IndexEntry& {
        return index.entries[path_filter ? selection[i] : i];
    };

    CompareJob job;
    job.cancel = cancel;
    job.index = &index;
    job.walk = walk;
    job.options = &options;
    // An explicit setting wins. Otherwise a run without a walk leaves untracked content inside
    // submodules out too, while a run with a walk ignores nothing.
    job.default_ignore = options.ignore_submodules.value_or(no_walk ? status::SubmoduleIgnoreMode::Untracked
                                                                    : status::SubmoduleIgnoreMode::None);
    job.context = &setup->context;

    IndexDiff diff;
    // Sized before the workers start, because they store into it without a lock and it must not be
    // reallocated under them.
    if (walk)
        diff.tracked.assign(walk->records.size(), 0);

    // Pass 1: every entry against its file.
    FirstError first_error;
    std::mutex pieces_mutex;
    std::vector<Piece> pieces;
    // A filter usually leaves few entries, so they may be split down to single ones; the full
    // index is split only into larger runs.
    const size_t grain = path_filter ? 1 : kEntryGrain;
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count, grain),
                      [&](const tbb::blocked_range<size_t>& range) {
                          Piece piece{range.begin(), {}};
                          PathBuffer buffer = new_path_buffer(prefix);
                          for (size_t i = range.begin(); i != range.end(); ++i) {
                              if (first_error.stopped())
                                  return;
                              auto outcome = compare_index_entry(job, buffer, entry_at(i));
                              if (!outcome) {
                                  first_error.set(std::move(outcome).error());
                                  return;
                              }
                              // The mark is set for unchanged entries as well, or their files
                              // would later be listed as untracked. The atomic store keeps it well
                              // defined when two workers hit the same record.
                              if (outcome->found)
                                  std::atomic_ref<uint8_t>(diff.tracked[outcome->position])
                                      .store(1, std::memory_order_relaxed);
                              if (!std::holds_alternative<Unchanged>(outcome->value))
                                  piece.outcomes.emplace_back(i, std::move(*outcome));
                          }
                          if (!piece.outcomes.empty()) {
                              std::lock_guard lock(pieces_mutex);
                              pieces.push_back(std::move(piece));
                          }
                      });
    if (auto error = first_error.take())
        return std::unexpected(std::move(*error));
    // The ranges do not overlap and each piece is ordered within itself, so sorting by begin
    // restores index order: pieces that arrive as 512, 0, 256 are read as 0, 256, 512.
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.begin < b.begin; });
    std::vector<EntryOutcome*> outcomes;
    for (Piece& piece : pieces)
        for (auto& [position, outcome] : piece.outcomes)
            outcomes.push_back(&outcome);

    // Pass 2: the checked-out submodules, each judged as a repository of its own.
    std::vector<EntryOutcome*> checks;
    for (EntryOutcome* outcome : outcomes)
        if (std::holds_alternative<SubmoduleCheck>(outcome->value))
            checks.push_back(outcome);
    if (!checks.empty()) {
        tbb::parallel_for(
            tbb::blocked_range<size_t>(0, checks.size(), 1), [&](const tbb::blocked_range<size_t>& range) {
                for (size_t i = range.begin(); i != range.end(); ++i) {
                    if (first_error.stopped())
                        return;
                    auto answer = submodule_status(std::get<SubmoduleCheck>(checks[i]->value), cancel);
                    if (!answer) {
                        first_error.set(std::move(answer).error());
                        return;
                    }
                    // The answer replaces the check in place, so a submodule keeps its position
                    // among the other changes.
                    checks[i]->value = std::move(*answer);
                }
            });
        if (auto error = first_error.take())
            return std::unexpected(std::move(*error));
    }

    for (EntryOutcome* outcome : outcomes) {
        if (auto* change = std::get_if<Changed>(&outcome->value)) {
            diff.changes.push_back(std::move(change->change));
        } else if (std::holds_alternative<Unsupported>(outcome->value)) {
            diff.unsupported = true;
        } else if (auto* submodule = std::get_if<SubmoduleStatus>(&outcome->value)) {
            // The path is read from the change before the change is moved out below. A submodule
            // with new commits only gets no state here, just a change; judge_content relies on
            // that difference.
            if (submodule->change && (submodule->untracked_content || submodule->modified_content))
                diff.submodules.push_back(
                    {submodule->change->path(), submodule->untracked_content, submodule->modified_content});
            if (submodule->change)
                diff.changes.push_back(std::move(*submodule->change));
        }
    }
    return diff;
}

// Opens the root of the working tree, or takes over the listing already begun by top, and walks
// it. An open error is reported with the directory's name in both cases.
Result<worktree_walk::WalkList> walk_for_status(const RepoPath& paths, worktree_walk::WalkIndex index,
                                                const status::StatusOptions& options,
                                                const pathspec::Pathspec* path_filter,
                                                status::UntrackedMode mode, const utils::CancelFlag& cancel,
                                                worktree_walk::ListingAhead* top) {
    const std::string& work_dir = paths.work_dir;
    worktree_walk::ListingAhead::ListedPtr listed;
    UniqueFd root;
    if (top) {
        listed = top->take();
        if (!worktree_walk::listed_fd(*listed))
            return std::unexpected(Error::from_errno(worktree_walk::listed_open_error(*listed))
                                       .context(fmt::format("open '{}'", work_dir)));
    } else {
        root = UniqueFd(::open(work_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!root)
            return std::unexpected(Error::from_errno(errno).context(fmt::format("open '{}'", work_dir)));
    }
    worktree_walk::WalkContext walk_context;
    walk_context.index = std::move(index);
    walk_context.work_dir = work_dir;
    walk_context.path_filter = path_filter;
    walk_context.cancel_flag = cancel;
    walk_context.precompose_unicode = options.precompose_unicode;
    walk_context.include_ignored = mode == status::UntrackedMode::untracked_and_ignored;
    walk_context.subfolders_ahead = top;
    walk_context.fold_case = options.ignore_stack.ignore_case;
    // realpath resolves symlinks and returns a string from malloc, which has to be freed here. If
    // it fails, own_git_dir keeps its default and the walk goes on. A worktree with a git
    // directory of its own uses that one.
    if (char* own = ::realpath(paths.worktree_git_dir.value_or(paths.git_dir).c_str(), nullptr)) {
        walk_context.own_git_dir = own;
        std::free(own);
    }
    return add_context(
        listed ? worktree_walk::walk_dir(walk_context, std::move(listed), work_dir, options.ignore_stack)
               : worktree_walk::walk_dir(walk_context, std::move(root), work_dir, "", std::nullopt,
                                         options.ignore_stack),
        "worktree walk");
}

// Puts together the whole worktree half of status. If walked is given, its result is moved out and
// used up, error included, and no second walk is made; in mode none it is not touched.
Result<WorktreeStatus> worktree_status(const Repository& repo, const index::Index& index,
                                       const status::StatusOptions& options,
                                       const pathspec::Pathspec* path_filter, status::UntrackedMode mode,
                                       const utils::CancelFlag& cancel,
                                       Result<worktree_walk::WalkList>* walked) {
    WorktreeStatus result;
    if (mode == status::UntrackedMode::none) {
        BT_ASSIGN_OR_RETURN(IndexDiff diff, add_context(diff_index_to_worktree(repo, index, nullptr, options,
                                                                               cancel, path_filter, true),
                                                        "unstaged diff"));
        result.changes = std::move(diff.changes);
        result.submodules = std::move(diff.submodules);
        result.unsupported = diff.unsupported;
        return result;
    }

    const std::string& work_dir = repo.paths.work_dir;
    Result<worktree_walk::WalkList> walked_here =
        walked ? std::move(*walked)
               : walk_for_status(repo.paths, {&index, {}}, options, path_filter, mode, cancel);
    BT_ASSIGN_OR_RETURN(worktree_walk::WalkList list, std::move(walked_here));
    WalkRecords walk;
    walk.records = std::move(list.records);
    walk.names = std::move(list.names);
    // The table is built from the records in their final place, after the move into walk, since
    // its hits are used as positions in walk.records.
    walk.table = WalkTable(walk.records, std::move(list.path_hashes), list.folded);

    BT_ASSIGN_OR_RETURN(IndexDiff diff, add_context(diff_index_to_worktree(repo, index, &walk, options,
                                                                           cancel, path_filter, false),
                                                    "unstaged diff"));

    // The comparison marked the records of the tracked paths it looked at. With a path filter the marks
    // are those of the entries under the requested paths; with core.ignorecase a name that differs from a
    // tracked path only in case is that tracked file too, never an untracked one beside it.
    std::vector<uint8_t> tracked = std::move(diff.tracked);
    const bool ignore_case = options.ignore_stack.ignore_case;
    if (path_filter || ignore_case) {
        // With a filter the marks are built afresh from the index alone. With ignore_case and no
        // filter the marks of the comparison are kept, and those for names that differ only in
        // case are added.
        if (path_filter)
            std::fill(tracked.begin(), tracked.end(), 0);
        auto mark = [&](const index::IndexEntry& entry) {
            walk.table.for_each_folded(index::entry_path(index, entry),
                                       [&](uint32_t hit) { tracked[hit] = 1; });
        };
        if (!path_filter) {
            for (const index::IndexEntry& entry : index.entries)
                mark(entry);
        } else if (ignore_case) {
            // select_entries_for_paths relies on sorted order, where spellings that differ in case
            // lie far apart, so here each entry is tested against the requested paths instead.
            for (const index::IndexEntry& entry : index.entries)
                if (path_in_any_dir(index, entry, path_filter->list))
                    mark(entry);
        } else {
            for (size_t position : select_entries_for_paths(index, path_filter->list))
                mark(index.entries[position]);
        }
    }

    // The ignore rules for classification: the walk's ".gitignore" files, parents before children. Read
    // when the first path is to be classified: a tree whose every file is tracked needs none of them.
    std::optional<gitignore::IgnoreStack> loaded_rules;
    auto rules = [&]() -> const gitignore::IgnoreStack& {
        if (loaded_rules)
            return *loaded_rules;
        loaded_rules = options.ignore_stack;
        std::vector<std::string> ignore_dirs;
        for (const worktree_walk::WalkEntry& record : walk.records) {
            if (record.entry_kind != worktree_walk::WalkEntryKind::File ||
                record.entry_name() != ".gitignore")
                continue;
            ignore_dirs.push_back(record.parent == worktree_walk::kNoParent
                                      ? std::string()
                                      : worktree_walk::walk_path(walk.records, record.parent));
        }
        // A prefix sorts before anything longer, so the root, which is the empty string, comes
        // first and "a" comes before "a/b". Later rules can then override those of the parents.
        std::sort(ignore_dirs.begin(), ignore_dirs.end());
        for (const std::string& dir : ignore_dirs)
            gitignore::push_dir_gitignore(*loaded_rules, work_dir, dir);
        return *loaded_rules;
    };

    const bool want_ignored = mode == status::UntrackedMode::untracked_and_ignored;
    std::vector<std::string> untracked_prefixes;
    // Nested repositories go first, because the loop over files below needs the complete list of
    // their prefixes. One that is tracked, or has index entries under it, is not untracked as a
    // whole, so its files are judged one by one.
    for (size_t i = 0; i < walk.records.size(); ++i) {
        const worktree_walk::WalkEntry& record = walk.records[i];
        if (record.entry_kind != worktree_walk::WalkEntryKind::NestedRepository || tracked[i])
            continue;
        const std::string path = worktree_walk::walk_path(walk.records, static_cast<uint32_t>(i));
        if (index::has_entries_under(index, path))
            continue;
        // Recorded before the filter and the ignore rules are asked, so files below the repository
        // are never listed singly, even when the repository itself is not reported.
        untracked_prefixes.push_back(path + "/");
        if (!selected(path_filter, path))
            continue;
        if (!gitignore::is_path_ignored(rules(), path, true))
            result.untracked.push_back(path + "/");
        else if (want_ignored)
            result.ignored.push_back(path + "/");
    }
    std::sort(untracked_prefixes.begin(), untracked_prefixes.end());
    auto below_untracked_repository = [&](std::string_view path) {
        // Finds the last prefix that does not sort after the path and tests only that one. With
        // "lib/" and "tools/", the path "lib/a.c" lands on "lib/" and matches, while "main.c" also
        // lands on "lib/" and does not.
        auto it =
            std::upper_bound(untracked_prefixes.begin(), untracked_prefixes.end(), path,
                             [](std::string_view left, const std::string& right) { return left < right; });
        return it != untracked_prefixes.begin() && path.starts_with(*std::prev(it));
    };

    for (size_t i = 0; i < walk.records.size(); ++i) {
        const worktree_walk::WalkEntry& record = walk.records[i];
        if ((record.entry_kind != worktree_walk::WalkEntryKind::File &&
             record.entry_kind != worktree_walk::WalkEntryKind::Symlink) ||
            tracked[i])
            continue;
        BT_TRY(cancel.check());
        std::string path = worktree_walk::walk_path(walk.records, static_cast<uint32_t>(i));
        if (!selected(path_filter, path))
            continue;
        if (!untracked_prefixes.empty() && below_untracked_repository(path))
            continue;
        if (!gitignore::is_path_ignored(rules(), path, false))
            result.untracked.push_back(std::move(path));
        else if (want_ignored)
            result.ignored.push_back(std::move(path));
    }
    // Its blocks of records and names are given back off the answer's way.
    late_release::release_later(std::move(walk));
    // The walk has been moved away by now, so neither rules nor walk_path may be used on it any
    // more; the paths in result are strings of their own.
    std::sort(result.untracked.begin(), result.untracked.end());
    std::sort(result.ignored.begin(), result.ignored.end());
    result.changes = std::move(diff.changes);
    result.submodules = std::move(diff.submodules);
    result.unsupported = diff.unsupported;
    return result;
}

// Makes no walk, so untracked and ignored stay empty, and submodules are judged without their
// untracked files unless the options say otherwise.
Result<WorktreeStatus> worktree_status_without_untracked(const Repository& repo, const index::Index& index,
                                                         const status::StatusOptions& options,
                                                         const utils::CancelFlag& cancel) {
    return worktree_status(repo, index, options, nullptr, status::UntrackedMode::none, cancel);
}

// Reports only whether the list of differences between the HEAD tree and the index is empty. An
// unset head is handed on as it is, and a failed comparison comes back as an error, not as "no
// changes".
Result<bool> has_staged_changes(const Repository& repo, const index::Index& index,
                                const std::optional<ObjectId>& head, const utils::CancelFlag& cancel) {
    Inflater inflater;
    BT_ASSIGN_OR_RETURN(
        const std::vector<FileChange> changes,
        diff_index::diff_tree_to_index(repo.paths, repo.db, inflater, index, head, true, cancel));
    return !changes.empty();
}

} // namespace object_db::diff_worktree
