#pragma once

// References as the readers return them, the filters shared by every reference backend, the full listing
// of a repository's references and the resolution of HEAD, whichever backend the repository uses.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "error.h"
#include "oid.h"

struct ObjectDb;
struct RepoPath;

namespace object_db::refs_db {

// A symbolic target: the name of another reference (bytes).
struct SymbolicTarget {
    std::string name;
    bool operator==(const SymbolicTarget&) const = default;
};

// Direct with an object id, or Symbolic with another reference's name.
using RefTarget = std::variant<ObjectId, SymbolicTarget>;

struct RefRecord {
    std::string name; // the full name, such as refs/heads/main or HEAD (bytes)
    RefTarget target;
    bool operator==(const RefRecord&) const = default;
};

// Whether a name belongs to one worktree only: refs/bisect/, refs/worktree/ and refs/rewritten/.
bool is_per_worktree_ref(std::string_view name);

// Removes, in place and keeping order, every per-worktree record.
void remove_per_worktree_refs(std::vector<RefRecord>& refs);

// Keeps, in order, only the per-worktree records.
void keep_per_worktree_refs(std::vector<RefRecord>& refs);

// Sorts stably by name bytes (byte-wise, a proper prefix first).
void sort_refs_by_name(std::vector<RefRecord>& refs);

// Names made only of A to Z, "-" and "_" (the syntax of HEAD and the other pseudo references).
bool has_root_ref_syntax(std::string_view name);

// The root references listed with the others: HEAD, the *_HEAD files except FETCH_HEAD and MERGE_HEAD, and
// a few named pseudo references.
bool is_root_ref(std::string_view name);

// Whether git accepts a full reference name (its check-ref-format rules, one-level names allowed): no
// empty component, none that begins with "." or ends with ".lock", no "..", "@{", control character,
// blank, "~", "^", ":", "?", "*", "[" or "\\", not "@" and not ending with ".".
bool is_valid_ref_name(std::string_view name);

// Whether a name is harmless as a path below the git directory even when it is not a valid reference
// name: "refs/" followed by a normalised relative path, or a name of capital letters and "_" only.
bool is_safe_ref_name(std::string_view name);

// A reference the listing leaves out, as git does with a warning: a file under refs/ that holds neither
// an object id nor a symbolic reference, or a name git does not accept. The listing goes on without it.
struct SkippedRef {
    std::string name;   // for display: utils::printable_bytes of the name bytes
    std::string reason; // why, in a few words ("holds no object id")
    bool operator==(const SkippedRef&) const = default;
};

// Whether a directory named "reftable" exists in either git directory (symbolic links followed).
bool uses_reftable(const std::string& git_dir, const std::string& common_git_dir);

// Every reference of the repository: the root references in name order, then all others in name order;
// symbolic references unresolved, tags peeled. The common git directory decides the backend. The
// references left out are added to skipped when it is given.
Result<std::vector<RefRecord>> read_references(const RepoPath& paths, const ObjectDb& db,
                                               std::vector<SkippedRef>* skipped = nullptr);

// The id HEAD points at, or nothing for an unborn branch or a chain of symbolic references longer than
// five. A store that cannot be read or is corrupt is an error: callers must not take it for an empty
// repository.
Result<std::optional<ObjectId>> resolve_head(const RepoPath& paths);

} // namespace object_db::refs_db
