#include "object_db/commit_graph/commit_graph.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "object_db/object_db.h"
#include "unique_fd.h"
#include "utils.h"

namespace object_db::commit_graph {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kChunkEntrySize = 12;
constexpr size_t kTrailerSize = 20;
constexpr size_t kMinimumSize = 28;
constexpr size_t kCommitDataEntrySize = 36;
constexpr uint32_t kNoParent = 0x70000000;
constexpr uint32_t kHighBit = 0x80000000;
constexpr size_t kMaxParents = 255;
// Alternates that name each other must not recurse for ever; the object database allows as many levels.
constexpr int kMaxAlternateDepth = 5;

uint32_t read_be32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

uint64_t read_be64(const uint8_t* bytes) {
    return uint64_t(read_be32(bytes)) << 32 | read_be32(bytes + 4);
}

uint32_t chunk_id(const char (&name)[5]) {
    return read_be32(reinterpret_cast<const uint8_t*>(name));
}

bool is_regular_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_missing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

std::string join(const std::string& directory, std::string_view relative) {
    if (directory.empty() || directory.back() == '/')
        return directory + std::string(relative);
    return directory + "/" + std::string(relative);
}

// The lines of a text file without their line endings.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The objects directories an "info/alternates" file names, as git reads them: blank and comment lines are
// skipped and a relative path is taken from the objects directory that holds the file.
std::vector<std::string> alternate_dirs(const std::string& objects_dir, std::string_view text) {
    std::vector<std::string> dirs;
    for (std::string_view line : split_lines(text)) {
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '/')
            dirs.emplace_back(line);
        else
            dirs.push_back(join(objects_dir, line));
    }
    return dirs;
}

// The alternates of an objects directory; nothing when it has no alternates file.
Result<std::optional<std::vector<std::string>>> read_alternates(const std::string& objects_dir) {
    int error = 0;
    Result<std::string> text = utils::read_file(join(objects_dir, "info/alternates"), &error);
    if (!text) {
        if (is_missing(error))
            return std::nullopt;
        return std::unexpected(std::move(text).error());
    }
    return alternate_dirs(objects_dir, *text);
}

Result<CommitGraphFile> open_checked_layer(const std::string& path, const ObjectId& hash,
                                           std::string_view context) {
    BT_ASSIGN_OR_RETURN(CommitGraphFile file, add_context(open_commit_graph_file(path), [&] {
                            return fmt::format("{} '{}'", context, path);
                        }));
    if (file.checksum != hash)
        return std::unexpected(mismatch_error("Condition failed: `file.checksum == hash`",
                                              file.checksum.to_hex(), hash.to_hex()));
    return file;
}

Result<ObjectId> parse_chain_line(std::string_view line) {
    if (line.size() != ObjectId::kSize * 2)
        return std::unexpected(
            Error("OID length must be 40").context("invalid commit-graph chain: line not a hash"));
    std::optional<ObjectId> hash = ObjectId::from_hex(line);
    if (!hash)
        return std::unexpected(
            Error("invalid hex value").context("invalid commit-graph chain: line not a hash"));
    return *hash;
}

// The layers of "info/commit-graphs/commit-graph-chain"; an empty list when there is no chain or none of
// its layers is found.
Result<std::vector<CommitGraphFile>> open_chain(const std::string& objects_dir) {
    std::vector<CommitGraphFile> layers;
    int error = 0;
    Result<std::string> chain =
        utils::read_file(join(objects_dir, "info/commit-graphs/commit-graph-chain"), &error);
    if (!chain) {
        if (is_missing(error))
            return layers;
        return std::unexpected(std::move(chain).error());
    }
    std::optional<std::vector<std::string>> alternates;
    bool alternates_read = false;
    for (std::string_view line : split_lines(*chain)) {
        BT_ASSIGN_OR_RETURN(const ObjectId hash, parse_chain_line(line));
        const std::string name = "info/commit-graphs/graph-" + hash.to_hex() + ".graph";
        const std::string local = join(objects_dir, name);
        std::optional<CommitGraphFile> layer;
        if (is_regular_file(local)) {
            BT_ASSIGN_OR_RETURN(layer, open_checked_layer(local, hash, "open chain commit graph"));
        } else {
            if (!alternates_read) {
                BT_ASSIGN_OR_RETURN(alternates, read_alternates(objects_dir));
                alternates_read = true;
            }
            for (const std::string& alternate : alternates.value_or(std::vector<std::string>{})) {
                const std::string path = join(alternate, name);
                if (!is_regular_file(path))
                    continue;
                BT_ASSIGN_OR_RETURN(layer, open_checked_layer(path, hash, "open alt chain commit graph"));
                break;
            }
        }
        // Each layer numbers its parents after all the layers below it, so the layers above a missing one
        // would name the wrong commits. Keep the complete base and read the rest from the objects.
        if (!layer)
            break;
        layers.push_back(std::move(*layer));
    }
    return layers;
}

Result<std::optional<CommitGraph>> open_graph_at(const std::string& objects_dir, int depth) {
    CommitGraph graph;
    const std::string single = join(objects_dir, "info/commit-graph");
    if (is_regular_file(single)) {
        BT_ASSIGN_OR_RETURN(CommitGraphFile file, open_commit_graph_file(single));
        graph.files.push_back(std::move(file));
    } else {
        BT_ASSIGN_OR_RETURN(graph.files, open_chain(objects_dir));
    }
    if (!graph.files.empty()) {
        graph.use_generation_data = std::all_of(graph.files.begin(), graph.files.end(), [](const auto& file) {
            return file.generation_data_range.has_value();
        });
        return graph;
    }
    if (depth >= kMaxAlternateDepth)
        return std::nullopt;
    BT_ASSIGN_OR_RETURN(const std::optional<std::vector<std::string>> alternates,
                        read_alternates(objects_dir));
    if (!alternates)
        return std::nullopt;
    for (const std::string& alternate : *alternates) {
        BT_ASSIGN_OR_RETURN(std::optional<CommitGraph> found,
                            add_context(open_graph_at(alternate, depth + 1), [&] {
                                return fmt::format("open alt commit graph '{}'", alternate);
                            }));
        if (found)
            return found;
    }
    return std::nullopt;
}

// The file that holds a global position, and the position within it.
const CommitGraphFile* locate(const CommitGraph& graph, uint64_t position, uint32_t& local) {
    for (const CommitGraphFile& file : graph.files) {
        if (position < file.commit_count()) {
            local = static_cast<uint32_t>(position);
            return &file;
        }
        position -= file.commit_count();
    }
    return nullptr;
}

// One file's position of an id, searched within the id's fanout bucket. Ids are uniformly distributed, so
// the first probes interpolate on the id's leading bytes; a plain binary search finishes.
std::optional<uint32_t> find_local(const CommitGraphFile& file, const ObjectId& id) {
    const uint8_t first = id.bytes[0];
    // The fanout's order is not validated: clamp so that a bad table can only miss, never read outside.
    const uint32_t count = file.commit_count();
    uint32_t low = first == 0 ? 0 : std::min(file.fanout[first - 1], count);
    uint32_t high = std::min(file.fanout[first], count);
    if (low >= high)
        return std::nullopt;
    const uint8_t* oids = file.map.data() + file.oid_lookup_range.start;
    const uint64_t key = read_be64(id.bytes.data());
    const auto compare = [&](uint32_t position) {
        const uint8_t* entry = oids + size_t(position) * ObjectId::kSize;
        const uint64_t prefix = read_be64(entry);
        if (prefix != key)
            return prefix < key ? -1 : 1;
        return std::memcmp(entry + 8, id.bytes.data() + 8, ObjectId::kSize - 8);
    };
    if (high - low > 16) {
        // Within the bucket every id has the same first byte: interpolate on the next seven, then gallop
        // outwards from the guess so that the probes stay close together.
        const uint64_t low_key = read_be64(oids + size_t(low) * ObjectId::kSize) << 8;
        const uint64_t high_key = read_be64(oids + size_t(high - 1) * ObjectId::kSize) << 8;
        const uint64_t target = key << 8;
        if (low_key < target && target < high_key) {
            const double fraction = double(target - low_key) / double(high_key - low_key);
            const uint32_t guess =
                low + std::min(high - low - 1, uint32_t(fraction * double(high - 1 - low)));
            const int order = compare(guess);
            if (order == 0)
                return guess;
            if (order < 0) {
                uint32_t step = 1;
                uint32_t below = guess;
                while (below + step < high) {
                    const int next = compare(below + step);
                    if (next == 0)
                        return below + step;
                    if (next > 0) {
                        high = below + step;
                        break;
                    }
                    below += step;
                    step *= 2;
                }
                low = below + 1;
            } else {
                uint32_t step = 1;
                uint32_t above = guess;
                while (above >= low + step) {
                    const int next = compare(above - step);
                    if (next == 0)
                        return above - step;
                    if (next < 0) {
                        low = above - step + 1;
                        break;
                    }
                    above -= step;
                    step *= 2;
                }
                high = above;
            }
        }
    }
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const int order = compare(middle);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return std::nullopt;
}

struct ParentField {
    enum Kind { None, Position, Edges } kind;
    uint32_t value;
};

ParentField parent_field(uint32_t raw) {
    if (raw == kNoParent)
        return {ParentField::None, 0};
    if (raw & kHighBit)
        return {ParentField::Edges, raw & ~kHighBit};
    return {ParentField::Position, raw};
}

// Asks the processor for a commit's rows (its id, its data and its generation) ahead of their reads: a
// walk reads a commit's parents right after the commit, and positions follow the ids' order, so each row is
// elsewhere in the file and mostly a miss of every cache.
void prefetch_rows(const CommitGraph& graph, uint64_t position) {
    uint32_t local = 0;
    const CommitGraphFile* file = locate(graph, position, local);
    if (!file)
        return;
    const uint8_t* data = file->map.data();
    __builtin_prefetch(data + file->oid_lookup_range.start + size_t(local) * ObjectId::kSize);
    __builtin_prefetch(data + file->commit_data_range.start + size_t(local) * kCommitDataEntrySize);
    __builtin_prefetch(data + file->commit_data_range.start + size_t(local) * kCommitDataEntrySize + 35);
    if (graph.use_generation_data && file->generation_data_range)
        __builtin_prefetch(data + file->generation_data_range->start + size_t(local) * 4);
}

Result<void> push_parent(const CommitGraph& graph, uint64_t position, GraphCommit& out, ParentIds ids) {
    if (ids == ParentIds::Skip) {
        uint32_t local = 0;
        if (!locate(graph, position, local))
            return std::unexpected(Error::format("find oid at {}", position));
    } else {
        BT_ASSIGN_OR_RETURN(const ObjectId parent, oid_at(graph, position));
        out.parents.push_back(parent);
    }
    out.parent_positions.push_back(position);
    return {};
}

Result<void> read_edge_list(const CommitGraph& graph, const CommitGraphFile& file, uint32_t start,
                            GraphCommit& out, ParentIds ids) {
    if (!file.extra_edge_list_range)
        return std::unexpected(Error("commit-graph requires extra edge chunk but has none"));
    const ByteRange range = *file.extra_edge_list_range;
    for (uint64_t index = start;; ++index) {
        const uint64_t entry_end = range.start + (index + 1) * 4;
        if (entry_end > range.end)
            return std::unexpected(
                mismatch_error("Condition failed: `extra_edge_list_range.end >= entry_data_range.end`",
                               range.end, entry_end));
        const uint32_t entry = read_be32(file.map.data() + entry_end - 4);
        if (out.parent_positions.size() < kMaxParents)
            BT_TRY(push_parent(graph, entry & ~kHighBit, out, ids));
        if (entry & kHighBit)
            return {};
    }
}

Result<void> read_parents(const CommitGraph& graph, const CommitGraphFile& file, const uint8_t* entry,
                          GraphCommit& out, ParentIds ids) {
    const ParentField first = parent_field(read_be32(entry + 20));
    const ParentField second = parent_field(read_be32(entry + 24));
    switch (first.kind) {
    case ParentField::None:
        if (second.kind == ParentField::None)
            return {};
        return std::unexpected(Error(second.kind == ParentField::Position ? "Incorrect parents: None-Index"
                                                                          : "Incorrect parents: None-Extra"));
    case ParentField::Edges:
        if (second.kind == ParentField::None)
            return std::unexpected(Error("Incorrect parents: Extra-None"));
        return std::unexpected(Error(second.kind == ParentField::Position
                                         ? "Incorrect parents: Extra-Index"
                                         : "Incorrect parents: Extra-Extra"));
    case ParentField::Position:
        break;
    }
    if (ids == ParentIds::Read) {
        prefetch_rows(graph, first.value);
        if (second.kind == ParentField::Position)
            prefetch_rows(graph, second.value);
    }
    BT_TRY(push_parent(graph, first.value, out, ids));
    if (second.kind == ParentField::Position)
        return push_parent(graph, second.value, out, ids);
    if (second.kind == ParentField::Edges)
        return read_edge_list(graph, file, second.value, out, ids);
    return {};
}

Result<void> read_generation(const CommitGraph& graph, const CommitGraphFile& file, uint32_t local,
                             const uint8_t* entry, GraphCommit& out) {
    const uint32_t level_and_time_high = read_be32(entry + 28);
    out.committer_time = int64_t(uint64_t(level_and_time_high & 0x3) << 32 | read_be32(entry + 32));
    if (!graph.use_generation_data) {
        out.generation = level_and_time_high >> 2;
        return {};
    }
    // The GDA2 length was checked against the commit count at opening.
    const uint32_t offset =
        read_be32(file.map.data() + file.generation_data_range->start + size_t(local) * 4);
    if (!(offset & kHighBit)) {
        out.generation = uint64_t(out.committer_time) + offset;
        return {};
    }
    if (!file.generation_data_overflow_range)
        return std::unexpected(Error("commit-graph requires overflow generation data but has none"));
    const ByteRange range = *file.generation_data_overflow_range;
    const uint64_t entry_end = range.start + (uint64_t(offset & ~kHighBit) + 1) * 8;
    if (entry_end > range.end)
        return std::unexpected(mismatch_error(
            "Condition failed: `generation_data_overflow_range.end >= overflow_entry_range.end`", range.end,
            entry_end));
    out.generation = uint64_t(out.committer_time) + read_be64(file.map.data() + entry_end - 8);
    return {};
}

// The commit at a position of one file, into out (whose parents are empty).
Result<void> read_commit(const CommitGraph& graph, const CommitGraphFile& file, uint32_t local,
                         GraphCommit& out, ParentIds ids) {
    const uint64_t entry_end = file.commit_data_range.start + (uint64_t(local) + 1) * kCommitDataEntrySize;
    if (entry_end > file.commit_data_range.end)
        return std::unexpected(
            mismatch_error("Condition failed: `self.commit_data_range.end >= commit_data_entry_range.end`",
                           file.commit_data_range.end, entry_end));
    const uint8_t* entry = file.map.data() + entry_end - kCommitDataEntrySize;
    BT_TRY(read_generation(graph, file, local, entry, out));
    return read_parents(graph, file, entry, out, ids);
}

} // namespace

uint64_t CommitGraph::commit_count() const {
    uint64_t count = 0;
    for (const CommitGraphFile& file : files)
        count += file.commit_count();
    return count;
}

Result<std::optional<CommitGraph>> open_commit_graph(const std::string& objects_dir) {
    return open_graph_at(objects_dir, 0);
}

Result<CommitGraphFile> open_commit_graph_file(const std::string& path) {
    CommitGraphFile file;
    file.path = path;
    {
        Result<UniqueFd> opened = utils::open_for_reading(path);
        if (!opened)
            return std::unexpected(std::move(opened).error().context(fmt::format("open '{}'", path)));
        const UniqueFd fd = std::move(*opened);
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0)
            return std::unexpected(Error::from_errno(errno).context(fmt::format("open '{}'", path)));
        Result<MappedFile> mapped = MappedFile::map(fd.get(), static_cast<size_t>(info.st_size));
        if (!mapped)
            return std::unexpected(std::move(mapped).error().context(fmt::format("mmap '{}'", path)));
        file.map = std::move(*mapped);
    }
    const uint8_t* data = file.map.data();
    const size_t size = file.map.size();
    if (size < kMinimumSize)
        return std::unexpected(
            Error::format("Invalid commit-graph file '{}'. File is too small ({})", path, size));
    if (std::memcmp(data, "CGPH", 4) != 0)
        return std::unexpected(Error::format("Incorrect commit-graph signature in '{}'", path));
    if (data[4] != 1)
        return std::unexpected(Error::format("Unsupported commit graph version '{}'", data[4]));
    if (data[5] != 1)
        return std::unexpected(Error::format("Unsupported hash version '{}'", data[5]));
    const size_t chunk_count = data[6];
    if (chunk_count == 0)
        return std::unexpected(Error("No chunks in commit graph"));
    if (kHeaderSize + (chunk_count + 1) * kChunkEntrySize > size)
        return std::unexpected(Error::format(
            "chunk table of {} chunks extends beyond the end of the file ({})", chunk_count, size));

    const size_t trailer_start = size - kTrailerSize;
    std::optional<ByteRange> fanout, oid_lookup, commit_data;
    for (size_t index = 0; index < chunk_count; ++index) {
        const uint8_t* entry = data + kHeaderSize + index * kChunkEntrySize;
        const uint32_t id = read_be32(entry);
        const uint64_t start = read_be64(entry + 4);
        uint64_t end = trailer_start;
        if (index + 1 < chunk_count) {
            end = read_be64(entry + kChunkEntrySize + 4);
            if (end >= trailer_start)
                return std::unexpected(Error("chunks extend beyond the trailer"));
        }
        if (start > end)
            return std::unexpected(Error::format("chunk {} lies outside the file (offsets {} to {}, size {})",
                                                 index, start, end, size));
        const ByteRange range{static_cast<size_t>(start), static_cast<size_t>(end)};
        if (id == chunk_id("OIDF")) {
            if (range.size() != 256 * 4)
                return std::unexpected(Error("oid fanout chunk has wrong length"));
            for (size_t bucket = 0; bucket < 256; ++bucket)
                file.fanout[bucket] = read_be32(data + range.start + bucket * 4);
            fanout = range;
        } else if (id == chunk_id("OIDL")) {
            oid_lookup = range;
        } else if (id == chunk_id("CDAT")) {
            commit_data = range;
        } else if (id == chunk_id("GDA2")) {
            file.generation_data_range = range;
        } else if (id == chunk_id("GDO2")) {
            file.generation_data_overflow_range = range;
        } else if (id == chunk_id("EDGE")) {
            file.extra_edge_list_range = range;
        }
    }
    if (!fanout)
        return std::unexpected(Error("missing oid fanout chunk"));
    if (!oid_lookup)
        return std::unexpected(Error("missing oid lookup chunk"));
    if (!commit_data)
        return std::unexpected(Error("missing commit data chunk"));
    file.oid_lookup_range = *oid_lookup;
    file.commit_data_range = *commit_data;
    if (file.oid_lookup_range.size() != uint64_t(file.commit_count()) * ObjectId::kSize)
        return std::unexpected(Error("oid fanout chunk has wrong length"));
    if (file.generation_data_range && file.generation_data_range->size() / 4 != file.commit_count())
        return std::unexpected(Error("generation chunk is wrong size"));
    file.checksum = ObjectId::from_bytes(data + trailer_start);
    return file;
}

Result<bool> find_commit_into(const CommitGraph& graph, const ObjectId& id, GraphCommit& out,
                              uint64_t position_hint) {
    out.parents.clear();
    out.parent_positions.clear();
    const CommitGraphFile* holder = nullptr;
    uint32_t local = 0;
    if (position_hint != kNoPosition) {
        // The OIDL length was checked against the commit count at opening.
        holder = locate(graph, position_hint, local);
        if (holder &&
            std::memcmp(holder->map.data() + holder->oid_lookup_range.start + size_t(local) * ObjectId::kSize,
                        id.bytes.data(), ObjectId::kSize) != 0)
            holder = nullptr;
    }
    for (auto file = graph.files.begin(); !holder && file != graph.files.end(); ++file) {
        if (const std::optional<uint32_t> found = find_local(*file, id)) {
            holder = &*file;
            local = *found;
        }
    }
    if (!holder)
        return false;
    BT_TRY(read_commit(graph, *holder, local, out, ParentIds::Read));
    return true;
}

Result<void> read_commit_at(const CommitGraph& graph, uint64_t position, GraphCommit& out, ParentIds ids) {
    out.parents.clear();
    out.parent_positions.clear();
    uint32_t local = 0;
    const CommitGraphFile* file = locate(graph, position, local);
    if (!file)
        return std::unexpected(Error::format("find commit at {}", position));
    return read_commit(graph, *file, local, out, ids);
}

Result<std::optional<GraphCommit>> find_commit(const CommitGraph& graph, const ObjectId& id) {
    GraphCommit commit;
    BT_ASSIGN_OR_RETURN(const bool found, find_commit_into(graph, id, commit));
    if (!found)
        return std::nullopt;
    return commit;
}

Result<ObjectId> oid_at(const CommitGraph& graph, uint64_t position) {
    uint32_t local = 0;
    const CommitGraphFile* file = locate(graph, position, local);
    if (!file)
        return std::unexpected(Error::format("find oid at {}", position));
    const uint64_t oid_end = file->oid_lookup_range.start + (uint64_t(local) + 1) * ObjectId::kSize;
    if (oid_end > file->oid_lookup_range.end)
        return std::unexpected(
            mismatch_error("Condition failed: `self.oid_lookup_range.end >= oid_range.end`",
                           file->oid_lookup_range.end, oid_end));
    return ObjectId::from_bytes(file->map.data() + oid_end - ObjectId::kSize);
}

} // namespace object_db::commit_graph
