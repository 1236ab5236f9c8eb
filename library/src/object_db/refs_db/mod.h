#pragma once

// References as the readers return them, and the filters shared by every reference backend.

#include <string>
#include <variant>
#include <vector>

#include "oid.h"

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

} // namespace object_db::refs_db
