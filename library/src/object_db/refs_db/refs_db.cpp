/*
 * Lists a repository's references and resolves HEAD for two storage backends, loose and packed
 * files or a reftable stack. read_references picks the backend from the common git directory and
 * passes the work to one reader for each. In a linked worktree (worktree_git_dir set) both readers
 * drop the per-worktree names of the common directory and add those of the worktree's own
 * directory, then sort, because the added records arrive at the end. The name checks are pure
 * functions of the bytes they get, and no state is kept between calls.
 */
#include "object_db/refs_db/refs_db.h"

#include <algorithm>

#include "object_db/object_db.h"
#include "object_db/refs_db/files.h"
#include "object_db/refs_db/reftable.h"
#include "object_db/refs_db/reftable_db.h"
#include "object_db/refs_db/text.h"
#include "utils.h"

namespace object_db::refs_db {

bool is_per_worktree_ref(std::string_view name) {
    return name.starts_with("refs/bisect/") || name.starts_with("refs/worktree/") ||
           name.starts_with("refs/rewritten/");
}

void remove_per_worktree_refs(std::vector<RefRecord>& refs) {
    std::erase_if(refs, [](const RefRecord& ref) { return is_per_worktree_ref(ref.name); });
}

void keep_per_worktree_refs(std::vector<RefRecord>& refs) {
    std::erase_if(refs, [](const RefRecord& ref) { return !is_per_worktree_ref(ref.name); });
}

// Stable, so records with equal names keep the order in which the caller put them together.
void sort_refs_by_name(std::vector<RefRecord>& refs) {
    // std::string compares as unsigned bytes through char_traits<char>::compare (memcmp).
    std::stable_sort(refs.begin(), refs.end(),
                     [](const RefRecord& a, const RefRecord& b) { return a.name < b.name; });
}

// An empty name passes, since all_of holds for an empty range; is_root_ref tests for that case
// first.
bool has_root_ref_syntax(std::string_view name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || c == '-' || c == '_'; });
}

bool is_root_ref(std::string_view name) {
    if (name.empty() || !has_root_ref_syntax(name))
        return false;
    // Accepts names such as ORIG_HEAD by their ending. Plain HEAD has no underscore, so it falls
    // through to the fixed list below.
    if (name.ends_with("_HEAD"))
        return name != "FETCH_HEAD" && name != "MERGE_HEAD";
    return name == "HEAD" || name == "AUTO_MERGE" || name == "BISECT_EXPECTED_REV" ||
           name == "NOTES_MERGE_PARTIAL" || name == "NOTES_MERGE_REF" || name == "MERGE_AUTOSTASH";
}

// Works in two passes: first the components between slashes, then single bytes and pairs of bytes.
bool is_valid_ref_name(std::string_view name) {
    if (name.empty() || name == "@" || name.ends_with('.'))
        return false;
    size_t start = 0;
    for (;;) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view component = name.substr(start, end - start);
        // An empty component covers a leading, doubled or trailing slash: "refs/heads/" gives
        // "refs", "heads" and then an empty one starting at 11, the length of the name.
        if (component.empty() || component.starts_with('.') || component.ends_with(".lock"))
            return false;
        // Leaving here keeps start at or below name.size(); a larger start would make substr
        // throw.
        if (end == name.size())
            break;
        start = end + 1;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        // Unsigned, because where char is signed a UTF-8 byte of 0x80 or more would be negative
        // and count as a control character.
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '~' || c == '^' || c == ':' || c == '?' || c == '*' ||
            c == '[' || c == '\\')
            return false;
        // Pairs are recognised at their second byte; i > 0 keeps name[i - 1] inside the name.
        if (i > 0 && ((c == '.' && name[i - 1] == '.') || (c == '{' && name[i - 1] == '@')))
            return false;
    }
    return true;
}

// Looser than is_valid_ref_name for names below refs/: "refs/a..b" passes here, as only a whole
// component of "." or ".." could change the directory, while "refs/a/../b" is refused.
bool is_safe_ref_name(std::string_view name) {
    if (name.starts_with("refs/")) {
        const std::string_view rest = name.substr(5);
        if (rest.empty() || rest.starts_with('/') || rest.ends_with('/'))
            return false;
        // Normalised: no empty, "." or ".." component.
        size_t start = 0;
        for (;;) {
            size_t end = rest.find('/', start);
            if (end == std::string_view::npos)
                end = rest.size();
            const std::string_view component = rest.substr(start, end - start);
            if (component.empty() || component == "." || component == "..")
                return false;
            if (end == rest.size())
                return true;
            start = end + 1;
        }
    }
    // Reached only without the "refs/" prefix. Unlike has_root_ref_syntax, this refuses "-" and
    // the empty name.
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; });
}

bool uses_reftable(const std::string& git_dir, const std::string& common_git_dir) {
    return text::is_directory(utils::join_path(git_dir, "reftable")) ||
           text::is_directory(utils::join_path(common_git_dir, "reftable"));
}

namespace {

Result<std::vector<RefRecord>> read_reftable_references(const RepoPath& paths) {
    BT_ASSIGN_OR_RETURN(std::vector<RefRecord> refs,
                        reftable::read_all_refs(utils::join_path(paths.git_dir, "reftable")));
    if (!paths.worktree_git_dir)
        return refs;
    // The common stack also holds the main worktree's HEAD, other root references and per-worktree
    // references. They must go before the worktree's own are added, or HEAD could be listed twice.
    std::erase_if(refs, [](const RefRecord& ref) {
        return has_root_ref_syntax(ref.name) || is_per_worktree_ref(ref.name);
    });
    BT_ASSIGN_OR_RETURN(std::vector<RefRecord> own,
                        reftable::read_all_refs(utils::join_path(*paths.worktree_git_dir, "reftable")));
    refs.insert(refs.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    // One sort by bytes also puts the root references first, since capital letters come before the
    // "r" of "refs/".
    sort_refs_by_name(refs);
    return refs;
}

Result<std::vector<RefRecord>> read_file_references(const RepoPath& paths, const ObjectDb& db,
                                                    std::vector<SkippedRef>& left_out) {
    std::vector<SkippedRef> skipped;
    BT_ASSIGN_OR_RETURN(
        std::vector<RefRecord> refs,
        files::read_root_refs(paths.worktree_git_dir ? *paths.worktree_git_dir : paths.git_dir));
    // Kept apart from the packed list, because only a broken loose file may hide a packed record
    // below.
    std::vector<SkippedRef> loose_skipped;
    BT_ASSIGN_OR_RETURN(
        std::vector<RefRecord> loose,
        add_context(files::read_loose_refs(paths.git_dir, paths, db, loose_skipped), "read loose refs"));
    BT_ASSIGN_OR_RETURN(std::vector<RefRecord> packed,
                        add_context(files::read_packed_refs(paths, db, skipped), "read packed refs"));
    // A broken loose file still hides the packed record of its name, as it does for git.
    std::erase_if(packed, [&](const RefRecord& ref) {
        return std::any_of(loose_skipped.begin(), loose_skipped.end(),
                           [&](const SkippedRef& broken) { return broken.name == ref.name; });
    });
    // From here the common directory supplies shared names only. The worktree's own directory is
    // then read for per-worktree names, and shared names found there are dropped.
    if (paths.worktree_git_dir) {
        remove_per_worktree_refs(loose);
        remove_per_worktree_refs(packed);
        std::erase_if(loose_skipped, [](const SkippedRef& ref) { return is_per_worktree_ref(ref.name); });
        std::erase_if(skipped, [](const SkippedRef& ref) { return is_per_worktree_ref(ref.name); });
        std::vector<SkippedRef> own_skipped;
        if (auto own = files::read_loose_refs(*paths.worktree_git_dir, paths, db, own_skipped)) {
            keep_per_worktree_refs(*own);
            std::erase_if(own_skipped, [](const SkippedRef& ref) { return !is_per_worktree_ref(ref.name); });
            skipped.insert(skipped.end(), own_skipped.begin(), own_skipped.end());
            loose.insert(loose.end(), std::make_move_iterator(own->begin()),
                         std::make_move_iterator(own->end()));
        }
    }
    // Nothing is added to left_out until the reads that can return an error have succeeded, so a
    // failed listing leaves the caller's list as it was.
    left_out.insert(left_out.end(), loose_skipped.begin(), loose_skipped.end());
    left_out.insert(left_out.end(), skipped.begin(), skipped.end());
    // The merge below needs both lists in name order, and the worktree's records were appended at
    // the end of loose.
    sort_refs_by_name(loose);
    sort_refs_by_name(packed);

    // Merge by name; a loose record hides a packed one of the same name.
    refs.reserve(refs.size() + loose.size() + packed.size());
    size_t l = 0;
    size_t p = 0;
    while (l < loose.size() || p < packed.size()) {
        // The size tests come first so that neither list is indexed past its end. With loose {a,
        // c} and packed {a, b}, the loose a is taken and the packed a skipped, then b and c
        // follow. The root references already in refs stay in front.
        if (p == packed.size() || (l < loose.size() && loose[l].name <= packed[p].name)) {
            if (p < packed.size() && loose[l].name == packed[p].name)
                ++p;
            refs.push_back(std::move(loose[l++]));
        } else {
            refs.push_back(std::move(packed[p++]));
        }
    }
    return refs;
}

} // namespace

Result<std::vector<RefRecord>> read_references(const RepoPath& paths, const ObjectDb& db,
                                               std::vector<SkippedRef>* skipped) {
    // Only the common directory is asked, so a linked worktree is listed with the backend of its
    // main repository.
    if (text::is_directory(utils::join_path(paths.git_dir, "reftable")))
        return read_reftable_references(paths);
    std::vector<SkippedRef> ignored;
    std::vector<SkippedRef>& left_out = skipped ? *skipped : ignored;
    // The caller's list may already hold entries; only those added from this index on are sorted.
    const size_t before = left_out.size();
    BT_ASSIGN_OR_RETURN(std::vector<RefRecord> refs, read_file_references(paths, db, left_out));
    // The file system lists loose files in no fixed order.
    std::stable_sort(left_out.begin() + static_cast<std::ptrdiff_t>(before), left_out.end(),
                     [](const SkippedRef& a, const SkippedRef& b) { return a.name < b.name; });
    return refs;
}

Result<std::optional<ObjectId>> resolve_head(const RepoPath& paths) {
    // HEAD belongs to each worktree, so a linked worktree starts from its own git directory.
    const std::string& first = paths.worktree_git_dir ? *paths.worktree_git_dir : paths.git_dir;
    if (uses_reftable(first, paths.git_dir)) {
        reftable::ReftableDb db(first, paths.git_dir);
        return reftable::resolve_ref(db, "HEAD", 5);
    }
    BT_ASSIGN_OR_RETURN(const RefTarget head, add_context(files::read_head_symref(first),
                                                          [&] { return "read head in '" + first + "'"; }));
    // A detached HEAD holds the id itself and needs no further lookup.
    if (const auto* id = std::get_if<ObjectId>(&head))
        return *id;
    return files::resolve_ref(first, paths.git_dir, std::get<SymbolicTarget>(head).name, 5);
}

} // namespace object_db::refs_db
