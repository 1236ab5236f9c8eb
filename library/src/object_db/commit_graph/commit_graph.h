#pragma once

// Commit-graph files (version 1, SHA-1) and split chains of them: the sorted tables of commit ids with
// parents, committer time and generation that let a walk skip inflating commit objects. Read-only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "mapped_file.h"
#include "oid.h"

namespace object_db::commit_graph {

// Start and end offsets (end exclusive) of a chunk within its file.
struct ByteRange {
    size_t start = 0;
    size_t end = 0;
    size_t size() const { return end - start; }
};

struct CommitGraphFile {
    std::string path;
    MappedFile map;
    std::array<uint32_t, 256> fanout{};
    ByteRange oid_lookup_range;
    ByteRange commit_data_range;
    std::optional<ByteRange> generation_data_range;
    std::optional<ByteRange> generation_data_overflow_range;
    std::optional<ByteRange> extra_edge_list_range;
    ObjectId checksum;

    uint32_t commit_count() const { return fanout[255]; }
};

// The open graph files, base layer first. Positions are global: each file's commits follow those of the
// files before it. An empty list stands for a repository without a commit-graph.
struct CommitGraph {
    std::vector<CommitGraphFile> files;
    // Corrected commit dates are used only when every layer has them; otherwise every layer gives its
    // topological levels, so that generations of one graph are always of one kind.
    bool use_generation_data = false;

    bool empty() const { return files.empty(); }
    uint64_t commit_count() const;
};

struct GraphCommit {
    uint64_t generation = 0;
    int64_t committer_time = 0;
    std::vector<ObjectId> parents;
    // The parents' global positions, beside parents.
    std::vector<uint64_t> parent_positions;
};

// No position known.
inline constexpr uint64_t kNoPosition = ~uint64_t(0);

// The commit-graph of an objects directory: "info/commit-graph", else the split chain, else that of the
// first alternate that has one. Nothing when there is none.
Result<std::optional<CommitGraph>> open_commit_graph(const std::string& objects_dir);

// Maps and validates one file.
Result<CommitGraphFile> open_commit_graph_file(const std::string& path);

// Nothing when no file holds the id.
Result<std::optional<GraphCommit>> find_commit(const CommitGraph& graph, const ObjectId& id);

// As find_commit, reusing out's parent storage; answers whether the id was found. A position hint (from a
// child's parent list) is checked against the id there and saves the search when it holds.
Result<bool> find_commit_into(const CommitGraph& graph, const ObjectId& id, GraphCommit& out,
                              uint64_t position_hint = kNoPosition);

// Whether a read of a commit gives its parents' ids, or only their positions: a reader that knows every
// position's commit already needs no more, and each id lies elsewhere in the file, a miss of every cache.
enum class ParentIds : uint8_t { Read, Skip };

// The commit at a global position, reusing out's parent storage (parents left empty with ParentIds::Skip);
// fails when no file holds the position or its row does not read.
Result<void> read_commit_at(const CommitGraph& graph, uint64_t position, GraphCommit& out,
                            ParentIds ids = ParentIds::Read);

Result<ObjectId> oid_at(const CommitGraph& graph, uint64_t position);

} // namespace object_db::commit_graph
