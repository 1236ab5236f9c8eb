/*
 * Finds a reference in a stack of sorted tables and follows symbolic references to an object id. A
 * lookup picks the worktree's or the common stack, then asks its tables from the back of the list
 * forward until one holds the name. Within a table the search narrows from the reference index, or
 * from a linear walk over ref blocks, to one block, then to a restart point, then to a forward
 * scan of the records. Stacks load lazily into the ReftableDb, so later lookups through the same
 * object reuse them.
 */
#include "object_db/refs_db/reftable_db.h"

#include <fmt/format.h>

#include "object_db/refs_db/text.h"
#include "utils.h"

namespace object_db::refs_db::reftable {

namespace {

// Bounds the descent, so that index blocks pointing back at one another end in an error instead of
// an endless loop.
constexpr int kMaxIndexDepth = 8;

uint32_t read_be24(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | bytes[2];
}

// The offset held by restart entry number index, checked to lie inside the block.
Result<uint64_t> restart_offset(const ReftableFile& file, const ReftableBlock& block, uint64_t index) {
    // The restart table follows the records, three bytes an entry: with records_end at 400, entry
    // 2 occupies bytes 406 to 408.
    const uint64_t entry = block.records_end + 3 * index;
    if (entry + 3 > block.start + block.length)
        return std::unexpected(Error::format("restart offset {} out of block", index));
    // Stored offsets count from the start of the block, which is added to give a position in the
    // file.
    return block.start + read_be24(file.bytes().data() + entry);
}

// The offset of the ref block that may hold name, following the reference index; nothing when the name
// cannot be in this file.
Result<std::optional<uint64_t>> find_ref_block(const ReftableFile& file, std::string_view name) {
    if (file.ref_index_position == 0)
        return find_block(file, 0, ReftableBlockKind::RefBlock, name);
    BT_ASSIGN_OR_RETURN(const auto top,
                        find_block(file, file.ref_index_position, ReftableBlockKind::IndexBlock, name));
    if (!top)
        return std::nullopt;
    uint64_t index_offset = *top;
    std::string key;
    for (int depth = 0;;) {
        BT_ASSIGN_OR_RETURN(const auto block, open_block(file, index_offset, ReftableBlockKind::IndexBlock));
        if (!block)
            return std::nullopt;
        BT_ASSIGN_OR_RETURN(size_t pos, seek_restart(file, *block, name));
        key.clear();
        std::optional<uint64_t> child;
        while (pos < block->records_end) {
            BT_ASSIGN_OR_RETURN(const DecodedKey decoded,
                                decode_key(file.bytes(), block->records_end, pos, key));
            pos = decoded.next;
            BT_ASSIGN_OR_RETURN(const uint64_t position, read_varint(file.bytes(), block->records_end, pos));
            // Index keys ascend and name the last key of their child, so the first one not below
            // name decides: with keys "f" and "m", the name "g" leads to the child of "m".
            if (std::string_view(key) >= name) {
                child = position;
                break;
            }
        }
        if (!child)
            return std::nullopt;
        // The child's own header tells whether to descend again or stop, so the number of index
        // levels need not be known beforehand.
        BT_ASSIGN_OR_RETURN(const auto header, read_block_header(file, *child));
        if (header && header->kind == ReftableBlockKind::IndexBlock) {
            if (++depth == kMaxIndexDepth)
                return std::unexpected(Error("reftable index deeper than 8 levels"));
            index_offset = *child;
            continue;
        }
        if (header && header->kind == ReftableBlockKind::RefBlock)
            return *child;
        return std::unexpected(Error::format("reftable index at {} points at a non-block", index_offset));
    }
}

// The value of name in one file; nothing when the file does not hold it.
Result<std::optional<RefValue>> lookup_in_file(const ReftableFile& file, std::string_view name) {
    BT_ASSIGN_OR_RETURN(const auto candidate, find_ref_block(file, name));
    if (!candidate)
        return std::nullopt;
    BT_ASSIGN_OR_RETURN(const auto block, open_block(file, *candidate, ReftableBlockKind::RefBlock));
    if (!block)
        return std::nullopt;
    BT_ASSIGN_OR_RETURN(size_t pos, seek_restart(file, *block, name));
    // Records are stored as a prefix shared with the previous key plus a suffix, so key must carry
    // over from one iteration to the next.
    std::string key;
    while (pos < block->records_end) {
        BT_ASSIGN_OR_RETURN(DecodedRefRecord record,
                            decode_ref_record(file.bytes(), block->records_end, pos, file.hash_length,
                                              file.min_update_index, key));
        pos = record.next;
        const int order = std::string_view(key).compare(name);
        if (order == 0)
            return std::move(record.value);
        // Keys ascend, so once one sorts after name the rest of the block cannot hold it.
        if (order > 0)
            return std::nullopt;
    }
    return std::nullopt;
}

// Accepts HEAD or FETCH_HEAD but not refs/heads/x. An empty name passes too, so the caller tests
// for that first.
bool has_pseudo_ref_characters(std::string_view name) {
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
            return false;
    return true;
}

} // namespace

// The comparison reads the members because the parameters are already moved from; separate_ must
// therefore stay declared after both paths.
ReftableDb::ReftableDb(std::string worktree_git_dir, std::string common_git_dir)
    : worktree_git_dir_(std::move(worktree_git_dir))
    , common_git_dir_(std::move(common_git_dir))
    , separate_(!text::same_path(worktree_git_dir_, common_git_dir_)) {}

bool ReftableDb::in_worktree_stack(std::string_view name) const {
    return separate_ && !name.empty() && (has_pseudo_ref_characters(name) || is_per_worktree_ref(name));
}

Result<const ReftableStack*> ReftableDb::stack_for(std::string_view name) {
    const bool own = in_worktree_stack(name);
    std::optional<ReftableStack>& slot = own ? worktree_stack_ : common_stack_;
    if (!slot) {
        BT_ASSIGN_OR_RETURN(ReftableStack stack, read_table_list(utils::join_path(
                                                     own ? worktree_git_dir_ : common_git_dir_, "reftable")));
        slot = std::move(stack);
    }
    // The pointer leads into this object's own slot, so it must not be used after the ReftableDb
    // is gone.
    return &*slot;
}

Result<uint64_t> seek_restart(const ReftableFile& file, const ReftableBlock& block, std::string_view name) {
    if (block.restart_count == 0)
        return block.records_start;
    uint64_t lo = 0;
    uint64_t hi = block.restart_count;
    std::string key;
    // Finds the first restart key above name; the scan then begins one restart earlier. With
    // restart keys "a", "f", "m" and the name "g", lo ends at 2 and entry 1, "f", is returned. An
    // equal key moves lo past it, so the scan begins exactly on it.
    while (lo < hi) {
        const uint64_t mid = lo + (hi - lo) / 2;
        BT_ASSIGN_OR_RETURN(const uint64_t offset, restart_offset(file, block, mid));
        // A restart record holds its whole key, so nothing may be left over from the previous
        // probe.
        key.clear();
        BT_TRY(decode_key(file.bytes(), block.records_end, offset, key));
        if (std::string_view(key) > name)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == 0)
        return block.records_start;
    return restart_offset(file, block, lo - 1);
}

Result<std::optional<uint64_t>> find_block(const ReftableFile& file, uint64_t start, ReftableBlockKind kind,
                                           std::string_view name) {
    BT_ASSIGN_OR_RETURN(auto current, open_block(file, start, kind));
    if (!current)
        return std::nullopt;
    std::string key;
    // Moves on while the next block's first key is not above name. With ref blocks beginning at
    // "a", "h" and "p", the name "k" stops at the "h" block.
    for (;;) {
        BT_ASSIGN_OR_RETURN(const auto next, open_block(file, next_block_offset(file, *current), kind));
        if (!next)
            return current->start;
        key.clear();
        BT_TRY(decode_key(file.bytes(), next->records_end, next->records_start, key));
        if (std::string_view(key) > name)
            return current->start;
        current = next;
    }
}

Result<std::optional<RefTarget>> lookup_ref(ReftableDb& db, std::string_view name) {
    BT_ASSIGN_OR_RETURN(const ReftableStack* stack, db.stack_for(name));
    // Newer tables stand later in the list and override older ones, hence the reverse walk.
    for (auto file = stack->files.rbegin(); file != stack->files.rend(); ++file) {
        if (!file->has_refs)
            continue;
        auto value = lookup_in_file(*file, name);
        if (!value)
            return std::unexpected(std::move(value).error().context(
                fmt::format("look '{}' up in '{}'", utils::to_utf8_lossy(name), file->path)));
        // Ends the search even when the value has no target, so that a deletion hides the entries
        // of older tables.
        if (*value)
            return value_target(**value);
    }
    return std::nullopt;
}

Result<std::optional<ObjectId>> resolve_ref(ReftableDb& db, std::string_view name, int depth) {
    std::string current(name);
    // Counts lookups: HEAD naming a branch that holds an id needs a depth of 2. The limit also
    // ends symbolic references that form a cycle.
    for (; depth > 0; --depth) {
        BT_ASSIGN_OR_RETURN(const auto target, lookup_ref(db, current));
        if (!target)
            return std::nullopt;
        if (const auto* id = std::get_if<ObjectId>(&*target))
            return *id;
        // Copied, because target dies with this iteration. The next lookup chooses its stack
        // afresh, so a worktree's HEAD can lead to a name in the common stack.
        current = std::get<SymbolicTarget>(*target).name;
    }
    return std::nullopt;
}

} // namespace object_db::refs_db::reftable
