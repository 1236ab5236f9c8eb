#include "object_db/diff_worktree/dirty.h"

#include <mutex>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <fmt/format.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "config/config.h"
#include "late_release.h"
#include "object_db/diff_index.h"
#include "object_db/diff_worktree/submodule.h"
#include "object_db/diff_worktree/worktree_status.h"
#include "object_db/refs_db/refs_db.h"
#include "object_db/status.h"
#include "unique_fd.h"

namespace object_db::diff_worktree {

namespace {

// Entries per task of a search over a whole index: small enough that the last tasks of a pass on many
// cores end close together.
constexpr size_t kEntryGrain = 64;
// An index of fewer entries is searched on the calling thread: waking the pool's workers for it costs more
// than they save, most of all where other programs hold the cores.
constexpr size_t kFewestEntriesForThePool = 256;
// Toward the end of a search, when fewer than this many entries per thread of the pool are still to be
// looked at by a task that has not started, a task that starts hands all but the fewest of its entries back
// to the pool, in halves, so that the threads end close together: the batches the index reader hands on
// take up to 200 microseconds each.
constexpr size_t kTailEntriesPerThread = 32;
// A task split off another opens its folder again and is run by the pool: about as much as this many stats.
constexpr size_t kFewestEntriesPerTailTask = 8;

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

// Whether the search compares the entry's file: submodules, conflict stages, skip-worktree and
// assume-valid entries are left out.
bool searched(const index::IndexEntry& entry) {
    return entry.stage == 0 && !entry.skip_worktree && !entry.assume_valid &&
           entry.mode != tree::kModeGitlink;
}

// The working tree's directory, for the path buffers of one search to share; none when it cannot be
// opened, and each buffer then fails as it would alone.
UniqueFd open_work_dir(const std::string& work_dir_prefix) {
    return UniqueFd(::open(work_dir_prefix.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The shared state of one search for a changed tracked file, looked at by its workers: whether one was
// found, whether the search is over, and the first error.
class DirtySearch {
public:
    explicit DirtySearch(const DirtySearchJob& job)
        : job_(job) {}

    // Found, failed, stopped, or answered from elsewhere.
    bool over() const {
        return stop_.load(std::memory_order_relaxed) ||
               (job_.answered && job_.answered->load(std::memory_order_relaxed));
    }
    void stop() { stop_.store(true, std::memory_order_relaxed); }

    // The file of the buffer's current path; nothing when the search ended, here or before.
    std::optional<WorktreeStat> stat(PathBuffer& buffer) {
        if (over())
            return std::nullopt;
        if (auto canceled = job_.cancel.check(); !canceled) {
            fail(std::move(canceled).error());
            return std::nullopt;
        }
        auto stat = stat_worktree_path(nullptr, false, 0, buffer);
        if (!stat) {
            fail(std::move(stat).error());
            return std::nullopt;
        }
        return *stat;
    }

    // Compares the entry with its file; false once the search is over.
    bool compare(const index::IndexEntry& entry, std::string_view path, const std::string& full_path,
                 const WorktreeStat& stat, const CompareContext& context) {
        auto outcome = compare_entry_with_file(entry, path, full_path, stat, context);
        if (!outcome) {
            fail(std::move(outcome).error());
            return false;
        }
        if (std::holds_alternative<Unchanged>(outcome->value))
            return true;
        if (std::holds_alternative<Unsupported>(outcome->value)) {
            job_.unsupported->store(true, std::memory_order_relaxed);
            return true;
        }
        dirty_.store(true, std::memory_order_relaxed);
        stop();
        return false;
    }

    // A changed file found anywhere is the answer, whatever failed elsewhere.
    Result<bool> answer() {
        if (first_error_ && !dirty_.load())
            return std::unexpected(std::move(*first_error_));
        return dirty_.load();
    }

private:
    void fail(Error error) {
        std::lock_guard lock(error_mutex_);
        if (!first_error_)
            first_error_ = std::move(error);
        stop();
    }

    const DirtySearchJob& job_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> dirty_{false};
    std::mutex error_mutex_;
    std::optional<Error> first_error_;
};

// The search over the tracked files run while the index is read: each batch of entries the reader hands
// on is looked at on the pool at once (on the reading thread, for a small index). Their comparison needs the
// configuration and the whole index (the index's time decides which entries are racily clean), so the files
// looked at before those are read wait with their stat data, and are compared once the comparison can start.
class TrackedFilesPass final : public index::ParseListener {
public:
    TrackedFilesPass(tbb::task_group& group, DirtySearch& search, std::string work_dir_prefix)
        : group_(group)
        , search_(search)
        , prefix_(std::move(work_dir_prefix))
        , work_dir_(open_work_dir(prefix_)) {}

    void expect(size_t entries) override {
        unstarted_entries_.store(entries, std::memory_order_relaxed);
        on_caller_ = entries < kFewestEntriesForThePool;
    }

    void parsed(const index::IndexEntry* entries, size_t count, std::string_view path_bytes) override {
        if (on_caller_)
            look_at(entries, count, path_bytes);
        else
            look_at_on_pool(entries, count, path_bytes);
    }

    // What was found so far goes with the entries: the search is over, and the caller searches the index
    // it ends up with instead.
    void discard() override {
        search_.stop();
        group_.wait();
        discarded_ = true;
    }
    bool discarded() const { return discarded_; }

    // From now on the files are compared as they are looked at; those looked at before are compared on
    // the pool, or here for a small index. context lives until the group's tasks are done.
    void start_comparing(const CompareContext& context) {
        std::vector<Waiting> waiting;
        {
            std::lock_guard lock(waiting_mutex_);
            context_.store(&context, std::memory_order_release);
            waiting.swap(waiting_);
        }
        for (Waiting& batch : waiting) {
            if (on_caller_)
                compare_waiting(batch, context);
            else
                group_.run([this, batch = std::move(batch), &context] { compare_waiting(batch, context); });
        }
    }

private:
    struct Looked {
        const index::IndexEntry* entry;
        WorktreeStat stat;
    };
    struct Waiting {
        std::string_view path_bytes;
        std::vector<Looked> looked;
    };

    void look_at_on_pool(const index::IndexEntry* entries, size_t count, std::string_view path_bytes) {
        group_.run([this, entries, count, path_bytes] { look_at(entries, count, path_bytes); });
    }

    void look_at(const index::IndexEntry* entries, size_t count, std::string_view path_bytes) {
        const size_t unstarted = unstarted_entries_.fetch_sub(count, std::memory_order_relaxed) - count;
        if (!on_caller_ && unstarted < tail_entries_ && !search_.over()) {
            while (count >= 2 * kFewestEntriesPerTailTask) {
                const size_t kept = count / 2;
                unstarted_entries_.fetch_add(count - kept, std::memory_order_relaxed);
                look_at_on_pool(entries + kept, count - kept, path_bytes);
                count = kept;
            }
        }
        PathBuffer buffer(prefix_, work_dir_.get());
        const CompareContext* context = context_.load(std::memory_order_acquire);
        Waiting waiting{path_bytes, {}};
        for (size_t i = 0; i < count; ++i) {
            const index::IndexEntry& entry = entries[i];
            if (!searched(entry))
                continue;
            const std::string_view path = index::entry_path(path_bytes, entry);
            const std::string& full_path = buffer.set(path);
            const std::optional<WorktreeStat> stat = search_.stat(buffer);
            if (!stat)
                return;
            if (!context)
                waiting.looked.push_back({&entry, *stat});
            else if (!search_.compare(entry, path, full_path, *stat, *context))
                return;
        }
        if (waiting.looked.empty())
            return;
        {
            std::lock_guard lock(waiting_mutex_);
            context = context_.load(std::memory_order_acquire);
            if (!context) {
                waiting_.push_back(std::move(waiting));
                return;
            }
        }
        compare_waiting(waiting, *context);
    }

    void compare_waiting(const Waiting& waiting, const CompareContext& context) {
        PathBuffer buffer(prefix_, work_dir_.get());
        for (const Looked& looked : waiting.looked) {
            if (search_.over())
                return;
            const std::string_view path = index::entry_path(waiting.path_bytes, *looked.entry);
            if (!search_.compare(*looked.entry, path, buffer.set(path), looked.stat, context))
                return;
        }
    }

    tbb::task_group& group_;
    DirtySearch& search_;
    const std::string prefix_;
    const UniqueFd work_dir_;
    const size_t tail_entries_ = kTailEntriesPerThread * size_t(tbb::this_task_arena::max_concurrency());
    // The entries of the index that no task has started on: those the reader has not handed on yet among
    // them.
    std::atomic<size_t> unstarted_entries_{0};
    bool on_caller_ = false;
    std::atomic<const CompareContext*> context_{nullptr};
    std::mutex waiting_mutex_;
    std::vector<Waiting> waiting_;
    bool discarded_ = false;
};

// Waits for the tasks of a group when the scope ends, however it ends: they use what the scope holds.
class StopAndWait {
public:
    StopAndWait(tbb::task_group& group, DirtySearch& search)
        : group_(group)
        , search_(search) {}
    ~StopAndWait() {
        search_.stop();
        group_.wait();
    }

private:
    tbb::task_group& group_;
    DirtySearch& search_;
};

Result<bool> dirty_submodule(const index::Index& index, const status::StatusOptions& options,
                             const std::string& work_dir_prefix, const utils::CancelFlag& cancel) {
    std::vector<const index::IndexEntry*> submodules;
    for (const index::IndexEntry& entry : index.entries)
        if (entry.mode == tree::kModeGitlink && entry.stage == 0 && !entry.skip_worktree &&
            !entry.assume_valid)
            submodules.push_back(&entry);
    if (submodules.empty())
        return false;
    SubmoduleSearchJob search;
    search.cancel = cancel;
    search.index = &index;
    search.options = &options;
    search.default_ignore = status::SubmoduleIgnoreMode::Untracked;
    search.work_dir_prefix = work_dir_prefix;
    return find_dirty_submodule(submodules, search);
}

Error worktree_error(Error error) {
    return std::move(error).context("worktree changes").context("is dirty");
}

} // namespace

Result<bool> find_dirty_entry(const index::Index& index, const DirtySearchJob& job) {
    DirtySearch search(job);
    const UniqueFd work_dir = open_work_dir(job.work_dir_prefix);
    const tbb::blocked_range<size_t> entries(0, index.entries.size(), kEntryGrain);
    const auto search_range = [&](const tbb::blocked_range<size_t>& range) {
        PathBuffer buffer(job.work_dir_prefix, work_dir.get());
        for (size_t i = range.begin(); i != range.end(); ++i) {
            const index::IndexEntry& entry = index.entries[i];
            if (!searched(entry))
                continue;
            const std::string_view path = index::entry_path(index, entry);
            const std::string& full_path = buffer.set(path);
            const std::optional<WorktreeStat> stat = search.stat(buffer);
            if (!stat || !search.compare(entry, path, full_path, *stat, *job.context))
                return;
        }
    };
    if (index.entries.size() < kFewestEntriesForThePool)
        search_range(entries);
    else
        tbb::parallel_for(entries, search_range);
    return search.answer();
}

namespace {

// What a check reads. It outlives the check's tasks, and is given back once the answer is known.
struct CheckInputs {
    std::optional<Result<ObjectDb>> db;
    std::optional<Result<config::ConfigSections>> sections;
    std::optional<Result<index::Index>> index;
};

// Everything is read side by side: the index on the calling thread, whose entries are looked at on the
// pool as they are parsed, and the object database and configuration beside it; staged changes are looked
// for beside the tracked files, and the submodules after both. The answer and the error are those of the
// steps one after the other: reading the object database, the index and the configuration; conflicts;
// staged changes; changed tracked files; changed submodules.
Result<bool> check_repository(const RepoPath& repo, const utils::CancelFlag& cancel, CheckInputs& read) {
    std::optional<Result<ObjectDb>>& db = read.db;
    std::optional<Result<config::ConfigSections>>& sections = read.sections;
    tbb::task_group inputs;
    inputs.run([&] {
        db = open_object_db(repo);
        sections = config::load_git_config(repo.git_dir, repo.worktree_git_dir);
    });

    std::atomic<bool> staged_decided{false};
    std::atomic<bool> unsupported{false};
    DirtySearchJob job;
    job.cancel = cancel;
    job.work_dir_prefix = dir_with_slash(repo.work_dir);
    job.unsupported = &unsupported;
    job.answered = &staged_decided;
    // Read here rather than as status::repository_status reads them: the pass's tasks look at the entries as
    // they are parsed, so the index must outlive them (wait_for_group below) even when another input failed.
    std::optional<Result<index::Index>>& read_index = read.index;
    std::unique_ptr<CompareSetup> setup;
    std::optional<status::StatusOptions> options;
    std::optional<Result<bool>> staged;
    DirtySearch search(job);
    tbb::task_group group;
    TrackedFilesPass pass(group, search, job.work_dir_prefix);
    const StopAndWait wait_for_group(group, search);

    read_index = index::open_index(repo, &pass);
    inputs.wait();
    if (!*db)
        return std::unexpected(
            std::move(*db).error().context(fmt::format("open object db at '{}'", repo.git_dir)));
    if (!*read_index)
        return std::unexpected(std::move(*read_index).error().context("open index"));
    const ObjectDb& opened_db = **db;
    const index::Index& index = **read_index;
    const Repository repository{repo, opened_db};
    // Conflicts decide, unless the configuration cannot be read.
    const bool conflicted = has_conflict(index);
    // Staged changes, or a failure to compare them, stop the search of the working tree, whose answer then
    // goes unused.
    if (!conflicted)
        group.run([&, repository] {
            staged = [&]() -> Result<bool> {
                BT_ASSIGN_OR_RETURN(const std::optional<ObjectId> head, refs_db::resolve_head(repo));
                return has_staged_changes(repository, index, head, cancel);
            }();
            if (!*staged || **staged)
                staged_decided.store(true);
        });
    BT_ASSIGN_OR_RETURN(const config::ConfigSections read_sections,
                        add_context(std::move(*sections), "open config"));
    if (conflicted)
        return true;
    options = status::read_status_options(repo, read_sections, index);
    setup = make_compare_setup(repository, index, *options);
    job.index = &index;
    job.context = &setup->context;
    if (!pass.discarded())
        pass.start_comparing(setup->context);

    group.wait();
    if (!*staged)
        return std::unexpected(std::move(*staged).error().context("staged changes").context("is dirty"));
    if (**staged)
        return true;

    Result<bool> tracked_dirty = pass.discarded() ? find_dirty_entry(index, job) : search.answer();
    if (!tracked_dirty)
        return std::unexpected(worktree_error(std::move(tracked_dirty).error()));
    if (*tracked_dirty)
        return true;
    // Only now: each submodule is looked at as a repository of its own, which can take far longer than
    // everything before, and its answer goes unused once anything before decided.
    Result<bool> submodule_dirty = dirty_submodule(index, *options, job.work_dir_prefix, cancel);
    if (!submodule_dirty)
        return std::unexpected(worktree_error(std::move(submodule_dirty).error()));
    if (*submodule_dirty)
        return true;
    if (unsupported.load())
        return std::unexpected(worktree_error(Error::unsupported()));
    return false;
}

} // namespace

Result<bool> is_repository_dirty(const RepoPath& repo, const utils::CancelFlag& cancel) {
    CheckInputs read;
    Result<bool> answer = check_repository(repo, cancel, read);
    late_release::release_later(std::move(read));
    return answer;
}

} // namespace object_db::diff_worktree
