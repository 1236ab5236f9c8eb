#pragma once

// The per-call object database and the repository paths that every entry point works on: loose objects,
// packs and the objects directories named by alternates files, plus the shallow commits of the repository.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "error.h"
#include "object_db/inflater.h"
#include "object_db/once_cell.h"
#include "oid.h"

// The owned form of BtRepoPath. All three are valid UTF-8.
struct RepoPath {
    std::string work_dir;
    std::string git_dir;                         // the common git directory
    std::optional<std::string> worktree_git_dir; // the private git directory of a linked worktree
};

// The kind of an object. Pack files number kinds differently; a packed object is reported with these.
enum class ObjectKind : uint8_t { Tree = 0, Blob = 1, Commit = 2, Tag = 3 };

// One object as read: its kind and its content without the header.
struct RawObject {
    ObjectKind kind;
    std::string data;
};

namespace object_db {

namespace pack {
struct PackList;
}
namespace commit_graph {
struct CommitGraph;
}

// The "tree", "blob", "commit" or "tag" of a loose header.
std::string_view object_kind_name(ObjectKind kind);

} // namespace object_db

template <> struct fmt::formatter<ObjectKind> : fmt::formatter<std::string_view> {
    template <typename Context> auto format(ObjectKind kind, Context& context) const {
        return fmt::formatter<std::string_view>::format(object_db::object_kind_name(kind), context);
    }
};

// The object database of one call. Shared by reference among the threads of that call: everything is
// read-only after the open except the set-once pack list and commit-graph.
struct ObjectDb {
    std::string work_dir;
    std::string git_dir;
    std::optional<std::string> worktree_git_dir;
    // The objects directories to search: the repository's own first, then its alternates (depth first, in
    // file order).
    std::vector<std::string> object_dirs;
    // The commits listed in the "shallow" file; the walks treat them as having no parents.
    std::unordered_set<ObjectId> shallow;
    // Built on the first lookup; a failed build leaves it unbuilt.
    OnceCell<object_db::pack::PackList> packs;
    // Loaded on first use by the commit-graph reader.
    OnceCell<object_db::commit_graph::CommitGraph> commit_graph;

    ObjectDb();
    ~ObjectDb();
    ObjectDb(ObjectDb&&) noexcept;
    ObjectDb& operator=(ObjectDb&&) noexcept;
};

namespace object_db {

Result<ObjectDb> open_object_db(const RepoPath& path);

// Appends directory and, depth first, the directories its "info/alternates" names. Depth 0 is the
// repository's own objects directory; more than five levels below it is an error.
Result<void> load_alternates(const std::string& directory, std::vector<std::string>& object_dirs, int depth);

// The database's packs, listed on first use.
Result<const pack::PackList*> packs_of(const ObjectDb& db);

// Gives back the memory of the pages that reads brought in from the files the database keeps mapped (pack
// indexes and data, the commit-graph), once a long read is done with them: the kernel keeps them cached,
// and a later read maps them again. Safe while other threads read.
void release_mapped_pages(const ObjectDb& db);

// Gives back, when it goes, the pages that a call's reads brought in from a database kept open across calls:
// a lookup by id maps the pages around every probe of an index's binary search, so that a few hundred
// lookups (a page of commit headers) would leave most of a large index resident for as long as the
// database stays open.
struct ReleaseMappedPagesOnExit {
    std::shared_ptr<const ObjectDb> db;
    ~ReleaseMappedPagesOnExit() {
        if (db)
            release_mapped_pages(*db);
    }
};

// Packs first (newest index first), then loose objects in every objects directory. Nothing when absent.
Result<std::optional<RawObject>> find_object(const ObjectDb& db, const ObjectId& id, Inflater& inflater);

// A commit object; any other kind fails with the "not a commit object" error (see is_not_commit_error).
Result<std::optional<RawObject>> read_object(const ObjectDb& db, const ObjectId& id, Inflater& inflater);

// "tree", "blob", "commit" or "tag"; anything else fails with "parse object type in '<name>'".
Result<ObjectKind> parse_object_kind(std::string_view name);

// The error of read_object for an object that is not a commit: "not a commit object".
Error not_commit_error();
// Whether an error chain ends in the error above, so that walks can treat it as the absence of a commit.
bool is_not_commit_error(const Error& error);

// The "find obj <id>" error of the tree readers, and the same text as a context message.
Error find_obj_error(const ObjectId& id);
std::string find_obj_message(const ObjectId& id);

// message alone when either text is longer than 40 bytes or holds a blank or a line feed, otherwise
// "<message> (<left> vs <right>)".
Error mismatch_error_text(std::string_view message, std::string_view left, std::string_view right);

// As above for any values fmt can print (names as their name, numbers in decimal).
template <typename Left, typename Right>
Error mismatch_error(std::string_view message, const Left& left, const Right& right) {
    return mismatch_error_text(message, fmt::format("{}", left), fmt::format("{}", right));
}

} // namespace object_db
