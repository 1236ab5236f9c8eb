#include "fs_monitor/ignore_filter.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <set>

#include "config/config.h"
#include "fs_monitor/paths.h"
#include "object_db/index/index.h"
#include "utils.h"

namespace fs_monitor::ignore_filter {

namespace {

constexpr uint32_t GITLINK_MODE = 0160000;

enum class GitDirChange { Kind, ExcludeFile, SubmoduleIndex };

struct Classification {
    GitDirChange change;
    uint32_t kind = 0;
};

std::optional<Classification> classify(const std::vector<std::string_view>& parts) {
    if (parts.empty())
        return std::nullopt;
    const std::string_view first = parts.front();
    const bool single = parts.size() == 1;
    const auto kind = [](uint32_t bits) { return Classification{GitDirChange::Kind, bits}; };
    if (single && first == "config")
        return kind(CONFIG);
    if (single && first == "HEAD")
        return kind(HEAD);
    if (first == "refs" || (single && first == "packed-refs"))
        return kind(REFS);
    if (first == "reftable")
        return kind(REFTABLE);
    if (single && (first == "MERGE_HEAD" || first == "CHERRY_PICK_HEAD" || first == "REVERT_HEAD" ||
                   first == "SQUASH_MSG" || first == "BISECT_START"))
        return kind(OPERATION_STATE);
    if (first == "rebase-apply" || first == "rebase-merge" || first == "sequencer")
        return kind(OPERATION_STATE);
    if (single && first == "index")
        return kind(INDEX);
    if (parts.size() == 2 && first == "info" && parts[1] == "exclude")
        return Classification{GitDirChange::ExcludeFile};
    if (first == "modules" && parts.back() == "index")
        return Classification{GitDirChange::SubmoduleIndex};
    return std::nullopt;
}

bool is_gitignore(std::string_view rel_path) {
    return rel_path == ".gitignore" || rel_path.ends_with("/.gitignore");
}

// Paused, or resumed too recently: the repository's own operation may still be echoing.
bool is_suppressed(const WatchedRepository& repository, TimePoint now) {
    return repository.paused || (repository.resumed_at && now - *repository.resumed_at < RESUME_GRACE);
}

void note_change_time(WatchedRepository& repository, TimePoint now) {
    if (!repository.first_event)
        repository.first_event = now;
    repository.last_event = now;
}

void clear_pending(WatchedRepository& repository) {
    repository.kinds = 0;
    repository.pending_paths.clear();
    repository.pending_set.clear();
    repository.first_event.reset();
    repository.overflow = false;
}

// Configuration and ignore stack, once per state until invalidated. An unreadable configuration counts as
// an empty one.
void ensure_config(RepoFilterState& state) {
    if (state.ignore_stack)
        return;
    auto loaded = config::load_git_config(state.git_dir, state.worktree_git_dir);
    const config::ConfigSections sections = loaded ? std::move(loaded).value() : config::ConfigSections{};
    state.ignore_case = config::get_bool(sections, "core", "ignorecase").value_or(false);
    state.ignore_stack = gitignore::load_ignore_stack(state.git_dir, sections);
}

void load_index_sets(RepoFilterState& state) {
    if (!std::holds_alternative<index_sets::Stale>(state.index_sets))
        return;
    ensure_config(state);
    struct stat metadata {};
    if (::stat(state.index_path.c_str(), &metadata) != 0) {
        state.index_sets = index_sets::Ready{};
        return;
    }
    auto index = object_db::index::read_index(state.index_path);
    if (!index) {
        state.index_sets = index_sets::Unavailable{};
        return;
    }
    index_sets::Ready ready;
    ready.tracked.reserve(index->entries.size());
    for (const auto& entry : index->entries) {
        const std::string_view path = object_db::index::entry_path(*index, entry);
        ready.tracked.insert(state.ignore_case ? utils::ascii_lowered(path) : std::string(path));
        if (entry.mode == GITLINK_MODE)
            ready.gitlinks.emplace(path);
    }
    state.index_sets = std::move(ready);
}

// Tracked, or neither below the last ignored directory nor ignored.
bool is_relevant(RepoFilterState& state, std::string_view rel_path,
                 std::optional<std::string_view> abs_path) {
    if (is_tracked(state, rel_path))
        return true;
    if (state.last_ignored_dir && paths::is_at_or_below(rel_path, *state.last_ignored_dir))
        return false;
    return !is_ignored(state, rel_path, abs_path);
}

std::string trim_whitespace(std::string_view text) {
    const auto is_space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    size_t start = 0;
    size_t end = text.size();
    while (start < end && is_space(text[start]))
        ++start;
    while (end > start && is_space(text[end - 1]))
        --end;
    return std::string(text.substr(start, end - start));
}

// The git directory of a submodule checkout: its ".git" folder, or the folder a "gitdir:" file names.
std::optional<std::string> submodule_git_dir(const std::string& submodule_dir) {
    const std::string dot_git = submodule_dir + "/.git";
    struct stat metadata {};
    if (::lstat(dot_git.c_str(), &metadata) != 0)
        return std::nullopt;
    if (S_ISDIR(metadata.st_mode))
        return dot_git;
    if (!S_ISREG(metadata.st_mode))
        return std::nullopt;
    auto text = utils::read_file(dot_git);
    if (!text || !text->starts_with("gitdir:"))
        return std::nullopt;
    const std::string named = trim_whitespace(std::string_view(*text).substr(7));
    if (named.starts_with('/'))
        return named;
    char resolved[PATH_MAX];
    if (!::realpath((submodule_dir + "/" + named).c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

SubmoduleState& submodule_state(RepoFilterState& state, const std::string& submodule_path) {
    auto found = state.submodule_states.find(submodule_path);
    if (found != state.submodule_states.end())
        return found->second;
    const std::string submodule_dir = state.work_dir + "/" + submodule_path;
    SubmoduleState created = NotARepository{};
    if (auto git_dir = submodule_git_dir(submodule_dir)) {
        auto sub = std::make_unique<RepoFilterState>();
        sub->work_dir = submodule_dir;
        sub->git_dir = *git_dir;
        sub->index_path = *git_dir + "/index";
        created = std::move(sub);
    }
    return state.submodule_states.emplace(submodule_path, std::move(created)).first->second;
}

RepoFilterState* state_of(SubmoduleState& entry) {
    auto* owned = std::get_if<std::unique_ptr<RepoFilterState>>(&entry);
    return owned ? owned->get() : nullptr;
}

// A change at or below submodule path `submodule` (normalized); it is reported as the submodule's path.
// Paths are reported as the file system's bytes, so that a name that is not UTF-8 still names its file.
void submodule_event(WatchedRepository& repository, const std::string& submodule, std::string_view rel_path,
                     std::string_view abs_path, TimePoint now) {
    const std::string& reported = submodule;
    if (rel_path == submodule) {
        record_change(repository, WORKTREE, reported, now);
        return;
    }
    const std::string_view rest = rel_path.substr(submodule.size() + 1);
    if (rest == ".git" || rest.starts_with(".git/")) {
        auto found = repository.state.submodule_states.find(submodule);
        if (found != repository.state.submodule_states.end())
            if (RepoFilterState* sub = state_of(found->second))
                reset_caches(*sub);
        record_change(repository, WORKTREE, reported, now);
        return;
    }
    RepoFilterState* sub = state_of(submodule_state(repository.state, submodule));
    if (!sub) {
        record_change(repository, WORKTREE, reported, now);
        return;
    }
    const bool rest_is_gitignore = is_gitignore(rest);
    if (rest_is_gitignore) {
        sub->gitignore_cache.clear();
        sub->last_ignored_dir.reset();
    }
    if (is_relevant(*sub, rest, rest_is_gitignore ? std::nullopt : std::optional(abs_path)))
        record_change(repository, WORKTREE, reported, now);
}

std::string join_components(std::string_view path) {
    std::string joined;
    for (std::string_view part : paths::components(path)) {
        if (!joined.empty())
            joined += '/';
        joined += part;
    }
    return joined;
}

// The submodule (normalized) at or above rel_path: one registered for the repository, or a gitlink of its
// index.
std::optional<std::string> submodule_holding(WatchedRepository& repository, std::string_view rel_path) {
    for (const std::string& registered : repository.submodule_paths) {
        std::string submodule = join_components(registered);
        if (submodule.empty())
            continue;
        if (rel_path == submodule || (rel_path.starts_with(submodule) && rel_path.size() > submodule.size() &&
                                      rel_path[submodule.size()] == '/'))
            return submodule;
    }
    RepoFilterState& state = repository.state;
    load_index_sets(state);
    if (const auto* ready = std::get_if<index_sets::Ready>(&state.index_sets);
        ready && !ready->gitlinks.empty()) {
        for (size_t slash = rel_path.find('/');; slash = rel_path.find('/', slash + 1)) {
            std::string prefix(rel_path.substr(0, slash));
            if (ready->gitlinks.contains(prefix))
                return prefix;
            if (slash == std::string_view::npos)
                break;
        }
    }
    return std::nullopt;
}

// A working-tree change of repository. A path inside another watched repository nested in this one's
// working tree (around_nested) concerns this one only where that repository is its submodule: git shows
// what changes in a submodule in the status around it, and nothing of another nested repository.
void work_tree_event(WatchedRepository& repository, std::string_view rel_path, std::string_view abs_path,
                     bool around_nested, TimePoint now) {
    RepoFilterState& state = repository.state;
    const bool rel_is_gitignore = is_gitignore(rel_path);
    if (rel_is_gitignore)
        invalidate_gitignore(state, rel_path);
    if (is_suppressed(repository, now))
        return;

    if (const std::optional<std::string> submodule = submodule_holding(repository, rel_path)) {
        submodule_event(repository, *submodule, rel_path, abs_path, now);
        return;
    }
    if (around_nested)
        return;

    if (is_relevant(state, rel_path, rel_is_gitignore ? std::nullopt : std::optional(abs_path)))
        record_change(repository, WORKTREE, rel_path, now);
}

void git_dir_change(WatchedRepository& repository, const Classification& classification,
                    std::string_view matched_dir, TimePoint now) {
    RepoFilterState& state = repository.state;
    switch (classification.change) {
    case GitDirChange::Kind: {
        const uint32_t kind = classification.kind;
        // A linked worktree has its own HEAD, index and operation state; those of the common git
        // directory are the main worktree's.
        const bool common_dir_of_linked_worktree =
            state.worktree_git_dir && paths::relative_to(matched_dir, state.git_dir) == std::string() &&
            paths::relative_to(*state.worktree_git_dir, state.git_dir) != std::string();
        if (common_dir_of_linked_worktree && (kind == HEAD || kind == INDEX || kind == OPERATION_STATE))
            return;
        if (kind == CONFIG) {
            state.ignore_stack.reset();
            state.last_ignored_dir.reset();
            state.index_sets = index_sets::Stale{};
        } else if (kind == INDEX) {
            state.index_sets = index_sets::Stale{};
        }
        record_change(repository, kind, std::nullopt, now);
        break;
    }
    case GitDirChange::ExcludeFile:
        state.ignore_stack.reset();
        state.last_ignored_dir.reset();
        // New rules may ignore or show any untracked path: the working tree changed, no path in particular.
        record_change(repository, WORKTREE, std::nullopt, now);
        break;
    case GitDirChange::SubmoduleIndex:
        reset_submodule_index_sets(state);
        break;
    }
}

void remove_id(std::map<std::string, std::vector<std::string>>& directories, const std::string& id) {
    for (auto entry = directories.begin(); entry != directories.end();) {
        std::erase(entry->second, id);
        entry = entry->second.empty() ? directories.erase(entry) : std::next(entry);
    }
}

void rescan(IgnoreFilter& filter, const std::optional<std::string>& path, TimePoint now) {
    std::set<std::string> ids;
    for (const auto* directories : {&filter.git_dirs, &filter.work_dirs})
        for (const auto& [directory, listed] : *directories)
            if (!path || paths::is_at_or_below(directory, *path) || paths::is_at_or_below(*path, directory))
                ids.insert(listed.begin(), listed.end());
    for (const std::string& id : ids) {
        auto found = filter.repositories.find(id);
        if (found == filter.repositories.end())
            continue;
        WatchedRepository& repository = found->second;
        reset_caches(repository.state);
        if (is_suppressed(repository, now))
            continue;
        repository.pending_paths.clear();
        repository.pending_set.clear();
        repository.overflow = true;
        repository.kinds |= ALL_GIT_DIR_KINDS;
        note_change_time(repository, now);
    }
}

template <typename... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };

} // namespace

void record_change(WatchedRepository& repository, uint32_t kind, std::optional<std::string_view> path,
                   TimePoint now) {
    if (is_suppressed(repository, now))
        return;
    if (kind == WORKTREE && !path) {
        // No path in particular: the batch names none, also none of those recorded before or after.
        repository.pending_paths.clear();
        repository.pending_set.clear();
        repository.overflow = true;
    }
    if (kind != WORKTREE || !path) {
        repository.kinds |= kind;
        note_change_time(repository, now);
        return;
    }
    const std::string text(*path);
    if (!repository.overflow && !repository.pending_set.contains(text)) {
        if (repository.pending_paths.size() >= MAX_PENDING_PATHS) {
            repository.pending_paths.clear();
            repository.pending_set.clear();
            repository.overflow = true;
            repository.kinds |= INDEX;
        } else {
            repository.pending_paths.push_back(text);
            repository.pending_set.insert(text);
        }
    }
    repository.kinds |= WORKTREE;
    note_change_time(repository, now);
}

bool is_tracked(RepoFilterState& state, std::string_view rel_path) {
    load_index_sets(state);
    if (std::holds_alternative<index_sets::Unavailable>(state.index_sets))
        return true;
    const auto* ready = std::get_if<index_sets::Ready>(&state.index_sets);
    if (!ready)
        return true;
    return ready->tracked.contains(state.ignore_case ? utils::ascii_lowered(rel_path)
                                                     : std::string(rel_path));
}

bool is_ignored(RepoFilterState& state, std::string_view rel_path, std::optional<std::string_view> abs_path) {
    ensure_config(state);
    if (!state.ignore_stack)
        return false;
    const gitignore::IgnoreStack& stack = *state.ignore_stack;
    gitignore::IgnoreFileList dir_files = stack.dir_files;
    if (auto root = dir_ignore_file(state, ""))
        dir_files.push_back(std::move(root));

    const auto match = [&](std::string_view path, bool is_dir) {
        const size_t offset = gitignore::basename_offset_of(path);
        auto result = gitignore::match_ignore_files(dir_files, path, offset, is_dir, state.ignore_case);
        if (result == gitignore::IgnoreMatch::NoMatch)
            result =
                gitignore::match_ignore_files(stack.global_files, path, offset, is_dir, state.ignore_case);
        return result;
    };

    for (size_t slash = rel_path.find('/'); slash != std::string_view::npos;
         slash = rel_path.find('/', slash + 1)) {
        const std::string dir(rel_path.substr(0, slash));
        if (match(dir, true) == gitignore::IgnoreMatch::Ignored) {
            state.last_ignored_dir = dir;
            return true;
        }
        if (auto file = dir_ignore_file(state, dir))
            dir_files.push_back(std::move(file));
    }

    bool is_dir = false;
    if (abs_path) {
        struct stat metadata {};
        is_dir = ::lstat(std::string(*abs_path).c_str(), &metadata) == 0 && S_ISDIR(metadata.st_mode);
    }
    return match(rel_path, is_dir) == gitignore::IgnoreMatch::Ignored;
}

std::shared_ptr<const gitignore::IgnoreFile> dir_ignore_file(RepoFilterState& state, const std::string& d) {
    auto cached = state.gitignore_cache.find(d);
    if (cached != state.gitignore_cache.end())
        return cached->second;
    auto file = gitignore::read_dir_gitignore(state.work_dir, d);
    state.gitignore_cache.emplace(d, file);
    return file;
}

void reset_caches(RepoFilterState& state) {
    state.index_sets = index_sets::Stale{};
    state.ignore_stack.reset();
    state.last_ignored_dir.reset();
    state.gitignore_cache.clear();
    state.submodule_states.clear();
}

void invalidate_gitignore(RepoFilterState& state, std::string_view rel_path) {
    state.gitignore_cache.clear();
    state.last_ignored_dir.reset();
    for (auto& [submodule, entry] : state.submodule_states) {
        if (rel_path.size() > submodule.size() && rel_path.starts_with(submodule) &&
            rel_path[submodule.size()] == '/') {
            if (RepoFilterState* sub = state_of(entry))
                invalidate_gitignore(*sub, rel_path.substr(submodule.size() + 1));
            return;
        }
    }
}

void reset_submodule_index_sets(RepoFilterState& state) {
    for (auto& [submodule, entry] : state.submodule_states) {
        if (RepoFilterState* sub = state_of(entry)) {
            sub->index_sets = index_sets::Stale{};
            reset_submodule_index_sets(*sub);
        }
    }
}

void handle_event(IgnoreFilter& filter, std::string_view path) {
    const TimePoint now = filter.now();

    // Each git directory that holds the path judges it by its own layout: that of a submodule or a linked
    // worktree lies inside the main one's, where only the main one's own files count for it (a
    // submodule's index, say).
    for (auto entry = filter.git_dirs.rbegin(); entry != filter.git_dirs.rend(); ++entry) {
        const auto relative = paths::relative_to(path, entry->first);
        if (!relative)
            continue;
        const auto classification = classify(paths::components(*relative));
        if (!classification)
            continue;
        for (const std::string& id : entry->second) {
            auto found = filter.repositories.find(id);
            if (found != filter.repositories.end())
                git_dir_change(found->second, *classification, entry->first, now);
        }
    }

    bool nested = false;
    for (auto entry = filter.work_dirs.rbegin(); entry != filter.work_dirs.rend(); ++entry) {
        const auto relative = paths::relative_to(path, entry->first);
        if (!relative || relative->empty() || *relative == ".git" || relative->starts_with(".git/")) {
            // The git directory of the deepest working tree is its own: those around it see the path as in
            // that working tree.
            nested = nested || (relative && !relative->empty());
            continue;
        }
        for (const std::string& id : entry->second) {
            auto found = filter.repositories.find(id);
            if (found != filter.repositories.end())
                work_tree_event(found->second, *relative, path, nested, now);
        }
        nested = true;
    }
}

void handle_message(IgnoreFilter& filter, FilterMessage message) {
    const TimePoint now = filter.now();
    const auto repository = [&](const std::string& id) -> WatchedRepository* {
        auto found = filter.repositories.find(id);
        return found == filter.repositories.end() ? nullptr : &found->second;
    };
    std::visit(Overloaded{
                   [&](message::Event& event) { handle_event(filter, event.path); },
                   [&](message::Rescan& lost) { rescan(filter, lost.path, now); },
                   [&](message::AddGitDir& added) { filter.git_dirs[added.git_dir].push_back(added.id); },
                   [&](message::Watch& watch) {
                       filter.work_dirs[watch.work_dir].push_back(watch.id);
                       WatchedRepository fresh;
                       fresh.state.work_dir = std::move(watch.work_dir);
                       fresh.state.git_dir = std::move(watch.git_dir);
                       fresh.state.worktree_git_dir = std::move(watch.worktree_git_dir);
                       fresh.state.index_path = std::move(watch.index_path);
                       fresh.last_event = now;
                       filter.repositories.insert_or_assign(watch.id, std::move(fresh));
                   },
                   [&](message::Unwatch& unwatch) {
                       remove_id(filter.git_dirs, unwatch.id);
                       remove_id(filter.work_dirs, unwatch.id);
                       filter.repositories.erase(unwatch.id);
                   },
                   [&](message::Pause& pause) {
                       if (WatchedRepository* watched = repository(pause.id)) {
                           watched->paused = true;
                           clear_pending(*watched);
                       }
                   },
                   [&](message::Resume& resume) {
                       if (WatchedRepository* watched = repository(resume.id)) {
                           watched->paused = false;
                           watched->resumed_at = now;
                           reset_caches(watched->state);
                       }
                   },
                   [&](message::SetSubmodules& submodules) {
                       if (WatchedRepository* watched = repository(submodules.id))
                           watched->submodule_paths = std::move(submodules.paths);
                   },
               },
               message);
}

void deliver_due(IgnoreFilter& filter, const Deliver& deliver) {
    static const char* const no_paths[1] = {nullptr};
    const TimePoint now = filter.now();
    for (auto& [id, repository] : filter.repositories) {
        if (repository.paused || repository.kinds == 0)
            continue;
        const bool due = now - repository.last_event >= QUIET_TIME ||
                         (repository.first_event && now - *repository.first_event >= MAX_DELAY);
        if (!due)
            continue;
        if (id.find('\0') == std::string::npos) {
            std::vector<const char*> texts;
            texts.reserve(repository.pending_paths.size());
            for (const std::string& path : repository.pending_paths)
                if (path.find('\0') == std::string::npos)
                    texts.push_back(path.c_str());
            deliver(id.c_str(), repository.kinds, texts.empty() ? no_paths : texts.data(), texts.size());
        }
        clear_pending(repository);
    }
}

void run_monitor_loop(MessageChannel::Receiver& receiver, IgnoreFilter& filter, const Deliver& deliver) {
    for (;;) {
        std::optional<FilterMessage> message;
        const auto status = receiver.receive_until(Clock::now() + LOOP_WAIT, message);
        if (status == MessageChannel::Status::Closed) {
            filter = IgnoreFilter{};
            return;
        }
        if (status == MessageChannel::Status::Message) {
            handle_message(filter, std::move(*message));
            // A steady flood of events must not hold back deliveries beyond the loop's period.
            const TimePoint drain_end = Clock::now() + LOOP_WAIT;
            while (Clock::now() < drain_end) {
                auto next = receiver.try_receive();
                if (!next)
                    break;
                handle_message(filter, std::move(*next));
            }
        }
        deliver_due(filter, deliver);
    }
}

} // namespace fs_monitor::ignore_filter
