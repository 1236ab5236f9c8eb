// Commit change lists through the C interface: the files a commit (or a pair of trees) changes, and what an
// amend of HEAD would commit.

#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "ffi/changed_files.h"
#include "ffi/ffi.h"
#include "object_db/diff_index.h"
#include "object_db/index/index.h"
#include "object_db/object/parsing.h"
#include "object_db/refs_db/refs_db.h"
#include "object_db/rename_detection.h"
#include "object_db/tree.h"
#include "parsing/parsing.h"

namespace {

using object_db::FileChange;
using object_db::TreeObject;

// Annotated tags that point at tags are followed this deep, as git does.
constexpr int kMaxTagDepth = 16;
// git gives up on symbolic references nested deeper than this; a loop ends here too.
constexpr int kMaxSymrefDepth = 5;

// A commit, a tree, or an annotated tag that leads to one of them, as the tree it stands for.
Result<TreeObject> peel_to_tree_through_tags(const ObjectDb& db, ObjectId id, Inflater& inflater) {
    // Depth 0 reads the id itself, so up to 17 objects are read: 16 nested tags and then a commit
    // still resolve at depth 16, while a 17th tag ends in the error below.
    for (int depth = 0; depth <= kMaxTagDepth; ++depth) {
        BT_ASSIGN_OR_RETURN(std::optional<RawObject> object, object_db::find_object(db, id, inflater));
        // A missing object is not refused here: peel_to_tree decides its outcome, as it does for a
        // commit. This matters for the empty tree id that revision_changes puts in for a root
        // commit, which need not be stored in a repository.
        if (!object || object->kind == ObjectKind::Commit)
            return object_db::peel_to_tree(db, id, inflater);
        if (object->kind == ObjectKind::Tree)
            return TreeObject{id, ObjectKind::Tree, std::move(object->data)};
        if (object->kind != ObjectKind::Tag)
            return std::unexpected(
                Error::format("{} is a {}, not a tree, commit or tag", id.to_hex(), object->kind));
        BT_ASSIGN_OR_RETURN(const object_db::object::parsing::TagHeaders tag,
                            add_context(object_db::object::parsing::parse_tag_headers(object->data),
                                        [&] { return fmt::format("parse tag {}", id.to_hex()); }));
        // Only the target's id is taken from the tag; what kind of object it is shows when the
        // next round reads it.
        id = tag.target;
    }
    return std::unexpected(
        Error::format("tags nested deeper than {} levels at {}", kMaxTagDepth, id.to_hex()));
}

// The first parent of a commit; nothing for a root commit, and nothing at all (the outer optional) when the
// commit does not exist.
Result<std::optional<std::optional<ObjectId>>> first_parent(const ObjectDb& db, const ObjectId& id,
                                                            Inflater& inflater) {
    BT_ASSIGN_OR_RETURN(const std::optional<RawObject> commit,
                        add_context(object_db::read_object(db, id, inflater),
                                    [&] { return fmt::format("get commit {}", id.to_hex()); }));
    if (!commit)
        return std::nullopt;
    BT_ASSIGN_OR_RETURN(const object_db::object::parsing::CommitHeaders headers,
                        add_context(object_db::object::parsing::parse_commit_headers(commit->data),
                                    [&] { return fmt::format("parse commit {}", id.to_hex()); }));
    // The inner optional is spelled out because a bare std::nullopt would empty the outer one, and
    // the caller would take a root commit for a missing one.
    if (headers.parents.empty())
        return std::optional<std::optional<ObjectId>>(std::optional<ObjectId>());
    return std::optional<std::optional<ObjectId>>(headers.parents.front());
}

// The last step of both change lists. *out is assigned only after rename detection and the
// conversion have succeeded, so on an error the caller has nothing to release.
Result<void> write_changes(std::vector<FileChange> changes, const ObjectDb& db, Inflater& inflater,
                           BtChangedFiles* out) {
    BT_ASSIGN_OR_RETURN(
        const std::vector<FileChange> renamed,
        add_context(object_db::tree::detect_renames(db, inflater, std::move(changes), utils::CancelFlag()),
                    "detect renames"));
    // The array now belongs to the caller. Its capacity goes along because the release tells an
    // empty list's placeholder, which was never allocated, by a capacity of 0.
    BT_ASSIGN_OR_RETURN(const ffi::ChangedFileArray array, ffi::changed_files_to_bt(renamed));
    *out = BtChangedFiles{array.files, array.len, array.capacity};
    return {};
}

Result<ObjectDb> open_db(const RepoPath& paths) {
    return add_context(object_db::open_object_db(paths),
                       [&] { return fmt::format("open object db at '{}'", paths.git_dir); });
}

// false when the commit to compare does not exist.
Result<bool> revision_changes(const BtRepoPath* repo, const BtOid* from, const BtOid* to,
                              BtChangedFiles* out) {
    BT_ASSIGN_OR_RETURN(const RepoPath paths, ffi::repo_path_from_bt(*repo));
    BT_ASSIGN_OR_RETURN(const ObjectDb db, open_db(paths));
    Inflater inflater;
    const ObjectId new_id = ObjectId::from_bt(*to);
    ObjectId old_id;
    // Only the last branch can return false. With from given, or at a shallow boundary, no parent
    // is looked up, and a missing object is left to the comparison below.
    if (from) {
        old_id = ObjectId::from_bt(*from);
    } else if (db.shallow.contains(new_id)) {
        // The parents of a shallow boundary commit are not in the repository.
        old_id = object_db::empty_tree_id();
    } else {
        // A missing commit returns false, a root commit is compared with the empty tree, so that
        // its whole content counts as added, and a merge is compared with its first parent alone.
        BT_ASSIGN_OR_RETURN(const auto parent, first_parent(db, new_id, inflater));
        if (!parent)
            return false;
        old_id = parent->value_or(object_db::empty_tree_id());
    }

    // The lambda is called at once: the early returns of its macros end in compared, so that each
    // failure gets the same context with both ids.
    auto compared = [&]() -> Result<std::vector<FileChange>> {
        BT_ASSIGN_OR_RETURN(const TreeObject old_tree, peel_to_tree_through_tags(db, old_id, inflater));
        BT_ASSIGN_OR_RETURN(const TreeObject new_tree, peel_to_tree_through_tags(db, new_id, inflater));
        std::vector<FileChange> changes;
        std::string path;
        BT_TRY(object_db::tree::walk_tree_recursive(db, inflater, old_tree, new_tree, path, changes));
        return changes;
    }();
    if (!compared)
        return std::unexpected(std::move(compared).error().context(
            fmt::format("tree diff {} {}", old_id.to_hex(), new_id.to_hex())));
    BT_TRY(write_changes(std::move(*compared), db, inflater, out));
    return true;
}

// The id HEAD ends at through the symbolic references of the listing; nothing when a name on the way is
// not listed (an unborn branch).
Result<std::optional<ObjectId>> head_in(const std::vector<object_db::refs_db::RefRecord>& refs) {
    // The map holds views of the names and pointers to the targets inside refs, so it copies no
    // strings and must not outlive the listing.
    std::unordered_map<std::string_view, const object_db::refs_db::RefTarget*> by_name;
    for (const auto& ref : refs)
        by_name.emplace(ref.name, &ref.target);
    std::string_view name = "HEAD";
    // Six names are looked up at most, HEAD and five more. With HEAD pointing at a branch that
    // holds an id, depth 0 finds the branch's name and depth 1 the id.
    for (int depth = 0; depth <= kMaxSymrefDepth; ++depth) {
        const auto found = by_name.find(name);
        if (found == by_name.end())
            return std::nullopt;
        if (const auto* id = std::get_if<ObjectId>(found->second))
            return *id;
        name = std::get<object_db::refs_db::SymbolicTarget>(*found->second).name;
    }
    return std::unexpected(Error::format("symbolic references nest deeper than {} levels at '{}'",
                                         kMaxSymrefDepth, parsing::decode_string(name))
                               .context("resolve HEAD"));
}

// An amend replaces HEAD, so the index is compared with HEAD's first parent and not with HEAD: the
// list holds what HEAD changed together with what is staged since.
Result<bool> amend_changes(const BtRepoPath* repo, BtChangedFiles* out) {
    BT_ASSIGN_OR_RETURN(const RepoPath paths, ffi::repo_path_from_bt(*repo));
    BT_ASSIGN_OR_RETURN(const ObjectDb db, open_db(paths));
    Inflater inflater;
    BT_ASSIGN_OR_RETURN(const std::vector<object_db::refs_db::RefRecord> refs,
                        add_context(object_db::refs_db::read_references(paths, db), "get references"));
    BT_ASSIGN_OR_RETURN(const std::optional<ObjectId> head, head_in(refs));
    // Stays empty both for an unborn branch and for a HEAD that is a root commit: either way there
    // is no parent to compare with.
    std::optional<ObjectId> parent;
    if (head) {
        BT_ASSIGN_OR_RETURN(const auto found, first_parent(db, *head, inflater));
        if (!found)
            return false;
        // Unwraps the outer optional only; the inner one may still be empty.
        parent = *found;
    }
    BT_ASSIGN_OR_RETURN(const object_db::index::Index index,
                        add_context(object_db::index::open_index(paths), "open index"));
    BT_ASSIGN_OR_RETURN(std::vector<FileChange> changes,
                        add_context(object_db::diff_index::diff_tree_to_index(
                                        paths, db, inflater, index, parent, false, utils::CancelFlag()),
                                    "diff index to tree"));
    BT_TRY(write_changes(std::move(changes), db, inflater, out));
    return true;
}

// A missing commit is a result code of its own, not an error. When it is returned, *out has not
// been written.
BtResult found_entry(Result<bool> outcome) {
    if (!outcome)
        return ffi::error_to_bt_result(std::move(outcome).error());
    return *outcome ? BT_RESULT_SUCCESS : BT_RESULT_NOT_FOUND;
}

} // namespace

extern "C" {

// repo, to and out must not be null, as they are dereferenced without a check; a null from asks
// for the comparison with the first parent.
BtResult bt_revision_changes_read(const BtRepoPath* repo, const BtOid* from, const BtOid* to,
                                  BtChangedFiles* out) {
    return found_entry(revision_changes(repo, from, to, out));
}

BtResult bt_amend_changes_read(const BtRepoPath* repo, BtChangedFiles* out) {
    return found_entry(amend_changes(repo, out));
}

// Takes the three fields just as they were handed out, once for each array. The path strings go
// with the records, so a caller that needs them longer copies them first.
void bt_changed_files_free(BtChangedFiles* files) {
    ffi::release_changed_files(files->files, files->files_len, files->files_capacity);
}

} // extern "C"
