#include "object_db/worktree_walk.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <thread>
#include <type_traits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include "late_release.h"
#include "object_db/discover.h"
#include "unique_fd.h"
#include "utils.h"

namespace object_db::worktree_walk {

static_assert(sizeof(WalkEntry) == 40);

namespace {

constexpr size_t kListingBufferSize = 0x40000;

// One per worker thread, made on its first listing and used only while one directory is being listed. Left
// unwritten when made, so that only the part listings fill becomes resident.
char* listing_buffer() {
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer)
        buffer = std::make_unique_for_overwrite<char[]>(kListingBufferSize);
    return buffer.get();
}

bool is_ascii(std::string_view name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The name in Unicode normalisation form C; unchanged when it is ASCII, already composed, or not UTF-8.
std::string normalise_name(std::string_view name, bool precompose) {
    if (!precompose || is_ascii(name) || !utils::is_valid_utf8(name))
        return std::string(name);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::string(name);
    const icu::StringPiece piece(name.data(), static_cast<int32_t>(name.size()));
    if (nfc->isNormalizedUTF8(piece, status) && U_SUCCESS(status))
        return std::string(name);
    status = U_ZERO_ERROR;
    std::string composed;
    icu::StringByteSink<std::string> sink(&composed);
    nfc->normalizeUTF8(0, piece, sink, nullptr, status);
    if (U_FAILURE(status))
        return std::string(name);
    return composed;
}

DirStat stat_fields(const struct stat& info) {
    DirStat fields;
    fields.mtime_sec = static_cast<uint32_t>(info.st_mtim.tv_sec);
    fields.ctime_sec = static_cast<uint32_t>(info.st_ctim.tv_sec);
    fields.file_size = static_cast<uint32_t>(info.st_size);
    fields.ino = static_cast<uint32_t>(info.st_ino);
    fields.uid = static_cast<uint32_t>(info.st_uid);
    fields.gid = static_cast<uint32_t>(info.st_gid);
    fields.executable = (info.st_mode & S_IXUSR) ? 1 : 0;
    return fields;
}

WalkEntry make_entry(std::string_view name, const DirStat& fields, WalkEntryKind kind) {
    WalkEntry entry;
    entry.set_entry_name(name);
    entry.mtime_sec = fields.mtime_sec;
    entry.ctime_sec = fields.ctime_sec;
    entry.file_size = fields.file_size;
    entry.ino = fields.ino;
    entry.uid = fields.uid;
    entry.gid = fields.gid;
    entry.executable = fields.executable;
    entry.entry_kind = kind;
    return entry;
}

// The records of a walk's chunks, in blocks of the walk's own, each given back once the records of all its
// chunks are copied into the joined list. Allocated by the pool's threads from the allocator's heaps, the
// records would stay in those threads' arenas after being freed, resident through the rest of a status: on
// 100,000 files in 5,000 folders as much again as the joined list. So the large blocks are mapped apart
// and unmapped as the join goes. Each thread cuts its chunks from a block of its own, so that a block holds
// the chunks of the subtrees one thread walked, which the join reaches together. A thread's blocks grow
// from small ones taken from the heaps: a small tree (a few thousand files over all the pool's threads) then
// maps nothing, since mapping, faulting in and unmapping a block for each thread costs more than its walk.
class RecordBlocks {
public:
    RecordBlocks() = default;
    RecordBlocks(const RecordBlocks&) = delete;
    RecordBlocks& operator=(const RecordBlocks&) = delete;
    ~RecordBlocks() {
        for (const Block& block : blocks_)
            give_back(block);
    }

    struct Taken {
        std::span<WalkEntry> records;
        std::span<uint64_t> hashes; // of their paths, one for each record
        uint32_t block = 0;
    };

    // Room for count records and their hashes, not initialised; safe to call from several threads.
    Taken take(size_t count) {
        static_assert(std::is_trivially_copyable_v<WalkEntry> && std::is_trivially_destructible_v<WalkEntry>);
        static_assert(sizeof(WalkEntry) % alignof(uint64_t) == 0);
        const size_t bytes = count * (sizeof(WalkEntry) + sizeof(uint64_t));
        std::lock_guard lock(mutex_);
        size_t at = 0;
        if (bytes > kLargestBlock / 2) {
            at = add_block(bytes);
        } else {
            ThreadBlocks& mine = thread_blocks();
            if (mine.current == kNone || blocks_[mine.current].size - blocks_[mine.current].used < bytes) {
                mine.current = add_block(std::max(bytes, mine.next_size));
                mine.next_size = std::min(mine.next_size * 2, kLargestBlock);
            }
            at = mine.current;
        }
        Block& block = blocks_[at];
        char* room = static_cast<char*>(block.base) + block.used;
        auto* records = reinterpret_cast<WalkEntry*>(room);
        auto* hashes = reinterpret_cast<uint64_t*>(room + count * sizeof(WalkEntry));
        block.used += bytes;
        ++block.chunks;
        return {{records, count}, {hashes, count}, static_cast<uint32_t>(at)};
    }

    // Called once for each chunk taken, after the walk: the last chunk of a block gives it back.
    void release(uint32_t at) {
        Block& block = blocks_[at];
        if (--block.chunks == 0) {
            give_back(block);
            block.base = nullptr;
        }
    }

private:
    static constexpr size_t kFirstBlock = size_t(16) << 10;
    static constexpr size_t kLargestBlock = size_t(256) << 10;
    // Blocks from this size on are mapped; smaller ones come from the heaps.
    static constexpr size_t kMappedFrom = size_t(64) << 10;
    static constexpr size_t kNone = SIZE_MAX;

    struct Block {
        void* base = nullptr;
        size_t size = 0;
        size_t used = 0;
        size_t chunks = 0;
        bool mapped = false;
    };

    struct ThreadBlocks {
        std::thread::id thread;
        size_t current = kNone; // the block this thread cuts its chunks from
        size_t next_size = kFirstBlock;
    };

    ThreadBlocks& thread_blocks() {
        const std::thread::id self = std::this_thread::get_id();
        for (ThreadBlocks& blocks : threads_)
            if (blocks.thread == self)
                return blocks;
        return threads_.emplace_back(ThreadBlocks{self});
    }

    // A new block of at least bytes, and its position.
    size_t add_block(size_t bytes) {
        Block block;
        if (bytes < kMappedFrom) {
            block.size = bytes;
            block.base = std::malloc(bytes);
            if (!block.base)
                throw std::bad_alloc();
        } else {
            const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
            block.size = (bytes + page - 1) / page * page;
            block.base =
                ::mmap(nullptr, block.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block.base == MAP_FAILED)
                throw std::bad_alloc();
            block.mapped = true;
        }
        blocks_.push_back(block);
        return blocks_.size() - 1;
    }

    static void give_back(const Block& block) {
        if (!block.base)
            return;
        if (block.mapped)
            ::munmap(block.base, block.size);
        else
            std::free(block.base);
    }

    std::mutex mutex_;
    std::vector<Block> blocks_;
    std::vector<ThreadBlocks> threads_;
};

// A walk's context and the blocks its chunks' records are taken from.
struct WalkRun : WalkContext {
    RecordBlocks* blocks = nullptr;
};

// One directory's records (its files, then its own record unless it is the root) and the one block their
// names point into.
struct Chunk {
    std::span<WalkEntry> entries; // in the walk's RecordBlocks
    std::span<uint64_t> hashes;   // of the records' paths, beside them
    uint32_t block = 0;           // which of them
    std::unique_ptr<char[]> names;
    // The last entry is the directory's own record, which the others lie in.
    bool has_own = false;
    // How many chunks before this one the chunk of the directory holding this one's own record lies; 0
    // when that is the top of the walk. Set when a subtree's chunks join their parent's.
    size_t parent_back = 0;
};

// The records of a subtree as the chunks of its directories, its own directory's chunk first, concatenated
// once at the end, so that no level copies the records of the levels below it. A record holds its name and
// (after flatten) the position of its directory's record: paths are never built during the walk, so that
// the memory of a walk grows with the number of entries, not with the depth times the entries.
using Chunks = std::vector<Chunk>;

// The hash state the paths of the records in a directory continue from: above (the one of the directory
// holding it) continued by the directory's own name and "/"; at the top of a walk without a record of its
// own, above itself (kPathHashBasis).
uint64_t inside_hash(const WalkRun& run, uint64_t above, std::string_view own_name, bool has_own) {
    if (!has_own)
        return above;
    return feed_path_hash(feed_path_hash(above, own_name, run.fold_case), "/", false);
}

// Hashes the records of a chunk whose names are in place: above is the inside_hash of the directory holding
// the chunk's own record (kPathHashBasis at the top of the walk).
void hash_chunk(const WalkRun& run, Chunk& chunk, uint64_t above) {
    const size_t files = chunk.entries.size() - (chunk.has_own ? 1 : 0);
    uint64_t inside = above;
    if (chunk.has_own) {
        const uint64_t own = feed_path_hash(above, chunk.entries[files].entry_name(), run.fold_case);
        chunk.hashes[files] = own;
        inside = feed_path_hash(own, "/", false);
    }
    for (size_t i = 0; i < files; ++i)
        chunk.hashes[i] = feed_path_hash(inside, chunk.entries[i].entry_name(), run.fold_case);
}

// Names gathered while a directory is listed, then copied once into the block the records point into.
class NameBlock {
public:
    void add(std::string_view name) {
        starts_.push_back(text_.size());
        text_.append(name);
    }
    // Points the records, one per name added and in that order, into a new block.
    std::unique_ptr<char[]> finish(std::span<WalkEntry> entries) const {
        auto block = std::make_unique<char[]>(text_.size() + 1);
        std::memcpy(block.get(), text_.data(), text_.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const size_t end = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
            entries[i].set_entry_name(std::string_view(block.get() + starts_[i], end - starts_[i]));
        }
        return block;
    }

private:
    std::string text_;
    std::vector<size_t> starts_;
};

// A chunk of one directory record whose name is copied into its own block; above as for hash_chunk.
Chunk single_record(const WalkRun& run, std::string_view name, const DirStat& fields, WalkEntryKind kind,
                    uint64_t above) {
    Chunk chunk;
    chunk.names = std::make_unique<char[]>(name.size() + 1);
    std::memcpy(chunk.names.get(), name.data(), name.size());
    const RecordBlocks::Taken taken = run.blocks->take(1);
    chunk.entries = taken.records;
    chunk.hashes = taken.hashes;
    chunk.block = taken.block;
    chunk.entries[0] = make_entry(std::string_view(chunk.names.get(), name.size()), fields, kind);
    chunk.has_own = true;
    hash_chunk(run, chunk, above);
    return chunk;
}

struct Listing {
    std::vector<WalkEntry> files;
    NameBlock names;
    std::vector<SubdirJob> jobs;
    bool has_git = false;
    bool has_gitignore = false;

    // The files and, when given, the directory's own record after them, in one chunk; above as for
    // hash_chunk.
    Chunk into_chunk(const WalkRun& run, std::optional<WalkEntry> own, std::string_view own_name,
                     uint64_t above) {
        Chunk chunk;
        const RecordBlocks::Taken taken = run.blocks->take(files.size() + (own ? 1 : 0));
        chunk.entries = taken.records;
        chunk.hashes = taken.hashes;
        chunk.block = taken.block;
        std::copy(files.begin(), files.end(), chunk.entries.begin());
        if (own) {
            names.add(own_name);
            chunk.entries.back() = *own;
            chunk.has_own = true;
        }
        chunk.names = names.finish(chunk.entries);
        hash_chunk(run, chunk, above);
        return chunk;
    }
};

// A listed name that is not "." or "..": its bytes (NUL-terminated) in the listing's copy of the names,
// the type the listing gave and, for files and entries of unknown type, what fstatat then found.
struct ListedName {
    size_t start = 0;
    size_t length = 0;
    unsigned char type = DT_UNKNOWN;
    int error = 0;
    mode_t mode = 0;
    DirStat fields;
};

// From this many names to look at, a directory's fstatat calls are spread over the pool: a flat directory
// of a thousand files is otherwise one worker's serial run of system calls that everything else waits for.
constexpr size_t kParallelStatNames = 128;
constexpr size_t kStatGrain = 64;

void stat_listed_names(int dir_fd, const std::string& text, std::vector<ListedName>& names, size_t to_stat) {
    auto stat_one = [&](ListedName& listed) {
        if (listed.type != DT_REG && listed.type != DT_LNK && listed.type != DT_UNKNOWN)
            return;
        struct stat info {};
        if (::fstatat(dir_fd, text.c_str() + listed.start, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            listed.error = errno;
            return;
        }
        listed.mode = info.st_mode;
        if (!S_ISDIR(info.st_mode))
            listed.fields = stat_fields(info);
    };
    if (to_stat < kParallelStatNames) {
        for (ListedName& listed : names)
            stat_one(listed);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<size_t>(0, names.size(), kStatGrain),
                      [&](const tbb::blocked_range<size_t>& range) {
                          for (size_t i = range.begin(); i != range.end(); ++i)
                              stat_one(names[i]);
                      });
}

// A directory's names as listed, copied out of the listing buffer: a worker waiting in a parallel fstatat
// may take up another directory's listing into this thread's buffer.
struct RawListing {
    std::string text;
    std::vector<ListedName> names;
    size_t to_stat = 0;
    bool has_git = false;
    // Some name came without a type, so which names are directories is known only after fstatat.
    bool untyped = false;
    // The files (and names without a type) were looked at with fstatat as the listing was read.
    bool statted = false;
};

// Adds the names of one getdents64 answer, filled bytes of buffer, to raw.
Result<void> add_listed_names(const char* buffer, size_t filled, RawListing& raw) {
    size_t position = 0;
    while (position < filled) {
        constexpr size_t name_offset = offsetof(struct dirent64, d_name);
        const size_t remaining = filled - position;
        struct dirent64 header;
        if (remaining < name_offset)
            return std::unexpected(Error("getdents64 returned a nameless entry"));
        std::memcpy(&header, buffer + position, name_offset);
        if (header.d_reclen <= name_offset || header.d_reclen > remaining)
            return std::unexpected(Error("getdents64 returned a nameless entry"));
        const char* name_start = buffer + position + name_offset;
        const size_t name_room = header.d_reclen - name_offset;
        const size_t name_length = ::strnlen(name_start, name_room);
        if (name_length == 0 || name_length == name_room)
            return std::unexpected(Error("getdents64 returned a nameless entry"));
        position += header.d_reclen;

        const std::string_view raw_name(name_start, name_length);
        if (raw_name == "." || raw_name == "..")
            continue;
        if (raw_name == ".git") {
            raw.has_git = true;
            continue;
        }
        ListedName listed;
        listed.start = raw.text.size();
        listed.length = name_length;
        listed.type = header.d_type;
        raw.text.append(raw_name);
        raw.text.push_back('\0');
        if (listed.type == DT_REG || listed.type == DT_LNK || listed.type == DT_UNKNOWN)
            ++raw.to_stat;
        raw.untyped = raw.untyped || listed.type == DT_UNKNOWN;
        raw.names.push_back(listed);
    }
    return {};
}

Result<RawListing> read_listing(int dir_fd) {
    RawListing raw;
    char* buffer = listing_buffer();
    for (;;) {
        const ssize_t filled = ::getdents64(dir_fd, buffer, kListingBufferSize);
        if (filled < 0)
            return std::unexpected(Error::from_errno(errno).context("getdents64"));
        if (filled == 0)
            break;
        BT_TRY(add_listed_names(buffer, static_cast<size_t>(filled), raw));
    }
    return raw;
}

// A listing is read this many bytes at a time when its files are looked at while it is read: some 170 names
// of git's tree, a few dozen microseconds of listing each.
constexpr size_t kListingPieceSize = 8192;

// The listing and the fstatat of its files at once: each piece the directory gives is looked at on the pool
// while the next is read, so that a wide directory (a thousand names take a few hundred microseconds to
// list) is nearly looked at by the time it is listed, rather than only then. The same calls as read_listing
// and stat_listed_names make, and the same listing.
Result<RawListing> read_and_stat_listing(int dir_fd) {
    std::vector<std::unique_ptr<RawListing>> pieces;
    std::optional<Error> error;
    // Isolated, so that while this thread waits for the last looks it takes up no other work of the pool
    // (a whole subtree of the walk), which would keep the listing from whoever waits for it.
    tbb::this_task_arena::isolate([&] {
        tbb::task_group stats;
        char* buffer = listing_buffer();
        for (;;) {
            const ssize_t filled = ::getdents64(dir_fd, buffer, kListingPieceSize);
            if (filled < 0) {
                error = Error::from_errno(errno).context("getdents64");
                break;
            }
            if (filled == 0)
                break;
            auto piece = std::make_unique<RawListing>();
            if (Result<void> added = add_listed_names(buffer, static_cast<size_t>(filled), *piece); !added) {
                error = std::move(added).error();
                break;
            }
            RawListing* part = pieces.emplace_back(std::move(piece)).get();
            if (part->to_stat > 0)
                stats.run(
                    [dir_fd, part] { stat_listed_names(dir_fd, part->text, part->names, part->to_stat); });
        }
        // The pieces are in use until every look at them is done, also on the way out with an error.
        stats.wait();
    });
    if (error)
        return std::unexpected(std::move(*error));
    RawListing raw;
    if (pieces.size() == 1)
        raw = std::move(*pieces.front());
    raw.statted = true;
    if (pieces.size() <= 1)
        return raw;
    size_t text_size = 0;
    size_t name_count = 0;
    for (const auto& piece : pieces) {
        text_size += piece->text.size();
        name_count += piece->names.size();
    }
    raw.text.reserve(text_size);
    raw.names.reserve(name_count);
    for (const auto& piece : pieces) {
        const size_t offset = raw.text.size();
        raw.text.append(piece->text);
        for (ListedName listed : piece->names) {
            listed.start += offset;
            raw.names.push_back(listed);
        }
        raw.to_stat += piece->to_stat;
        raw.has_git = raw.has_git || piece->has_git;
        raw.untyped = raw.untyped || piece->untyped;
    }
    return raw;
}

} // namespace

struct ListingAhead::Listed {
    UniqueFd fd;
    int open_error = 0;
    std::optional<Result<RawListing>> listing;
};

namespace {

// The subdirectories of a listing whose every name came with its type, in listing order: the jobs
// finish_listing gives, known before any fstatat.
std::vector<SubdirJob> typed_subdirectories(const WalkContext& context, const RawListing& raw) {
    std::vector<SubdirJob> jobs;
    for (const ListedName& listed : raw.names)
        if (listed.type == DT_DIR) {
            const std::string_view raw_name(raw.text.data() + listed.start, listed.length);
            jobs.push_back(SubdirJob{std::string(raw_name),
                                     normalise_name(raw_name, context.precompose_unicode), DirStat{}});
        }
    return jobs;
}

// The records of a listing whose names were looked at, in the order of the listing.
Result<Listing> finish_listing(const WalkContext& context, const RawListing& raw) {
    Listing listing;
    listing.has_git = raw.has_git;
    listing.files.reserve(raw.to_stat);
    const std::string& text = raw.text;
    const std::vector<ListedName>& names = raw.names;
    for (const ListedName& listed : names) {
        const std::string_view raw_name(text.data() + listed.start, listed.length);
        unsigned char type = listed.type;
        if (type == DT_REG || type == DT_LNK || type == DT_UNKNOWN) {
            if (listed.error != 0) {
                if (listed.error == ENOENT)
                    continue;
                return std::unexpected(
                    Error::from_errno(listed.error)
                        .context(fmt::format("stat '{}'", utils::to_utf8_lossy(raw_name))));
            }
            if (S_ISREG(listed.mode))
                type = DT_REG;
            else if (S_ISLNK(listed.mode))
                type = DT_LNK;
            else if (S_ISDIR(listed.mode))
                type = DT_DIR;
            else
                continue;
        }
        if (type == DT_REG || type == DT_LNK) {
            if (raw_name == ".gitignore")
                listing.has_gitignore = true;
            // Without composition the listed bytes are the name: no string of its own for each file.
            if (context.precompose_unicode)
                listing.names.add(normalise_name(raw_name, true));
            else
                listing.names.add(raw_name);
            listing.files.push_back(
                make_entry({}, listed.fields, type == DT_LNK ? WalkEntryKind::Symlink : WalkEntryKind::File));
        } else if (type == DT_DIR) {
            // A directory's own stat data are never compared, so its listing type is enough.
            listing.jobs.push_back(SubdirJob{
                std::string(raw_name), normalise_name(raw_name, context.precompose_unicode), DirStat{}});
        }
        // Pipes, sockets and devices are not part of a working tree.
    }
    return listing;
}

Result<Listing> list_directory(const WalkContext& context, int dir_fd) {
    BT_ASSIGN_OR_RETURN(RawListing raw, read_listing(dir_fd));
    stat_listed_names(dir_fd, raw.text, raw.names, raw.to_stat);
    return finish_listing(context, raw);
}

bool is_nested_repository(const WalkContext& context, const std::string& abs_path) {
    const std::string dot_git = abs_path + "/.git";
    const GitdirLink link = read_gitdir_file(dot_git);
    if (std::holds_alternative<LinkFound>(link) || std::holds_alternative<LinkUnreadable>(link))
        return true;
    if (!is_git_directory(dot_git))
        return false;
    if (context.own_git_dir.empty())
        return true;
    char* resolved = ::realpath(dot_git.c_str(), nullptr);
    const bool own = resolved && context.own_git_dir == resolved;
    std::free(resolved);
    return !own;
}

// Below this many levels a subtree is walked by walk_deep: one thread, an explicit stack, and a bounded
// number of open descriptors, so that no nesting depth can exhaust a worker's stack or the process's
// descriptors.
constexpr size_t kRecursiveDepth = 32;

// above: the inside_hash of the directory holding this one (kPathHashBasis at the top of the walk).
Result<Chunks> walk_dir_chunks(const WalkRun& context, UniqueFd fd, std::string abs_path,
                               std::string rel_path, std::string_view own_name,
                               std::optional<DirStat> dir_stat, uint64_t above,
                               std::optional<gitignore::IgnoreStack> ignore_stack, size_t depth,
                               ListingAhead* ahead, std::optional<Result<RawListing>> listed = std::nullopt);

Result<Chunks> walk_deep(const WalkRun& context, SubdirJob& job, std::string rel_path, uint64_t above,
                         int parent_fd, const std::string& parent_abs_path,
                         std::optional<gitignore::IgnoreStack> ignore_stack);

// The index the walk consults, once it is read; nothing when the walk has none.
const index::Index* index_of(const WalkContext& context) {
    if (context.index.at_hand || !context.index.being_read.valid())
        return context.index.at_hand;
    return context.index.being_read.get();
}

// What becomes of one subdirectory before it is opened: left out (pathspec, ignored), kept as a whole
// (a submodule), or to be walked. rel_path is the subdirectory's path.
enum class JobFate { Skip, Whole, Walk };

JobFate job_fate(const WalkContext& context, std::string_view rel_path,
                 const std::optional<gitignore::IgnoreStack>& ignore_stack) {
    if (context.path_filter) {
        const pathspec::Pathspec& filter = *context.path_filter;
        const bool wanted =
            filter.folded
                ? (pathspec::leads_to_folded(filter, rel_path) || pathspec::matches_folded(filter, rel_path))
                : (pathspec::leads_to(filter, rel_path) || pathspec::matches(filter, rel_path));
        if (!wanted)
            return JobFate::Skip;
    }
    if (const index::Index* index = index_of(context);
        index && index::is_gitlink_at(*index, rel_path) && !index::has_entries_under(*index, rel_path))
        return JobFate::Whole;
    if (!context.include_ignored && ignore_stack) {
        const size_t basename = gitignore::basename_offset_of(rel_path);
        gitignore::IgnoreMatch match = gitignore::match_ignore_files(
            ignore_stack->dir_files, rel_path, basename, true, ignore_stack->ignore_case);
        if (match == gitignore::IgnoreMatch::NoMatch)
            match = gitignore::match_ignore_files(ignore_stack->global_files, rel_path, basename, true,
                                                  ignore_stack->ignore_case);
        if (match == gitignore::IgnoreMatch::Ignored)
            return JobFate::Skip;
    }
    return JobFate::Walk;
}

// Opens a listed subdirectory; a negative answer with errno set when it is gone or no longer a directory.
int open_subdirectory(int parent_fd, const SubdirJob& job) {
    return ::openat(parent_fd, job.raw_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool vanished(int error) {
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

Error open_error(int error, const SubdirJob& job) {
    return Error::from_errno(error).context(fmt::format("open '{}'", utils::to_utf8_lossy(job.raw_name)));
}

// parent_inside: the hash state the paths in the parent directory continue from (see inside_hash).
Result<Chunks> walk_job(const WalkRun& context, SubdirJob& job, int parent_fd,
                        const std::string& parent_abs_path, std::string_view parent_rel_path,
                        uint64_t parent_inside, const std::optional<gitignore::IgnoreStack>& ignore_stack,
                        size_t depth, ListingAhead* parent_ahead) {
    Chunks nothing;
    auto whole_directory = [&context, &job, parent_inside]() {
        Chunks single;
        single.push_back(
            single_record(context, job.name, job.job_stat, WalkEntryKind::Directory, parent_inside));
        return single;
    };
    std::string rel_path = join_rel_path(parent_rel_path, job.name);
    switch (job_fate(context, rel_path, ignore_stack)) {
    case JobFate::Skip:
        return nothing;
    case JobFate::Whole:
        return whole_directory();
    case JobFate::Walk:
        break;
    }
    if (depth >= kRecursiveDepth)
        return walk_deep(context, job, std::move(rel_path), parent_inside, parent_fd, parent_abs_path,
                         ignore_stack);
    std::string child_abs = parent_abs_path + "/" + job.raw_name;
    ListingAhead* below = nullptr;
    if (ListingAhead::ListedPtr ahead =
            parent_ahead ? parent_ahead->take_subfolder(job.raw_name, &below) : nullptr) {
        if (!ahead->fd) {
            if (vanished(ahead->open_error))
                return whole_directory();
            return std::unexpected(open_error(ahead->open_error, job));
        }
        return walk_dir_chunks(context, std::move(ahead->fd), std::move(child_abs), std::move(rel_path),
                               job.name, job.job_stat, parent_inside, ignore_stack, depth, below,
                               std::move(ahead->listing));
    }
    const int child = open_subdirectory(parent_fd, job);
    if (child < 0) {
        const int error = errno;
        if (vanished(error))
            return whole_directory();
        return std::unexpected(open_error(error, job));
    }
    return walk_dir_chunks(context, UniqueFd(child), std::move(child_abs), std::move(rel_path), job.name,
                           job.job_stat, parent_inside, ignore_stack, depth, nullptr);
}

// The subfolders the index's cache of trees records for the folder at rel_path ("" for the root), with
// the number of entries below each; nothing where it records nothing.
const std::vector<index::CacheTreeNode>* cached_subtrees(const index::Index& index,
                                                         std::string_view rel_path) {
    if (!index.cache_tree)
        return nullptr;
    const index::CacheTree& tree = *index.cache_tree;
    const std::vector<index::CacheTreeNode>* nodes = &tree.children;
    while (!rel_path.empty()) {
        const size_t slash = rel_path.find('/');
        const index::CacheTreeNode* found =
            index::find_cache_tree_child(tree, *nodes, rel_path.substr(0, slash));
        if (!found)
            return nullptr;
        nodes = &found->children;
        rel_path = slash == std::string_view::npos ? std::string_view() : rel_path.substr(slash + 1);
    }
    return nodes;
}

// The top folder's subfolders listed ahead: at most this many, each with at least this many entries below
// it (git's own tree: "t" and "Documentation", 2,500 and 1,000 entries, a thousand and 300 names listed).
constexpr size_t kSubfoldersAhead = 2;
constexpr int64_t kSubfolderAheadEntries = 512;
// And below each of those, at most this many of its subfolders, each with at least this many entries
// below it (git's "t": its eight largest test folders, 75 to 210 files each; "Documentation": its
// release notes and "config").
constexpr size_t kDeeperAhead = 8;
constexpr int64_t kDeeperAheadEntries = 64;

// Up to this many subdirectories a directory's jobs are ordered by size; in a wider one looking them all up
// costs more than starting its largest a little late.
constexpr size_t kOrderedJobs = 256;
// A directory's jobs are ordered when the largest holds this many times the mean of their tracked files.
constexpr int64_t kUnevenJobs = 4;

// The order in which to start a directory's jobs: those with the most tracked files below them first (as
// the index's cache of trees counts them), so that the largest subtrees, which the walk waits for last, are
// not started late behind small ones. Nothing where the cache says nothing, the directory is too wide or its
// subfolders are of about one size.
std::vector<size_t> largest_first(const WalkContext& context, const std::vector<SubdirJob>& jobs,
                                  std::string_view parent_rel_path) {
    const index::Index* index = index_of(context);
    const std::vector<index::CacheTreeNode>* nodes =
        index && jobs.size() <= kOrderedJobs ? cached_subtrees(*index, parent_rel_path) : nullptr;
    if (!nodes || nodes->empty())
        return {};
    const index::CacheTree& tree = *index->cache_tree;
    std::vector<int64_t> tracked(jobs.size(), 0);
    int64_t total = 0;
    int64_t largest = 0;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (const index::CacheTreeNode* found = index::find_cache_tree_child(tree, *nodes, jobs[i].name)) {
            tracked[i] = found->entry_count;
            total += std::max<int64_t>(tracked[i], 0);
            largest = std::max(largest, tracked[i]);
        }
    // Subfolders of about one size gain nothing from an order, and the parallel loop hands them out faster.
    if (largest * static_cast<int64_t>(jobs.size()) < kUnevenJobs * total)
        return {};
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t left, size_t right) { return tracked[left] > tracked[right]; });
    return order;
}

// Runs the jobs of one directory on the thread pool, each result at its job's position. The first error
// wins; the other jobs stop starting.
Result<std::vector<Chunks>> run_jobs(const WalkRun& context, std::vector<SubdirJob>& jobs, int parent_fd,
                                     const std::string& parent_abs_path, const std::string& parent_rel_path,
                                     uint64_t parent_inside,
                                     const std::optional<gitignore::IgnoreStack>& ignore_stack, size_t depth,
                                     ListingAhead* ahead) {
    // The first subdirectories of a walk begun before the index was read wait here for it.
    if (context.index.being_read.valid() && !index_of(context))
        return std::unexpected(Error("the index could not be read"));
    std::vector<Chunks> results(jobs.size());
    if (jobs.size() == 1) {
        BT_ASSIGN_OR_RETURN(results[0], walk_job(context, jobs[0], parent_fd, parent_abs_path,
                                                 parent_rel_path, parent_inside, ignore_stack, depth, ahead));
        return results;
    }
    std::atomic<bool> stop{false};
    std::mutex error_mutex;
    std::optional<Error> first_error;
    auto run_one = [&](size_t i) {
        if (stop.load(std::memory_order_relaxed))
            return;
        auto result = walk_job(context, jobs[i], parent_fd, parent_abs_path, parent_rel_path, parent_inside,
                               ignore_stack, depth, ahead);
        if (!result) {
            std::lock_guard lock(error_mutex);
            if (!first_error)
                first_error = std::move(result).error();
            stop.store(true, std::memory_order_relaxed);
            return;
        }
        results[i] = std::move(*result);
    };
    const std::vector<size_t> order = largest_first(context, jobs, parent_rel_path);
    if (order.empty()) {
        tbb::parallel_for(tbb::blocked_range<size_t>(0, jobs.size(), 1),
                          [&](const tbb::blocked_range<size_t>& range) {
                              for (size_t i = range.begin(); i != range.end(); ++i)
                                  run_one(i);
                          });
    } else {
        // Idle workers take spawned tasks oldest first: the largest subtrees after the first, which this
        // thread walks at once; this thread then takes the smallest ones, newest first.
        tbb::task_group group;
        for (size_t k = 1; k < order.size(); ++k)
            group.run([&run_one, i = order[k]] { run_one(i); });
        run_one(order[0]);
        group.wait();
    }
    if (first_error)
        return std::unexpected(std::move(*first_error));
    return results;
}

// Appends a subdirectory's chunks after its parent's, whose own chunk is the first of chunks.
void append_subtree(Chunks& chunks, Chunks subtree) {
    if (subtree.empty())
        return;
    subtree.front().parent_back = chunks.size();
    for (Chunk& chunk : subtree)
        chunks.push_back(std::move(chunk));
}

Result<Chunks> walk_dir_chunks(const WalkRun& context, UniqueFd fd, std::string abs_path,
                               std::string rel_path, std::string_view own_name,
                               std::optional<DirStat> dir_stat, uint64_t above,
                               std::optional<gitignore::IgnoreStack> ignore_stack, size_t depth,
                               ListingAhead* ahead, std::optional<Result<RawListing>> listed) {
    BT_TRY(context.cancel_flag.check());
    BT_ASSIGN_OR_RETURN(RawListing raw, listed ? std::move(*listed) : read_listing(fd.get()));

    std::optional<WalkEntry> own;
    if (dir_stat) {
        const bool nested = raw.has_git && is_nested_repository(context, abs_path);
        own = make_entry({}, *dir_stat, nested ? WalkEntryKind::NestedRepository : WalkEntryKind::Directory);
        if (const index::Index* index = nested ? index_of(context) : nullptr;
            index && !index::has_entries_under(*index, rel_path)) {
            Chunks whole;
            whole.push_back(single_record(context, own_name, *dir_stat, own->entry_kind, above));
            return whole;
        }
    }
    const uint64_t inside = inside_hash(context, above, own_name, dir_stat.has_value());
    // In a wide directory whose every name is typed, the subdirectories are walked while its files are
    // looked at, so that it does not hold back the levels below it.
    std::vector<SubdirJob> jobs;
    bool has_gitignore = false;
    if (!raw.untyped) {
        jobs = typed_subdirectories(context, raw);
        for (const ListedName& listed : raw.names)
            has_gitignore = has_gitignore ||
                            ((listed.type == DT_REG || listed.type == DT_LNK) &&
                             std::string_view(raw.text.data() + listed.start, listed.length) == ".gitignore");
    }
    std::optional<Result<Listing>> listing;
    auto look_at_files = [&] {
        if (!raw.statted)
            stat_listed_names(fd.get(), raw.text, raw.names, raw.to_stat);
        listing = finish_listing(context, raw);
    };
    std::optional<Result<std::vector<Chunks>>> below;
    if (jobs.empty() || raw.to_stat < kParallelStatNames) {
        look_at_files();
        if (!*listing)
            return std::unexpected(std::move(*listing).error());
        if (raw.untyped) {
            jobs = std::move((*listing)->jobs);
            has_gitignore = (*listing)->has_gitignore;
        }
        if (ignore_stack && has_gitignore)
            gitignore::push_dir_gitignore(*ignore_stack, context.work_dir, rel_path);
        if (!jobs.empty())
            below =
                run_jobs(context, jobs, fd.get(), abs_path, rel_path, inside, ignore_stack, depth + 1, ahead);
    } else {
        if (ignore_stack && has_gitignore)
            gitignore::push_dir_gitignore(*ignore_stack, context.work_dir, rel_path);
        tbb::parallel_invoke(look_at_files, [&] {
            below =
                run_jobs(context, jobs, fd.get(), abs_path, rel_path, inside, ignore_stack, depth + 1, ahead);
        });
        // The listing's error comes first, as when the subdirectories are walked after it.
        if (!*listing)
            return std::unexpected(std::move(*listing).error());
    }
    if (below && !*below)
        return std::unexpected(std::move(*below).error());

    Chunks chunks;
    // The directory's own record follows its files.
    chunks.push_back((*listing)->into_chunk(context, own, own_name, above));
    if (below)
        for (Chunks& subtree : **below)
            append_subtree(chunks, std::move(subtree));
    return chunks;
}

// The subtree of root (at rel_path) in the order walk_dir_chunks gives, on one thread and without
// recursion. Only the directory being listed is open: a level goes back to its parent through "..",
// checked to be the directory it came from, and a directory is named by its descriptor (/proc/self/fd/N),
// so that neither the descriptors held nor any path built grows with the depth. The path of the open
// level is one string that grows and shrinks with the level; the waiting subdirectories hold their names
// only.
Result<Chunks> walk_deep(const WalkRun& context, SubdirJob& root, std::string rel_path, uint64_t above,
                         int parent_fd, const std::string& parent_abs_path,
                         std::optional<gitignore::IgnoreStack> ignore_stack) {
    struct Level {
        std::vector<SubdirJob> jobs;
        size_t next = 0;
        dev_t device = 0;
        ino_t inode = 0;
        size_t ignore_files = 0; // how many .gitignore files the stack held before this level's own
        size_t chunk = 0;        // the position of this directory's chunk
        size_t path_size = 0;    // the length of this directory's path
        uint64_t inside = 0;     // the hash state the paths in it continue from (see inside_hash)
    };
    Chunks chunks;
    std::vector<Level> levels;
    UniqueFd current;
    std::string& path = rel_path; // the path of the job being entered, then of the open level

    // Lists the directory of job (below from_fd, at path) into chunks and, when it has subdirectories,
    // makes it the open level.
    auto enter = [&](SubdirJob& job, int from_fd, const std::string& from_path) -> Result<void> {
        const size_t parent_chunk = levels.empty() ? 0 : levels.back().chunk;
        const uint64_t job_above = levels.empty() ? above : levels.back().inside;
        auto push_chunk = [&](Chunk chunk) {
            chunk.parent_back = levels.empty() ? 0 : chunks.size() - parent_chunk;
            chunks.push_back(std::move(chunk));
        };
        auto keep_whole = [&] {
            push_chunk(single_record(context, job.name, job.job_stat, WalkEntryKind::Directory, job_above));
        };
        switch (job_fate(context, path, ignore_stack)) {
        case JobFate::Skip:
            return {};
        case JobFate::Whole:
            keep_whole();
            return {};
        case JobFate::Walk:
            break;
        }
        UniqueFd child(open_subdirectory(from_fd, job));
        if (!child) {
            const int error = errno;
            if (!vanished(error))
                return std::unexpected(open_error(error, job));
            keep_whole();
            return {};
        }
        BT_TRY(context.cancel_flag.check());
        BT_ASSIGN_OR_RETURN(Listing listing, list_directory(context, child.get()));
        const std::string abs = from_path.empty() ? "/proc/self/fd/" + std::to_string(child.get())
                                                  : from_path + "/" + job.raw_name;
        const bool nested = listing.has_git && is_nested_repository(context, abs);
        const WalkEntry own =
            make_entry({}, job.job_stat, nested ? WalkEntryKind::NestedRepository : WalkEntryKind::Directory);
        if (const index::Index* index = nested ? index_of(context) : nullptr;
            index && !index::has_entries_under(*index, path)) {
            push_chunk(single_record(context, job.name, job.job_stat, own.entry_kind, job_above));
            return {};
        }
        std::vector<SubdirJob> jobs = std::move(listing.jobs);
        const bool has_gitignore = listing.has_gitignore;
        push_chunk(listing.into_chunk(context, own, job.name, job_above));
        if (jobs.empty())
            return {};
        struct stat info {};
        if (::fstat(child.get(), &info) != 0)
            return std::unexpected(Error::from_errno(errno).context(
                fmt::format("stat '{}'", utils::to_utf8_lossy(job.raw_name))));
        const size_t ignore_files = ignore_stack ? ignore_stack->dir_files.size() : 0;
        if (ignore_stack && has_gitignore)
            gitignore::push_dir_gitignore(*ignore_stack, context.work_dir, path);
        levels.push_back(Level{std::move(jobs), 0, info.st_dev, info.st_ino, ignore_files, chunks.size() - 1,
                               path.size(), inside_hash(context, job_above, job.name, true)});
        current = std::move(child);
        return {};
    };

    // The root is named by its path below the caller's directory; every level under it by its descriptor.
    BT_TRY(enter(root, parent_fd, parent_abs_path));
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next < level.jobs.size()) {
            SubdirJob& job = level.jobs[level.next++];
            path.resize(level.path_size);
            path.push_back('/');
            path.append(job.name);
            BT_TRY(enter(job, current.get(), std::string()));
            if (levels.back().path_size != path.size())
                path.resize(levels.back().path_size);
            continue;
        }
        if (ignore_stack)
            ignore_stack->dir_files.resize(level.ignore_files);
        levels.pop_back();
        if (levels.empty())
            break;
        path.resize(levels.back().path_size);
        UniqueFd parent(::openat(current.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat info {};
        if (!parent || ::fstat(parent.get(), &info) != 0 || info.st_dev != levels.back().device ||
            info.st_ino != levels.back().inode)
            return std::unexpected(Error("a directory was moved while the working tree was read"));
        current = std::move(parent);
    }
    return chunks;
}

// Chunks are joined this many records at a time: each stretch on the pool, its blocks of records given
// back before the next.
constexpr size_t kJoinStretch = 16384;

// One list: each chunk's records and their path hashes copied to their place, with the position of the
// directory record they lie in; the blocks of names move over as they are. The list is filled a stretch at a
// time from its start and a block of records goes back once its last chunk is copied, so that the list and
// the blocks are not both whole at once. A walk of one stretch at most (a few thousand files) is copied on
// this thread and its blocks are left for the caller to give back off the answer's way: the pool's workers,
// asleep again by the end of the walk, would take longer to wake than the copy takes, and unmapping a block
// costs a round of TLB shootdowns that the status would wait for; both together are a tenth of a small
// status. The list and the blocks are then both whole at once, a few hundred kilobytes at most. list comes
// empty, with room for the records where the walk made it ready (see prepare_list).
WalkList flatten(Chunks chunks, RecordBlocks& blocks, WalkList list) {
    std::vector<size_t> starts(chunks.size() + 1, 0);
    for (size_t i = 0; i < chunks.size(); ++i)
        starts[i + 1] = starts[i] + chunks[i].entries.size();
    const size_t total = starts.back();
    // The directory record of each chunk, and the one its own record lies in.
    std::vector<uint32_t> own(chunks.size(), kNoParent);
    for (size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].has_own)
            own[i] = static_cast<uint32_t>(starts[i + 1] - 1);
    list.names.reserve(chunks.size());
    for (Chunk& chunk : chunks)
        if (chunk.names)
            list.names.push_back(std::move(chunk.names));
    list.records.reserve(total);
    list.path_hashes.reserve(total);
    if (total <= kJoinStretch) {
        for (size_t i = 0; i < chunks.size(); ++i) {
            const Chunk& chunk = chunks[i];
            const uint32_t above = chunk.parent_back == 0 ? kNoParent : own[i - chunk.parent_back];
            const size_t files = chunk.entries.size() - (chunk.has_own ? 1 : 0);
            for (size_t j = 0; j < chunk.entries.size(); ++j) {
                WalkEntry& record = list.records.emplace_back(chunk.entries[j]);
                record.parent = j < files ? (chunk.has_own ? own[i] : above) : above;
            }
            list.path_hashes.insert(list.path_hashes.end(), chunk.hashes.begin(), chunk.hashes.end());
        }
        return list;
    }
    auto copy_chunk = [&](size_t i) {
        const Chunk& chunk = chunks[i];
        const uint32_t above = chunk.parent_back == 0 ? kNoParent : own[i - chunk.parent_back];
        const size_t files = chunk.entries.size() - (chunk.has_own ? 1 : 0);
        for (size_t j = 0; j < chunk.entries.size(); ++j) {
            WalkEntry& record = list.records[starts[i] + j];
            record = chunk.entries[j];
            record.parent = j < files ? (chunk.has_own ? own[i] : above) : above;
        }
        std::copy(chunk.hashes.begin(), chunk.hashes.end(), list.path_hashes.begin() + starts[i]);
    };
    for (size_t first = 0; first < chunks.size();) {
        size_t last = first + 1;
        while (last < chunks.size() && starts[last + 1] - starts[first] <= kJoinStretch)
            ++last;
        list.records.resize(starts[last]);
        list.path_hashes.resize(starts[last]);
        tbb::parallel_for(tbb::blocked_range<size_t>(first, last, 16),
                          [&](const tbb::blocked_range<size_t>& range) {
                              for (size_t i = range.begin(); i != range.end(); ++i)
                                  copy_chunk(i);
                          });
        for (size_t i = first; i < last; ++i)
            blocks.release(chunks[i].block);
        first = last;
    }
    return list;
}

} // namespace

std::string join_rel_path(std::string_view dir, std::string_view name) {
    if (dir.empty())
        return std::string(name);
    std::string path;
    path.reserve(dir.size() + 1 + name.size());
    path.append(dir);
    path.push_back('/');
    path.append(name);
    return path;
}

void raise_descriptor_limit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

namespace {

// The records a walk of the whole tree is likely to give: one for each tracked file, one for each folder
// holding one (counted where the index's sorted paths move to another folder, so a folder whose files come
// before and after a subfolder's counts twice), and a sixteenth more for untracked files.
size_t likely_records(const index::Index& index) {
    size_t folders = 0;
    std::string_view last_folder;
    for (const index::IndexEntry& entry : index.entries) {
        const std::string_view path = index::entry_path(index, entry);
        const size_t slash = path.rfind('/');
        const std::string_view folder =
            slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        if (folder != last_folder)
            ++folders;
        last_folder = folder;
    }
    const size_t records = index.entries.size() + folders;
    return records + records / 16;
}

// Room for the joined list of a small walk of the whole tree, made on the pool while the walk runs and
// written through once, so that its pages are in memory by the time flatten fills it: made only then, the
// join of git's own tree faulted in some 60 new pages at about 2 µs each, three quarters of its time, all
// while the answer waited. A walk begun before the index is read has this wait for it, as the walk's first
// subdirectories do.
void prepare_list(const WalkContext& context, WalkList& list) {
    const index::Index* index = index_of(context);
    if (!index)
        return;
    const size_t likely = likely_records(*index);
    if (likely > kJoinStretch)
        return;
    list.records.resize(likely);
    list.path_hashes.resize(likely);
    list.records.clear();
    list.path_hashes.clear();
}

Result<WalkList> walk_top(const WalkContext& walk_context, UniqueFd dir_fd, std::string abs_path,
                          std::string rel_path, std::optional<DirStat> dir_stat,
                          std::optional<gitignore::IgnoreStack> ignore_stack,
                          std::optional<Result<RawListing>> listed) {
    raise_descriptor_limit();
    const std::string own_name = rel_path;
    auto blocks = std::make_unique<RecordBlocks>();
    const WalkRun run{walk_context, blocks.get()};
    WalkList prepared;
    tbb::task_group preparing;
    // Only a walk of the whole tree gives about as many records as the index has paths.
    if (own_name.empty() && !walk_context.path_filter)
        preparing.run([&] { prepare_list(walk_context, prepared); });
    Result<Chunks> chunks =
        walk_dir_chunks(run, std::move(dir_fd), std::move(abs_path), std::move(rel_path), own_name, dir_stat,
                        kPathHashBasis, std::move(ignore_stack), 0,
                        own_name.empty() ? walk_context.subfolders_ahead : nullptr, std::move(listed));
    preparing.wait();
    if (!chunks)
        return std::unexpected(std::move(chunks).error());
    WalkList list = flatten(std::move(*chunks), *blocks, std::move(prepared));
    list.folded = walk_context.fold_case;
    // What flatten left of the blocks goes back off the answer's way.
    late_release::release_later(std::move(blocks));
    return list;
}

} // namespace

Result<WalkList> walk_dir(const WalkContext& walk_context, UniqueFd dir_fd, std::string abs_path,
                          std::string rel_path, std::optional<DirStat> dir_stat,
                          std::optional<gitignore::IgnoreStack> ignore_stack) {
    return walk_top(walk_context, std::move(dir_fd), std::move(abs_path), std::move(rel_path), dir_stat,
                    std::move(ignore_stack), std::nullopt);
}

ListingAhead::ListingAhead(std::string dir)
    : dir_(std::move(dir)) {}

ListingAhead::ListingAhead(std::string dir, bool follow_last)
    : dir_(std::move(dir))
    , follow_last_(follow_last) {}

ListingAhead::~ListingAhead() = default;

void ListingAhead::ListedDeleter::operator()(Listed* listed) const {
    delete listed;
}

ListingAhead::ListedPtr ListingAhead::read_here() const {
    ListedPtr listed(new Listed());
    listed->fd =
        UniqueFd(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_last_ ? 0 : O_NOFOLLOW)));
    if (!listed->fd)
        listed->open_error = errno;
    else
        listed->listing =
            look_at_files_ ? read_and_stat_listing(listed->fd.get()) : read_listing(listed->fd.get());
    return listed;
}

void ListingAhead::read() {
    {
        std::lock_guard lock(mutex_);
        if (begun_)
            return;
        begun_ = true;
    }
    ListedPtr listed = read_here();
    {
        std::lock_guard lock(mutex_);
        listed_ = std::move(listed);
    }
    done_reading_.notify_all();
}

ListingAhead::ListedPtr ListingAhead::take() {
    std::unique_lock lock(mutex_);
    if (!begun_) {
        begun_ = true;
        lock.unlock();
        return read_here();
    }
    done_reading_.wait(lock, [this] { return listed_ != nullptr; });
    return std::move(listed_);
}

void ListingAhead::plan_nodes(const index::CacheTree& tree, const std::vector<index::CacheTreeNode>& nodes,
                              int64_t min_entries, size_t count, bool look_at_files) {
    std::vector<const index::CacheTreeNode*> largest;
    for (const index::CacheTreeNode& node : nodes) {
        // The walk finds no listed name with a slash, nor "." or "..": a file that holds one wastes no
        // listing.
        const std::string_view name = index::cache_tree_name(tree, node);
        if (node.entry_count >= min_entries && name.find('/') == std::string_view::npos && name != "." &&
            name != ".." && !name.empty())
            largest.push_back(&node);
    }
    std::stable_sort(largest.begin(), largest.end(), [](const auto* left, const auto* right) {
        return left->entry_count > right->entry_count;
    });
    if (largest.size() > count)
        largest.erase(largest.begin() + static_cast<std::ptrdiff_t>(count), largest.end());
    for (const index::CacheTreeNode* node : largest) {
        std::string name(index::cache_tree_name(tree, *node));
        auto ahead = std::unique_ptr<ListingAhead>(new ListingAhead(dir_ + "/" + name, false));
        ahead->look_at_files_ = look_at_files;
        subfolders_.push_back(Subfolder{std::move(name), std::move(ahead), node->entry_count});
    }
}

void ListingAhead::plan_subfolders(const index::CacheTree& tree) {
    std::lock_guard lock(mutex_);
    if (subfolder_asked_ || !subfolders_.empty())
        return;
    plan_nodes(tree, tree.children, kSubfolderAheadEntries, kSubfoldersAhead, false);
    // A subfolder's own plan is made before the subfolder can be taken, which this lock holds off.
    for (Subfolder& subfolder : subfolders_)
        if (const index::CacheTreeNode* node =
                index::find_cache_tree_child(tree, tree.children, subfolder.name))
            subfolder.ahead->plan_nodes(tree, node->children, kDeeperAheadEntries, kDeeperAhead, true);
}

void ListingAhead::read_subfolders() {
    std::vector<std::pair<int64_t, ListingAhead*>> planned;
    {
        std::lock_guard lock(mutex_);
        for (const Subfolder& subfolder : subfolders_) {
            planned.emplace_back(subfolder.entries, subfolder.ahead.get());
            // Planned with their folder and never changed after: read without the folder's lock.
            for (const Subfolder& deeper : subfolder.ahead->subfolders_)
                planned.emplace_back(deeper.entries, deeper.ahead.get());
        }
    }
    if (planned.empty())
        return;
    std::stable_sort(planned.begin(), planned.end(),
                     [](const auto& left, const auto& right) { return left.first > right.first; });
    // The largest is listed here at once; the others go to the pool first, so that idle workers take them
    // up largest first while this thread lists it.
    tbb::task_group others;
    for (size_t i = 1; i < planned.size(); ++i)
        others.run([folder = planned[i].second] { folder->read(); });
    planned.front().second->read();
    others.wait();
}

ListingAhead::ListedPtr ListingAhead::take_subfolder(std::string_view name, ListingAhead** below) {
    ListingAhead* found = nullptr;
    {
        std::lock_guard lock(mutex_);
        subfolder_asked_ = true;
        for (Subfolder& subfolder : subfolders_)
            if (subfolder.name == name && !subfolder.taken) {
                subfolder.taken = true;
                found = subfolder.ahead.get();
            }
    }
    if (found && below)
        *below = found;
    return found ? found->take() : nullptr;
}

UniqueFd& listed_fd(ListingAhead::Listed& listed) {
    return listed.fd;
}

int listed_open_error(const ListingAhead::Listed& listed) {
    return listed.open_error;
}

Result<WalkList> walk_dir(const WalkContext& walk_context, ListingAhead::ListedPtr top, std::string abs_path,
                          std::optional<gitignore::IgnoreStack> ignore_stack) {
    return walk_top(walk_context, std::move(top->fd), std::move(abs_path), "", std::nullopt,
                    std::move(ignore_stack), std::move(top->listing));
}

void append_walk_path(const std::vector<WalkEntry>& records, uint32_t position, std::string& out) {
    const size_t start = out.size();
    bool first = true;
    for (uint32_t at = position; at != kNoParent; at = records[at].parent) {
        if (!first)
            out.push_back('/');
        const std::string_view name = records[at].entry_name();
        out.append(name.rbegin(), name.rend());
        first = false;
    }
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
}

std::string walk_path(const std::vector<WalkEntry>& records, uint32_t position) {
    std::string path;
    append_walk_path(records, position, path);
    return path;
}

GitdirLink read_gitdir_file(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 1048576)
        return NotALink{};
    auto content = utils::read_file(path);
    if (!content)
        return LinkUnreadable{};
    std::string_view text = *content;
    constexpr std::string_view prefix = "gitdir: ";
    if (text.size() < 8 || !text.starts_with(prefix))
        return NotALink{};
    text.remove_prefix(prefix.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text.empty() || !utils::is_valid_utf8(text))
        return NotALink{};
    std::string target;
    const size_t slash = path.rfind('/');
    if (text.front() == '/' || slash == std::string::npos)
        target = std::string(text);
    else
        target = path.substr(0, slash + 1) + std::string(text);
    if (is_git_directory(target))
        return LinkFound{std::move(target)};
    return NotALink{};
}

} // namespace object_db::worktree_walk

namespace object_db::diff_worktree {

bool path_in_any_dir(const index::Index& index, const index::IndexEntry& entry,
                     const std::vector<std::string>& dirs) {
    const std::string_view path = index::entry_path(index, entry);
    for (const std::string& dir : dirs) {
        if (path.size() == dir.size() && utils::equals_ignore_ascii_case(path, dir))
            return true;
        if (path.size() > dir.size() && path[dir.size()] == '/' &&
            utils::equals_ignore_ascii_case(path.substr(0, dir.size()), dir))
            return true;
    }
    return false;
}

} // namespace object_db::diff_worktree
