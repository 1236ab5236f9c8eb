/*
 * Reads a git index file into an Index and answers path lookups on it. open_index picks the file
 * and calls read_index, which maps it through read_index_file, parses it with parse_index and, for
 * a split index, merges the shared index in. parse_index_into walks the bytes front to back,
 * entries first and extensions after, and hands a listener batches of entries on the way. Entries
 * hold byte ranges instead of strings, so a path is resolved by entry_path against the file's
 * bytes or path_bytes, as paths_in_buffer says. Path lookups are binary searches that depend on
 * the entries being sorted. peek_cache_tree is a separate route that reads just the end of the
 * file.
 */
#include "object_db/index/index.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "unique_fd.h"
#include "utils.h"

namespace object_db::index {

namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kChecksumSize = 20;
// Forty bytes of stat fields, a 20-byte object id and two bytes of flags; the path comes on top of
// this.
constexpr size_t kMinEntrySize = 62;
// Deepest nesting parse_cache_tree accepts, counting the root's children as depth 1. Nodes own
// their children through nested vectors, so destroying a tree recurses once per level, and this
// limit bounds that recursion as well.
constexpr size_t kMaxCacheTreeDepth = 2048;
constexpr uint32_t kGitlinkMode = 0160000;

// Big-endian read. The caller must have checked that four bytes exist at offset. Going through
// unsigned char keeps bytes of 0x80 and above from being sign-extended into the higher bits.
uint32_t be32(std::string_view bytes, size_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t be16(std::string_view bytes, size_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

Error os_error(int error_number) {
    return Error::from_errno(error_number);
}

// Byte-wise comparison in which a proper prefix sorts first.
int compare_paths(std::string_view left, std::string_view right) {
    // The characters compare as unsigned bytes, so 0xC3 sorts after 'z', whatever the signedness
    // of char.
    return left.compare(right);
}

// An optional "-" and at least one decimal digit, followed by terminator. Nothing on overflow or when the
// shape does not fit.
std::optional<int64_t> parse_decimal(std::string_view data, size_t& position, char terminator) {
    bool negative = false;
    if (position < data.size() && data[position] == '-') {
        negative = true;
        ++position;
    }
    const size_t digits_start = position;
    uint64_t magnitude = 0;
    // The negative range reaches one further than the positive one, so that INT64_MIN can be read.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    while (position < data.size() && data[position] >= '0' && data[position] <= '9') {
        const uint64_t digit = uint64_t(data[position] - '0');
        // Tests magnitude * 10 + digit <= limit without computing a product that could wrap. With
        // a limit ending in 807, the prefix 922337203685477580 followed by 8 is refused, since
        // (limit - 8) / 10 is one less than the prefix; after a minus sign the same digits pass.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
        ++position;
    }
    if (position == digits_start || position >= data.size() || data[position] != terminator)
        return std::nullopt;
    ++position;
    // A magnitude of 2^63 does not fit int64_t, so it cannot be cast and negated like the others
    // and is mapped to INT64_MIN directly.
    if (negative)
        return magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude);
    return int64_t(magnitude);
}

// One node's own fields; its children follow in the data.
struct NodeHeader {
    CacheTreeNode node;
    int64_t subtree_count = 0;
};

// Reads name, NUL, entry count, space, subtree count, newline and then, for a count that is not
// negative, a raw object id. The name goes to the end of names, or is skipped when names is null,
// as for the root. On success position stands at the first child. The smallest child takes 6 bytes
// (NUL, "-1", space, "0", newline), which is where the bound on the subtree count comes from: with
// 12 bytes left, at most 3 children may be announced.
std::optional<NodeHeader> parse_node_header(std::string_view data, size_t& position, std::string* names) {
    const size_t nul = data.find('\0', position);
    if (nul == std::string_view::npos)
        return std::nullopt;
    NodeHeader header;
    if (names) {
        header.node.name.start = names->size();
        names->append(data.substr(position, nul - position));
        header.node.name.end = names->size();
    }
    position = nul + 1;
    const auto entry_count = parse_decimal(data, position, ' ');
    if (!entry_count)
        return std::nullopt;
    const auto subtree_count = parse_decimal(data, position, '\n');
    if (!subtree_count || *subtree_count < 0)
        return std::nullopt;
    header.node.entry_count = *entry_count;
    // A negative count comes without an id in the data, so oid stays empty and position does not
    // move; reading 20 bytes here would swallow the next node.
    if (*entry_count >= 0) {
        if (data.size() - position < ObjectId::kSize)
            return std::nullopt;
        header.node.oid = ObjectId::from_bytes(reinterpret_cast<const uint8_t*>(data.data() + position));
        position += ObjectId::kSize;
    }
    // A count the remaining data cannot hold is malformed; this also bounds the work done for it.
    if (uint64_t(*subtree_count) > (data.size() - position) / 6 + 1)
        return std::nullopt;
    header.subtree_count = *subtree_count;
    return header;
}

// Without recursion, so that deep hostile nesting cannot exhaust the stack of the calling thread.
std::optional<CacheTree> parse_cache_tree(std::string_view data) {
    // The nodes are stored parent first, so an explicit stack of unfinished nodes replaces the
    // call stack. The root is built as an ordinary node and its fields are moved into the
    // CacheTree at the end.
    CacheTree tree;
    size_t position = 0;
    auto root = parse_node_header(data, position, nullptr);
    if (!root)
        return std::nullopt;
    CacheTreeNode root_node = std::move(root->node);

    struct Frame {
        CacheTreeNode* node;
        int64_t remaining;
    };
    std::vector<Frame> stack;
    stack.push_back({&root_node, root->subtree_count});
    // Names are ranges into tree.names, so the comparison looks them up through tree each time;
    // the string may have been reallocated since a node was read.
    const auto by_name = [&tree](const CacheTreeNode& a, const CacheTreeNode& b) {
        return cache_tree_name(tree, a) < cache_tree_name(tree, b);
    };
    while (!stack.empty()) {
        Frame& top = stack.back();
        // Sorting moves the children, so it waits until the last of them has its whole subtree
        // read and no frame points at one. find_cache_tree_child needs this byte order; the order
        // in the file is not relied on.
        if (top.remaining == 0) {
            std::stable_sort(top.node->children.begin(), top.node->children.end(), by_name);
            stack.pop_back();
            continue;
        }
        // Counted down before the push below, which may reallocate the stack and leave top
        // dangling.
        --top.remaining;
        // The root's frame makes the size 1 when its children are read, so a node at depth 2048 is
        // accepted and one at depth 2049 fails the whole tree.
        if (stack.size() > kMaxCacheTreeDepth)
            return std::nullopt;
        auto child = parse_node_header(data, position, &tree.names);
        if (!child)
            return std::nullopt;
        // Only the innermost node's children grow, so the pointers held by the frames stay valid.
        CacheTreeNode* parent = top.node;
        parent->children.push_back(std::move(child->node));
        stack.push_back({&parent->children.back(), child->subtree_count});
    }
    tree.entry_count = root_node.entry_count;
    tree.oid = root_node.oid;
    tree.children = std::move(root_node.children);
    return tree;
}

// git's offset varint: 7 bits per byte, most significant group first, each continuation adding one.
std::optional<uint64_t> read_offset_varint(std::string_view bytes, size_t& position, bool& overflow) {
    // The added one gives each length its own range of values: 0x7F is 127, and the two bytes 0x80
    // 0x00 give ((0 + 1) << 7) | 0 = 128. Nothing is returned when the bytes end inside the
    // number.
    if (position >= bytes.size())
        return std::nullopt;
    auto byte = static_cast<unsigned char>(bytes[position++]);
    uint64_t value = byte & 0x7F;
    while (byte & 0x80) {
        if (position >= bytes.size())
            return std::nullopt;
        byte = static_cast<unsigned char>(bytes[position++]);
        // Past this bound, (value + 1) << 7 would drop high bits. Reading goes on to the last byte
        // all the same, so that truncated data is still told apart from a number too large, and
        // the caller must look at overflow before using the value.
        if (value > (UINT64_MAX >> 7) - 1)
            overflow = true;
        value = ((value + 1) << 7) | (byte & 0x7F);
    }
    return value;
}

} // namespace

namespace {

// The entries of versions 2 and 3 handed to a listener at a time: at least the fewest, then up to where
// the folder changes, so that work on one batch seldom shares a folder with the next, but never more than
// the most, so that the work still starts early and spreads evenly.
constexpr size_t kFewestEntriesPerHandOn = 32;
constexpr size_t kMostEntriesPerHandOn = 64;

// "src/a/b.c" gives "src/a"; a path without a slash gives the empty folder, so top-level files
// count as sharing one.
std::string_view folder_of(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// Fills an Index owned by the caller instead of returning one, so that on failure the entries
// already handed to the listener still exist while parse_index has it discard them.
Result<void> parse_index_into(Index& index, std::string_view bytes, uint32_t mtime_seconds,
                              ParseListener* listener) {
    if (bytes.size() < kHeaderSize + kChecksumSize)
        return std::unexpected(Error("index file too small"));
    if (bytes.substr(0, 4) != "DIRC")
        return std::unexpected(Error("invalid index signature"));
    index.file_bytes = bytes;
    index.mtime_seconds = mtime_seconds;
    index.version = be32(bytes, 4);
    if (index.version < 2 || index.version > 4)
        return std::unexpected(Error::format("unsupported index version {}", index.version));
    const bool v4 = index.version == 4;
    index.paths_in_buffer = v4;
    const bool extended_allowed = index.version >= 3;

    // Reserve only what the file can hold, so that a hostile count cannot exhaust memory.
    // Every entry takes at least kMinEntrySize bytes, so the entries never outgrow this reservation: those
    // handed to a listener stay where they are.
    const uint32_t declared = be32(bytes, 8);
    // A 6200-byte file that declares four billion entries gets room for 100. The loop below still
    // runs to the declared count and fails once the bytes run out.
    const size_t capacity = std::min<size_t>(declared, bytes.size() / kMinEntrySize);
    index.entries.reserve(capacity);
    if (listener)
        listener->expect(capacity);
    if (v4)
        index.path_bytes.reserve(capacity * 96);
    // Version-4 paths are handed on as path_bytes, reserved above: a buffer on the heap, which keeps its
    // place when the Index moves.
    size_t handed_on = 0;
    // Hands on the entries from handed_on up to end, leaving out an empty batch. For version 4 it
    // is called once, after the loop, because path_bytes may still be reallocated while entries
    // are added.
    const auto hand_on = [&](size_t end) {
        if (listener && end > handed_on)
            listener->parsed(index.entries.data() + handed_on, end - handed_on,
                             v4 ? std::string_view(index.path_bytes) : bytes);
        handed_on = end;
    };

    size_t start = kHeaderSize;
    for (uint32_t n = 0; n < declared; ++n) {
        // The padding of the previous entry is skipped without a check, so start may lie a few
        // bytes beyond the end; without the first test the subtraction would wrap to a huge
        // number.
        if (start > bytes.size() || bytes.size() - start < kMinEntrySize)
            return std::unexpected(Error::format("unexpected end of index at offset {}", start));
        IndexEntry entry;
        entry.ctime = {be32(bytes, start), be32(bytes, start + 4)};
        entry.mtime = {be32(bytes, start + 8), be32(bytes, start + 12)};
        entry.dev = be32(bytes, start + 16);
        entry.ino = be32(bytes, start + 20);
        entry.mode = be32(bytes, start + 24);
        entry.uid = be32(bytes, start + 28);
        entry.gid = be32(bytes, start + 32);
        entry.size = be32(bytes, start + 36);
        entry.oid = ObjectId::from_bytes(reinterpret_cast<const uint8_t*>(bytes.data() + start + 40));
        // Bit 15 is assume-valid, bit 14 announces extended flags, bits 13 and 12 are the stage
        // and the low 12 bits the path length. 0x2005 is stage 2 with a path of 5 bytes. A length
        // of 0xFFF means 4095 or more, so the end must then be found by its NUL.
        const uint16_t flags = be16(bytes, start + 60);
        entry.assume_valid = (flags & 0x8000) != 0;
        const bool extended = (flags & 0x4000) != 0;
        entry.stage = static_cast<uint8_t>((flags >> 12) & 0x3);
        const size_t name_length = flags & 0xFFF;

        size_t name_start = start + 62;
        // In a version 2 file bit 14 is ignored and the path starts right after the flags.
        if (extended_allowed && extended) {
            // The check at the top of the loop covered 62 bytes; the extended flags need two more.
            if (start + 64 > bytes.size())
                return std::unexpected(Error("unexpected end of index reading extended flags"));
            const uint16_t extended_flags = be16(bytes, start + 62);
            entry.skip_worktree = (extended_flags & 0x4000) != 0;
            entry.intent_to_add = (extended_flags & 0x2000) != 0;
            name_start = start + 64;
        }

        // A version 4 path says how many bytes to drop from the end of the previous path and what
        // to append. After "src/a.c", a strip of 3 and the suffix "b.c" keep 4 bytes and give
        // "src/b.c".
        if (v4) {
            size_t position = name_start;
            bool overflow = false;
            const auto strip = read_offset_varint(bytes, position, overflow);
            if (!strip)
                return std::unexpected(
                    Error::format("unexpected end of index reading v4 path at offset {}", start));
            uint64_t previous_start = 0, previous_length = 0;
            // The first entry has no predecessor, so the previous length is 0 and any strip other
            // than 0 is refused below.
            if (!index.entries.empty()) {
                previous_start = index.entries.back().path_start;
                previous_length = index.entries.back().path_end - previous_start;
            }
            if (overflow || *strip > previous_length)
                return std::unexpected(Error::format("v4 strip length {} exceeds previous path length {}",
                                                     overflow ? UINT64_MAX : *strip, previous_length));
            const size_t nul = bytes.find('\0', position);
            if (nul == std::string_view::npos)
                return std::unexpected(Error("unterminated path in v4 index entry"));
            const uint64_t kept = previous_length - *strip;
            const size_t suffix_length = nul - position;
            const uint64_t path_length = kept + suffix_length;
            if (name_length < 0xFFF && name_length != path_length)
                return std::unexpected(
                    Error::format("name length mismatch: flags say {}, actual {}", name_length, path_length));
            entry.path_start = index.path_bytes.size();
            // Appending part of the buffer to itself is safe: the source is copied before a reallocation
            // frees it.
            index.path_bytes.append(index.path_bytes.data() + previous_start, kept);
            index.path_bytes.append(bytes.substr(position, suffix_length));
            entry.path_end = index.path_bytes.size();
            // Version 4 entries are not padded; the next one starts right behind the NUL.
            start = nul + 1;
        } else {
            size_t nul = 0;
            if (name_length < 0xFFF) {
                // With the length known, the NUL is checked at that one place instead of being
                // searched for.
                nul = name_start + name_length;
                if (nul >= bytes.size() || bytes[nul] != '\0')
                    return std::unexpected(Error::format(
                        "name of length {} at offset {} is not NUL-terminated", name_length, start));
            } else {
                nul = bytes.find('\0', name_start);
                if (nul == std::string_view::npos)
                    return std::unexpected(Error("unterminated path in index entry"));
            }
            entry.path_start = name_start;
            entry.path_end = nul;
            // Entries are padded with 1 to 8 NULs to a multiple of 8 bytes, counted from the
            // entry's start. A 7-byte path after the 62 fixed bytes ends at 69, so the next entry
            // starts at 72; one ending at 72 moves it to 80.
            start = start + ((nul - start) / 8) * 8 + 8;
        }
        // The entry just added is not counted as pending below, since its folder decides whether
        // the batch before it ends. With nothing handed on yet, 32 are pending when the 33rd entry
        // is added, and the 65th forces out a batch of 64 even in the middle of a folder.
        index.entries.push_back(entry);
        // The entries before this one, when it starts another folder or the batch is full.
        if (const size_t pending = index.entries.size() - 1 - handed_on;
            listener && !v4 && pending >= kFewestEntriesPerHandOn &&
            (pending >= kMostEntriesPerHandOn ||
             folder_of(entry_path(bytes, index.entries.back())) !=
                 folder_of(entry_path(bytes, index.entries[index.entries.size() - 2]))))
            hand_on(index.entries.size() - 1);
    }
    // The last batch, or all entries of a version 4 file. It goes out before the extensions are
    // read, so an error in one of them still leads to a discard.
    hand_on(index.entries.size());

    // Extensions, while a header fits before the trailing checksum.
    const size_t data_end = bytes.size() - kChecksumSize;
    size_t position = start;
    // The first test keeps the subtraction from wrapping when the last entry's padding reached
    // beyond data_end.
    while (position <= data_end && data_end - position >= 8) {
        const std::string_view signature = bytes.substr(position, 4);
        const uint32_t size = be32(bytes, position + 4);
        const size_t data_start = position + 8;
        const bool known = signature == "TREE" || signature == "sdir" || signature == "link";
        // A capital first letter marks an extension that a reader may skip. An unknown one with
        // any other first byte can change what the entries mean, so the file is refused.
        if (!known && !(signature[0] >= 'A' && signature[0] <= 'Z'))
            return std::unexpected(
                Error::format("unsupported mandatory index extension '{}'", utils::to_utf8_lossy(signature)));
        // An extension that claims to run into the checksum ends the loop without an error; what
        // was read up to here is kept.
        if (size > data_end - data_start)
            break;
        // A malformed cache tree leaves cache_tree empty and does not fail the index.
        if (signature == "TREE")
            index.cache_tree = parse_cache_tree(bytes.substr(data_start, size));
        else if (signature == "sdir")
            index.sparse = true;
        else if (signature == "link") {
            BT_ASSIGN_OR_RETURN(index.link, parse_link_extension(bytes.substr(data_start, size)));
        }
        position = data_start + size;
    }
    return {};
}

} // namespace

// The single place where a failed parse turns into a discard, whichever step failed. The call
// comes before index goes out of scope, so the listener can still finish with entries it was
// given. On success the entries keep their heap buffer, and with it their addresses, when the
// Index is moved out.
Result<Index> parse_index(std::string_view bytes, uint32_t mtime_seconds, ParseListener* listener) {
    Index index;
    if (auto parsed = parse_index_into(index, bytes, mtime_seconds, listener); !parsed) {
        if (listener)
            listener->discard();
        return std::unexpected(std::move(parsed).error());
    }
    return index;
}

namespace {

Result<Index> read_index_file(const std::string& path, ParseListener* listener) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here; the regular-file
    // check further down then turns it away.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        return std::unexpected(Error::format("failed to open index: {}", os_error(errno).to_string()));
    struct stat info {};
    const bool have_stat = ::fstat(fd.get(), &info) == 0;
    // Saved at once, because later calls may overwrite errno before the error is built.
    const int stat_error = errno;
    uint32_t mtime_seconds = 0;
    if (have_stat && info.st_mtim.tv_sec > 0)
        mtime_seconds = static_cast<uint32_t>(info.st_mtim.tv_sec);
    if (!have_stat)
        return std::unexpected(os_error(stat_error).context("failed to mmap index"));
    if (!S_ISREG(info.st_mode))
        return std::unexpected(Error("not a regular file").context("failed to mmap index"));
    const auto size = static_cast<size_t>(info.st_size);
    // Tested before mapping because a mapping of length 0 fails, which would hide the plain reason
    // for an empty file.
    if (size < kHeaderSize + kChecksumSize)
        return std::unexpected(Error("index file too small"));
    auto mapping = MappedFile::map(fd.get(), size);
    if (!mapping)
        return std::unexpected(std::move(mapping).error().context("failed to mmap index"));
    // The entries borrow the mapped bytes; moving the mapping into the index keeps their address.
    BT_ASSIGN_OR_RETURN(Index index, parse_index(mapping->view(), mtime_seconds, listener));
    // file_bytes is a view of this mapping, and so are the paths of versions 2 and 3, so the
    // mapping has to live as long as the index.
    index.storage = std::move(*mapping);
    return index;
}

} // namespace

Result<Index> read_index(const std::string& path, ParseListener* listener) {
    BT_ASSIGN_OR_RETURN(Index index, read_index_file(path, listener));
    if (!index.link || index.link->shared_index.is_zero())
        return index;
    // The merge builds new entries, so the listener must let go of the ones it has first. From
    // here on it is not called again, even when reading the shared index fails.
    if (listener)
        listener->discard();
    const std::string shared_path = shared_index_path(path, index.link->shared_index);
    BT_ASSIGN_OR_RETURN(const Index shared, add_context(read_index_file(shared_path, nullptr), [&] {
                            return fmt::format("read shared index '{}'", shared_path);
                        }));
    // The shared index's id is its trailing checksum.
    const std::string_view checksum = shared.file_bytes.substr(shared.file_bytes.size() - kChecksumSize);
    // The checksum is compared as it is stored in the file; nothing is hashed here. The substr
    // above cannot wrap, since read_index_file refuses files shorter than 32 bytes.
    const ObjectId found = ObjectId::from_bytes(reinterpret_cast<const uint8_t*>(checksum.data()));
    if (found != index.link->shared_index)
        return std::unexpected(Error::format("broken index, expect {} in {}, got {}",
                                             index.link->shared_index.to_hex(), shared_path, found.to_hex()));
    // One level of sharing is followed, so the loading never chains from file to file.
    if (shared.link)
        return std::unexpected(Error::format("shared index '{}' is itself split", shared_path));
    BT_TRY(merge_shared_index(index, *index.link, shared));
    // Must come after the merge, which reads the link. With it cleared, callers see an ordinary
    // complete index.
    index.link.reset();
    return index;
}

// The listener gets no call at all when the file is missing. The path is opened anew after the
// stat, so a file removed between the two gives an error and not an empty index.
Result<Index> open_index(const RepoPath& repo_paths, ParseListener* listener) {
    const std::string path = repo_paths.worktree_git_dir.value_or(repo_paths.git_dir) + "/index";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Only a missing file means "nothing staged"; an index that is there but unreadable must not
        // look empty, or every tracked file would show as deleted.
        if (errno == ENOENT || errno == ENOTDIR)
            return Index{};
        return std::unexpected(Error::format("failed to open index: {}", os_error(errno).to_string()));
    }
    return read_index(path, listener);
}

// What peek_cache_tree reads of the file: first a short tail, which holds the cache of trees of an index
// like git's own (its last 7 KiB), and only when that does not, a longer one. Each read is a fresh buffer
// faulted in page by page; reading 96 KiB at once would hold back the listings that wait for the peek by
// tens of microseconds.
constexpr size_t kPeekedShortTail = size_t(16) << 10;
constexpr size_t kPeekedTail = size_t(96) << 10;

// Tries each "TREE" from the back and follows the extension headers from there; a real one leads
// exactly to the checksum. In a 200-byte tail data_end is 180: a TREE at 100 of size 40 leads to
// 148, and an extension of size 24 there leads to 180, which is a match. The bytes may begin in
// the middle of an entry, so a "TREE" inside a path or an id is rejected when its chain misses
// that end.
std::optional<CacheTree> cache_tree_from_tail(std::string_view tail) {
    if (tail.size() < kChecksumSize + 8)
        return std::nullopt;
    const size_t data_end = tail.size() - kChecksumSize;
    // The search starts at the last place where an 8-byte header still fits. Together with the
    // length test above this keeps the subtractions from wrapping.
    for (size_t at = tail.rfind("TREE", data_end - 8); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : tail.rfind("TREE", at - 1)) {
        size_t position = at;
        while (data_end - position >= 8) {
            const std::string_view signature = tail.substr(position, 4);
            const uint32_t size = be32(tail, position + 4);
            if (!(signature[0] >= 'A' && signature[0] <= 'Z') && signature != "sdir" && signature != "link")
                break;
            if (size > data_end - position - 8)
                break;
            position += 8 + size;
        }
        // The chain got past the first header, so the size stored there is known to lie within the
        // tail.
        if (position == data_end)
            return parse_cache_tree(tail.substr(at + 8, be32(tail, at + 4)));
    }
    return std::nullopt;
}

std::optional<CacheTree> peek_cache_tree(const RepoPath& repo_paths) {
    const std::string path = repo_paths.worktree_git_dir.value_or(repo_paths.git_dir) + "/index";
    // Not blocking, so that a FIFO in its place holds nothing up: only a regular file is read.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return std::nullopt;
    const auto file_size = static_cast<size_t>(info.st_size);
    // The last length bytes of the file; nothing when they cannot be read.
    auto read_tail = [&](size_t length) -> std::optional<std::string> {
        // The length must not exceed file_size, or the offset below would wrap; both callers take
        // the minimum of the two.
        std::string tail(length, '\0');
        size_t filled = 0;
        // pread may return fewer bytes than asked, so it is repeated from where it stopped. A
        // return of 0 means the file has become shorter since the fstat, and the peek gives up.
        while (filled < length) {
            const ssize_t read = ::pread(fd.get(), tail.data() + filled, length - filled,
                                         static_cast<off_t>(file_size - length + filled));
            if (read <= 0)
                return std::nullopt;
            filled += static_cast<size_t>(read);
        }
        return tail;
    };
    const size_t short_length = std::min(file_size, kPeekedShortTail);
    const std::optional<std::string> short_tail = read_tail(short_length);
    if (!short_tail)
        return std::nullopt;
    // When the short tail was already the whole file, a longer read could find nothing new.
    if (std::optional<CacheTree> tree = cache_tree_from_tail(*short_tail); tree || short_length == file_size)
        return tree;
    const std::optional<std::string> tail = read_tail(std::min(file_size, kPeekedTail));
    if (!tail)
        return std::nullopt;
    return cache_tree_from_tail(*tail);
}

std::string_view entry_path(const Index& index, const IndexEntry& entry) {
    // The view points into the index's own bytes and is valid as long as those stay in place.
    return entry_path(index.paths_in_buffer ? std::string_view(index.path_bytes) : index.file_bytes, entry);
}

std::string_view entry_path(std::string_view path_bytes, const IndexEntry& entry) {
    return path_bytes.substr(entry.path_start, entry.path_end - entry.path_start);
}

void move_paths_into_buffer(Index& index) {
    // Does nothing for version 4 or on a second call, as the paths are in the buffer already.
    if (!index.paths_in_buffer) {
        size_t total = 0;
        for (const IndexEntry& entry : index.entries)
            total += entry.path_end - entry.path_start;
        std::string paths;
        paths.reserve(total);
        for (IndexEntry& entry : index.entries) {
            // Read before the range is overwritten, and while paths_in_buffer is still false, so
            // that it comes from the file's bytes. The new buffer and the flag are therefore put
            // in place after the loop.
            const std::string_view path = entry_path(index, entry);
            entry.path_start = paths.size();
            paths.append(path);
            entry.path_end = paths.size();
        }
        index.path_bytes = std::move(paths);
        index.paths_in_buffer = true;
    }
}

void release_mapped_pages(const Index& index) {
    // An index parsed from a caller's bytes, or one without a file, has no mapping to give back.
    if (index.storage)
        index.storage->release_pages();
}

std::string_view cache_tree_name(const CacheTree& tree, const CacheTreeNode& node) {
    return std::string_view(tree.names).substr(node.name.start, node.name.end - node.name.start);
}

const CacheTreeNode* find_cache_tree_child(const CacheTree& tree, const std::vector<CacheTreeNode>& nodes,
                                           std::string_view name) {
    // Binary search, so nodes must be in the byte order parse_cache_tree leaves them in. The
    // result points into nodes and is lost when that vector changes.
    const auto found = std::lower_bound(nodes.begin(), nodes.end(), name,
                                        [&tree](const CacheTreeNode& node, std::string_view wanted) {
                                            return cache_tree_name(tree, node) < wanted;
                                        });
    if (found == nodes.end() || cache_tree_name(tree, *found) != name)
        return nullptr;
    return &*found;
}

// The position counts from the start of the span, which may be a part of the index's entries.
// Where several stages share a path, it is that of the first.
size_t find_path_position(std::span<const IndexEntry> entries, const Index& index, std::string_view path) {
    size_t low = 0, high = entries.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (compare_paths(entry_path(index, entries[middle]), path) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool has_entries_under(const Index& index, std::string_view dir) {
    // The slash has to be part of the search: "lib-x" and "lib.c" sort between "lib" and "lib/",
    // so a search for "lib" could stop at one of them and miss "lib/a". With the slash, the first
    // entry found is the one to look at.
    std::string prefix(dir);
    prefix += '/';
    const size_t position = find_path_position(index.entries, index, prefix);
    if (position >= index.entries.size())
        return false;
    const std::string_view path = entry_path(index, index.entries[position]);
    // An entry whose path is just the prefix, slash included, does not count as lying below it.
    return path.size() > prefix.size() && path.starts_with(prefix);
}

bool is_gitlink_at(const Index& index, std::string_view path) {
    // A conflicted path has several entries next to each other, one per stage, so the loop looks
    // at each until the path changes.
    for (size_t i = find_path_position(index.entries, index, path); i < index.entries.size(); ++i) {
        const IndexEntry& entry = index.entries[i];
        if (entry_path(index, entry) != path)
            break;
        if (entry.mode == kGitlinkMode)
            return true;
    }
    return false;
}

} // namespace object_db::index
