/*
 * Gathers the new ids from a repository's reflogs in either storage format. collect_reflog_commits
 * lists the existing references and the worktree directories, then hands both to
 * collect_from_files or collect_from_reftable, depending on whether the git directory has a
 * reftable folder. Both fill one set, so an id met in several logs appears once. HEAD logs come
 * from the main directory and from every listed worktree; other logs count only for listed
 * references, and per-worktree names only for the opened worktree. The first error ends the
 * collection.
 */
#include "object_db/refs_db/reflog/reflog.h"

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_set>

#include <fmt/format.h>

#include "object_db/refs_db/reflog/files.h"
#include "object_db/refs_db/reflog/reftable.h"
#include "object_db/refs_db/refs_db.h"
#include "object_db/refs_db/text.h"
#include "object_db/worktree_dirs.h"
#include "utils.h"

namespace object_db::refs_db::reflog {

namespace {

std::optional<std::string> real_path(const std::string& path) {
    char buffer[PATH_MAX];
    // realpath needs a buffer of PATH_MAX bytes and fails when the path does not exist, which
    // gives nothing here.
    if (!::realpath(path.c_str(), buffer))
        return std::nullopt;
    return std::string(buffer);
}

// Whether a worktrees/<entry> directory is the opened worktree's git directory.
bool is_same_directory(const std::string& a, const std::string& b) {
    const auto real_a = real_path(a);
    const auto real_b = real_path(b);
    // Resolved paths see through symbolic links. If either side cannot be resolved, the paths are
    // compared as they are written.
    if (real_a && real_b)
        return *real_a == *real_b;
    return text::same_path(a, b);
}

Result<void> collect_from_files(const RepoPath& paths, const std::unordered_set<std::string>& ref_names,
                                const std::vector<std::string>& worktrees,
                                std::unordered_set<ObjectId>& result) {
    std::vector<std::string> logs;
    // HEAD logs are added without a look at ref_names, which holds only names under "refs/". A
    // worktree that has no HEAD log adds nothing, because read_reflog gives an empty list for a
    // missing file.
    logs.push_back(utils::join_path(utils::join_path(paths.git_dir, "logs"), "HEAD"));
    for (const std::string& worktree : worktrees)
        logs.push_back(utils::join_path(utils::join_path(worktree, "logs"), "HEAD"));
    const bool linked = paths.worktree_git_dir.has_value();
    BT_ASSIGN_OR_RETURN(const auto common, files::list_reflog_files(paths.git_dir));
    // In a linked worktree, the per-worktree logs in the common directory belong to the main
    // worktree, so they are left out here and the worktree's own are taken below. Otherwise the
    // common directory is the opened one and all its listed names count.
    for (const auto& file : common)
        if (ref_names.contains(file.name) && !(linked && is_per_worktree_ref(file.name)))
            logs.push_back(file.path);
    if (linked) {
        BT_ASSIGN_OR_RETURN(const auto own, files::list_reflog_files(*paths.worktree_git_dir));
        for (const auto& file : own)
            if (ref_names.contains(file.name) && is_per_worktree_ref(file.name))
                logs.push_back(file.path);
    }
    for (const std::string& path : logs) {
        BT_ASSIGN_OR_RETURN(const auto entries, add_context(files::read_reflog(path), [&] {
                                return fmt::format("read reflog '{}'", path);
                            }));
        for (const auto& entry : entries)
            result.insert(entry.new_id);
    }
    return {};
}

Result<void> collect_from_reftable(const RepoPath& paths, const std::unordered_set<std::string>& ref_names,
                                   const std::vector<std::string>& worktrees, Inflater& inflater,
                                   std::unordered_set<ObjectId>& result) {
    BT_ASSIGN_OR_RETURN(const auto stack,
                        refs_db::reftable::read_table_list(utils::join_path(paths.git_dir, "reftable")));
    const bool linked = paths.worktree_git_dir.has_value();
    reftable::LogEntryKeySet seen;
    BT_TRY(reftable::scan_logs(stack, inflater, [&](const reftable::LogRecord& record) {
        const bool taken = record.name == "HEAD" || (ref_names.contains(std::string(record.name)) &&
                                                     !(linked && is_per_worktree_ref(record.name)));
        // The order of the conditions matters: a deletion must enter its key too, so that it hides
        // the same entry in the older tables visited later.
        if (taken && reftable::enter_log_entry(seen, record) && record.kind == reftable::LogKind::Update)
            result.insert(record.new_id);
        return reftable::ScanStep::Continue;
    }));
    for (const std::string& worktree : worktrees) {
        // Each worktree has its own stack, but only the opened one may contribute more than HEAD,
        // since ref_names was listed for it.
        const bool opened = linked && is_same_directory(worktree, *paths.worktree_git_dir);
        BT_TRY(reftable::collect_worktree_reflog_commits(utils::join_path(worktree, "reftable"), inflater,
                                                         result, opened, ref_names));
    }
    return {};
}

} // namespace

Result<std::vector<ObjectId>> collect_reflog_commits(const RepoPath& paths, const ObjectDb& db,
                                                     Inflater& inflater) {
    BT_ASSIGN_OR_RETURN(const auto refs, add_context(read_references(paths, db), "read references"));
    std::unordered_set<std::string> ref_names;
    for (const auto& ref : refs)
        if (ref.name.starts_with("refs/"))
            ref_names.insert(ref.name);

    BT_ASSIGN_OR_RETURN(const auto worktrees, list_worktree_dirs(paths.git_dir));
    std::unordered_set<ObjectId> result;
    if (text::is_directory(utils::join_path(paths.git_dir, "reftable")))
        BT_TRY(collect_from_reftable(paths, ref_names, worktrees, inflater, result));
    else
        BT_TRY(collect_from_files(paths, ref_names, worktrees, result));
    // The log entry of a deleted reference has the all-zero id as its new id, which names no
    // object to start a walk from.
    result.erase(ObjectId{});
    return std::vector<ObjectId>(result.begin(), result.end());
}

} // namespace object_db::refs_db::reflog
