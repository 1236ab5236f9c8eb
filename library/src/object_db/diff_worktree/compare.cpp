/*
 * Decides for one index entry at a time whether the worktree still holds what the index records.
 * compare_index_entry is the way in: it looks the path up in the WalkTable if there was a walk,
 * asks the file system through PathBuffer if that finds nothing, and hands over to compare_gitlink
 * or compare_entry_with_file. The latter settles what it can from modes, stat data and sizes, and
 * only then reads the file and hashes it in the form git would store. A WalkTable points at the
 * walk's records, which must outlive it and keep their positions.
 */
#include "object_db/diff_worktree/compare.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <tbb/parallel_for.h>

#include "lfs.h"
#include "object_db/diff_index.h"
#include "object_db/discover.h"
#include "oid_hash.h"
#include "unique_fd.h"
#include "utils.h"

namespace object_db::diff_worktree {

namespace {

using tree::kModeExecutable;
using tree::kModeFile;
using tree::kModeGitlink;
using tree::kModeSymlink;

constexpr size_t kReadChunk = 65536;
// Marks a free slot of the walk table, so the position of a record must stay below it.
constexpr uint32_t kEmpty = UINT32_MAX;
// Up to this many records the walk table is filled on the calling thread, without compare-and-swap: the
// pool's workers, asleep again by the end of the walk, take longer to wake than the few thousand records of
// such a tree (git's own has 5,000) take to fill. A larger table is filled on the pool, this many records a
// task.
constexpr size_t kTableGrain = 16384;

// One read buffer per worker thread, reused for every streamed file.
char* read_buffer() {
    // The buffer is shared by read_all, stream_blob_hash and hash_lfs_file, so on one thread a
    // loop must be done with its bytes before another of them starts.
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer)
        buffer = std::make_unique<char[]>(kReadChunk);
    return buffer.get();
}

using worktree_walk::feed_path_hash;
using worktree_walk::kPathHashBasis;

// A path hash (worktree_walk::feed_path_hash) mixed so that its low bits, which pick a slot, depend on every
// byte.
size_t finish_path_hash(uint64_t state) {
    // Each shift-xor and each multiplication by an odd number can be undone, so two different
    // 64-bit hashes stay different here; they can share a slot only through the mask applied
    // afterwards.
    state ^= state >> 33;
    state *= 0xff51afd7ed558ccdull;
    state ^= state >> 33;
    state *= 0xc4ceb9fe1a85ec53ull;
    state ^= state >> 33;
    return static_cast<size_t>(state);
}

bool is_regular_mode(uint32_t mode) {
    return mode == kModeFile || mode == kModeExecutable;
}

WorktreeStat file_stat(const struct stat& info) {
    WorktreeStat stat;
    stat.kind = WorktreeStat::Kind::File;
    // The numbers below are cut to their low 32 bits, the width git's index keeps, so that they
    // compare equal with an entry's. A file of 4 GiB and 5 bytes has size 5 here.
    stat.is_symlink = S_ISLNK(info.st_mode);
    stat.mtime_sec = static_cast<uint32_t>(info.st_mtim.tv_sec);
    stat.ctime_sec = static_cast<uint32_t>(info.st_ctim.tv_sec);
    stat.size = static_cast<uint32_t>(info.st_size);
    stat.ino = static_cast<uint32_t>(info.st_ino);
    stat.uid = static_cast<uint32_t>(info.st_uid);
    stat.gid = static_cast<uint32_t>(info.st_gid);
    stat.executable = (info.st_mode & S_IXUSR) != 0;
    // A FIFO, socket or device: compare_entry_with_file then refuses to call the entry unchanged
    // on stat data alone.
    stat.special = !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode);
    return stat;
}

EntryOutcome changed(FileChange change) {
    return EntryOutcome{Changed{std::move(change)}};
}

// Up to kReadChunk bytes into buffer; 0 at the end. A file opened without blocking that a file system
// answers with EAGAIN is switched to blocking reads.
Result<size_t> read_chunk(int fd, char* buffer) {
    bool blocking = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, kReadChunk);
        if (got >= 0)
            return static_cast<size_t>(got);
        if (errno == EAGAIN && !blocking) {
            // The switch is made once per call. A second EAGAIN is returned as an error, so the
            // loop cannot spin on a descriptor that stays unready; EINTR is simply retried.
            blocking = true;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        } else if (errno != EINTR) {
            return std::unexpected(Error::from_errno(errno));
        }
    }
}

// Reads the rest of a file whose size fstat gave; a file that grows meanwhile is read to its end.
Result<std::string> read_all(int fd, uint64_t size_hint) {
    std::string bytes;
    // Only the reservation is capped, at 1 GiB; the string still grows as far as the file goes.
    bytes.reserve(static_cast<size_t>(std::min<uint64_t>(size_hint, 1u << 30)));
    char* buffer = read_buffer();
    for (;;) {
        BT_ASSIGN_OR_RETURN(const size_t got, read_chunk(fd, buffer));
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
    }
}

Result<ObjectId> stream_blob_hash(int fd, uint64_t size) {
    // A git blob id covers the length ahead of the bytes, so size has to be known before the first
    // read. If the file changes length meanwhile, the id no longer describes a proper blob and the
    // entry ends up as modified.
    oid::BlobHasher hasher = oid::new_blob_hasher(size);
    char* buffer = read_buffer();
    for (;;) {
        BT_ASSIGN_OR_RETURN(const size_t got, read_chunk(fd, buffer));
        if (got == 0)
            return oid::finish_blob_hasher(hasher);
        hasher.update(std::string_view(buffer, got));
    }
}

// What the index records for an LFS file is the blob of its pointer text, so that text is rebuilt
// from digest and size and hashed in place of the content.
ObjectId pointer_blob_id(const std::array<uint8_t, 32>& digest, uint64_t size) {
    return oid::hash_blob(lfs::format_lfs_pointer(digest, size));
}

// cr counts every carriage return and crlf those followed by a line feed, so cr != crlf means that
// there is a lone one.
struct EolStats {
    size_t cr = 0;
    size_t crlf = 0;
    size_t nul = 0;
    size_t printable = 0;
    size_t nonprintable = 0;
};

// Line feeds are counted nowhere, and a zero byte counts both as nul and as nonprintable. Bytes
// from 128 up are printable, which keeps UTF-8 text from looking binary. For "a\r\nb\r" the result
// is cr 2, crlf 1, printable 2.
EolStats gather_stats(std::string_view bytes) {
    EolStats stats;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            ++stats.cr;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++stats.crlf;
            continue;
        }
        if (c == '\n')
            continue;
        if (c == 0)
            ++stats.nul;
        if (c == 127)
            ++stats.nonprintable;
        else if (c >= 32 || c == 8 || c == 9 || c == 12 || c == 27)
            ++stats.printable;
        else
            ++stats.nonprintable;
    }
    // A Ctrl-Z as the last byte, the old DOS end-of-file mark, was counted as nonprintable in the
    // loop; it is taken back so that it does not make a text file look binary.
    if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) == 26 && stats.nonprintable > 0)
        --stats.nonprintable;
    return stats;
}

// The binary search needs filter_drivers sorted by plain string order. Without a list no driver
// counts as configured.
bool is_filter_driver(const CompareContext& context, const std::string& name) {
    return !name.empty() && context.filter_drivers &&
           std::binary_search(context.filter_drivers->begin(), context.filter_drivers->end(), name);
}

} // namespace

PathBuffer::PathBuffer(std::string_view prefix)
    : buffer_(prefix)
    , prefix_size_(prefix.size()) {
    buffer_.reserve(prefix.size() + 256);
}

// With shared_root at 0 or above, open_root opens no descriptor of its own, so the caller's must
// stay open as long as this buffer is used.
PathBuffer::PathBuffer(std::string_view prefix, int shared_root)
    : PathBuffer(prefix) {
    shared_root_ = shared_root;
}

// The path goes straight after the prefix, so the prefix has to bring its own trailing slash (see
// dir_with_slash). The returned reference is to the one buffer and shows another path after the
// next call.
const std::string& PathBuffer::set(std::string_view path) {
    buffer_.resize(prefix_size_);
    buffer_.append(path);
    return buffer_;
}

// Like the other int methods of this class it returns 0 or an errno value, not -1. The root is
// opened on first use, so a run answered wholly by the walk table opens none.
int PathBuffer::open_root() {
    if (root_ || shared_root_ >= 0)
        return 0;
    const int root = ::open(buffer_.substr(0, prefix_size_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return errno;
    root_ = UniqueFd(root);
    return 0;
}

int PathBuffer::open_dir(std::string_view dir, UniqueFd& out) {
    if (const int error = open_root(); error != 0)
        return error;
    const std::string relative(dir);
    struct open_how how {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    // A link anywhere in dir fails with ELOOP, and leaving the root fails with EXDEV. If a tracked
    // a/b/c has its directory a replaced by a link to a similar tree, the file must count as gone,
    // not be found through the link.
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
    const long opened = ::syscall(SYS_openat2, root(), relative.c_str(), &how, sizeof how);
    if (opened >= 0) {
        out = UniqueFd(static_cast<int>(opened));
        return 0;
    }
    if (errno != ENOSYS)
        return errno;
    // Kernels without openat2: one component at a time, none of them followed if it is a link.
    UniqueFd current;
    size_t start = 0;
    // For "a/b" the rounds open "a" and then "b"; start is then 4, past the size of 3, and the
    // loop ends. Each component is opened relative to the one before, so a link in the middle is
    // not followed either.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string component = relative.substr(start, end - start);
        UniqueFd next(::openat(current ? current.get() : root(), component.c_str(),
                               O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next)
            return errno;
        struct stat info {};
        // On their own, O_PATH and O_NOFOLLOW give a handle on a link itself instead of failing,
        // so the type of what was opened is checked as well.
        if (::fstat(next.get(), &info) != 0 || !S_ISDIR(info.st_mode))
            return ENOTDIR;
        current = std::move(next);
        start = end + 1;
    }
    out = std::move(current);
    return 0;
}

// Keeps the directories of the previous path open and stats only the last component, which pays
// off when paths come in index order. After "a/c/d/z" the stack may hold "a/c" and "a/c/d"; for
// "a/c/w" the second is closed and the first used again. set must have been called with the path
// before.
int PathBuffer::lstat_current(struct ::stat& info) {
    const std::string_view relative = std::string_view(buffer_).substr(prefix_size_);
    const size_t slash = relative.rfind('/');
    if (slash == std::string_view::npos) {
        if (const int error = open_root(); error != 0)
            return error;
        return ::fstatat(root(), std::string(relative).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }
    const std::string_view dir = relative.substr(0, slash);
    // Closes the directories that are not dir or above it; dir itself is opened unless it stays.
    const auto holds = [dir](const std::string& open) {
        // The character after the match has to be a slash: "a/b" is above "a/b/c" but not above
        // "a/bc".
        return dir.starts_with(open) && (dir.size() == open.size() || dir[open.size()] == '/');
    };
    while (!dirs_.empty() && !holds(dirs_.back().path))
        dirs_.pop_back();
    // What is left on top is dir itself or a directory above it, so equal length is enough to tell
    // that it is dir.
    if (dirs_.empty() || dirs_.back().path.size() != dir.size()) {
        OpenDir opened{std::string(dir), UniqueFd(), 0};
        // A failure is kept on the stack too, so further files of a missing directory are answered
        // without another system call.
        opened.error = open_dir(dir, opened.fd);
        dirs_.push_back(std::move(opened));
    }
    const OpenDir& current = dirs_.back();
    if (current.error != 0) {
        // A missing directory, a file or a symbolic link where the directory was: nothing below it exists.
        if (current.error == ENOENT || current.error == ENOTDIR || current.error == ELOOP ||
            current.error == EXDEV)
            return ENOENT;
        return current.error;
    }
    // Points into buffer_, whose end is also the end of the name, so no copy is needed for a
    // terminated string.
    const char* name = buffer_.c_str() + prefix_size_ + slash + 1;
    return ::fstatat(current.fd.get(), name, &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

PathBuffer new_path_buffer(std::string_view prefix) {
    return PathBuffer(prefix);
}

std::string dir_with_slash(std::string_view path) {
    std::string result(path);
    // An empty path stays empty, since a lone slash would name the root of the file system.
    if (!result.empty() && result.back() != '/')
        result.push_back('/');
    return result;
}

// path_hashes runs parallel to records, one hash for each position, and must have been made with
// the same basis and the same case folding that find uses; otherwise lookups miss.
WalkTable::WalkTable(const std::vector<worktree_walk::WalkEntry>& records, std::vector<uint64_t> path_hashes,
                     bool ignore_case)
    : records_(&records)
    , hashes_(std::move(path_hashes))
    , ignore_case_(ignore_case) {
    // The capacity is a power of two, so the mask can stand for a modulo, and at least twice the
    // number of records, so a probe always meets an empty slot and ends. 5,000 records need 10,000
    // and get 16,384 slots.
    size_t capacity = 16;
    while (capacity < records.size() * 2)
        capacity *= 2;
    slots_.assign(capacity, kEmpty);
    mask_ = capacity - 1;
    const auto size = static_cast<uint32_t>(records.size());
    if (size <= kTableGrain) {
        fill<false>(0, size);
        return;
    }
    // parallel_for returns only when all ranges are filled, so later lookups can read the slots
    // plainly. Relaxed order is enough inside fill because a slot holds just a position, and
    // records and hashes are complete beforehand.
    tbb::parallel_for(
        tbb::blocked_range<uint32_t>(0, size, kTableGrain),
        [&](const tbb::blocked_range<uint32_t>& range) { fill<true>(range.begin(), range.end()); });
}

template <bool kShared> void WalkTable::fill(uint32_t begin, uint32_t end) {
    const std::vector<worktree_walk::WalkEntry>& records = *records_;
    // Two records of one path (a name twice after Unicode composition). Rare, as are records of one hash
    // (names that differ in case only, with ignore_case), so their paths are built.
    const auto same_key = [&](uint32_t left, uint32_t right) {
        if (hashes_[left] != hashes_[right])
            return false;
        const std::string left_path = worktree_walk::walk_path(records, left);
        // The comparison is exact even with ignore_case: "A" and "a" share a hash but each keeps a
        // slot of its own, and for_each_folded relies on that to visit both.
        return path_is(right, left_path, false);
    };
    // A slot goes from empty to a record once, and a record of the same path replaces the one there only
    // while it comes first, so that the table ends the same in any order of insertion. Shared with other
    // threads filling at once, a slot changes by compare-and-swap (on a failure held is what the slot
    // holds); on one thread a plain store does, which lets the loop's iterations overlap.
    const auto replace = [&](size_t slot, uint32_t& held, uint32_t position) {
        if constexpr (kShared)
            return std::atomic_ref<uint32_t>(slots_[slot])
                .compare_exchange_strong(held, position, std::memory_order_relaxed);
        slots_[slot] = position;
        return true;
    };
    // Two records that same_key matched have equal paths, so the lower position decides: a held 7
    // gives way to 3, but a held 3 stays when 7 arrives.
    const auto before = [&records](uint32_t left, uint32_t right) {
        const int order =
            worktree_walk::walk_path(records, left).compare(worktree_walk::walk_path(records, right));
        return order < 0 || (order == 0 && left < right);
    };
    for (uint32_t position = begin; position != end; ++position) {
        size_t slot = finish_path_hash(hashes_[position]) & mask_;
        for (;;) {
            uint32_t held = kShared ? std::atomic_ref<uint32_t>(slots_[slot]).load(std::memory_order_relaxed)
                                    : slots_[slot];
            // If another thread takes the slot first, the failed swap leaves that thread's record
            // in held, and the code goes on to compare with it.
            if (held == kEmpty && replace(slot, held, position))
                break;
            if (same_key(held, position)) {
                // A failed swap refreshes held, so the loop ends either with this record stored or
                // with an earlier one in place. The key need not be compared again, as a slot
                // changes only between records of the same path.
                while (before(position, held) && !replace(slot, held, position)) {
                }
                break;
            }
            slot = (slot + 1) & mask_;
        }
    }
}

// Matches from the last component up through the parents, without building the record's path. For
// "src/a.c" the record "a.c" is cut off, then the slash, then its parent "src".
bool WalkTable::path_is(uint32_t position, std::string_view path, bool folded) const {
    const std::vector<worktree_walk::WalkEntry>& records = *records_;
    for (uint32_t at = position;;) {
        const std::string_view name = records[at].entry_name();
        if (path.size() < name.size())
            return false;
        const std::string_view tail = path.substr(path.size() - name.size());
        if (folded ? !utils::equals_ignore_ascii_case(tail, name) : tail != name)
            return false;
        path.remove_suffix(name.size());
        at = records[at].parent;
        // At the top of the tree the path must be used up: "x/src/a.c" still has "x/" left here
        // and does not match the record of "src/a.c".
        if (at == worktree_walk::kNoParent)
            return path.empty();
        if (path.empty() || path.back() != '/')
            return false;
        path.remove_suffix(1);
    }
}

std::optional<uint32_t> WalkTable::find(std::string_view path) const {
    if (slots_.empty())
        return std::nullopt;
    const uint64_t hash = feed_path_hash(kPathHashBasis, path, ignore_case_);
    size_t slot = finish_path_hash(hash) & mask_;
    for (;;) {
        const uint32_t held = slots_[slot];
        if (held == kEmpty)
            return std::nullopt;
        // With ignore_case the hash is folded, so a name that differs in case gets this far; the
        // exact comparison rejects it and probing goes on. Records are not removed from the table,
        // so the first empty slot proves that the path is absent.
        if (hashes_[held] == hash && path_is(held, path, false))
            return held;
        slot = (slot + 1) & mask_;
    }
}

void WalkTable::for_each_folded(std::string_view path, const std::function<void(uint32_t)>& visit) const {
    if (!ignore_case_) {
        if (const std::optional<uint32_t> hit = find(path))
            visit(*hit);
        return;
    }
    if (slots_.empty())
        return;
    const uint64_t hash = feed_path_hash(kPathHashBasis, path, true);
    // Goes on after a hit, because names that differ only in ASCII case have the same hash and lie
    // in the same run of used slots. visit may therefore be called more than once, in slot order
    // rather than path order.
    for (size_t slot = finish_path_hash(hash) & mask_; slots_[slot] != kEmpty; slot = (slot + 1) & mask_) {
        const uint32_t held = slots_[slot];
        if (hashes_[held] == hash && path_is(held, path, true))
            visit(held);
    }
}

std::optional<uint32_t> lookup_walk_entry(const WalkRecords& walk, std::string_view path) {
    return walk.table.find(path);
}

// position means something only when found is true. A path without a record is looked up on disk,
// for which path_buffer must already be set to that path.
Result<WorktreeStat> stat_worktree_path(const WalkRecords* walk, bool found, uint32_t position,
                                        PathBuffer& path_buffer) {
    if (walk && found) {
        const worktree_walk::WalkEntry& record = walk->records[position];
        WorktreeStat stat;
        if (record.entry_kind != worktree_walk::WalkEntryKind::File &&
            record.entry_kind != worktree_walk::WalkEntryKind::Symlink) {
            stat.kind = WorktreeStat::Kind::Directory;
            return stat;
        }
        stat.kind = WorktreeStat::Kind::File;
        stat.is_symlink = record.entry_kind == worktree_walk::WalkEntryKind::Symlink;
        stat.mtime_sec = record.mtime_sec;
        stat.ctime_sec = record.ctime_sec;
        stat.size = record.file_size;
        stat.ino = record.ino;
        stat.uid = record.uid;
        stat.gid = record.gid;
        stat.executable = record.executable != 0;
        return stat;
    }
    const std::string& full_path = path_buffer.full();
    struct stat info {};
    if (const int error = path_buffer.lstat_current(info); error != 0) {
        // A path that is not there is an answer and not an error; other failures, such as missing
        // permission, go up with the path in the message.
        if (error == ENOENT || error == ENOTDIR)
            return WorktreeStat{};
        return std::unexpected(Error::from_errno(error).context(fmt::format("stat '{}'", full_path)));
    }
    if (S_ISDIR(info.st_mode)) {
        WorktreeStat stat;
        stat.kind = WorktreeStat::Kind::Directory;
        return stat;
    }
    return file_stat(info);
}

// The filter is looked at first, so text and eol settings have no say for an LFS file. Any
// combination not handled ends as unsupported, among them a filter_state of 2, which
// compare_entry_with_file leaves in place only for a configured driver.
ContentMode select_content_mode(const attributes::AttrValues& attributes, status::AutoCrlf autocrlf) {
    if (attributes.filter_state == 1)
        return attributes.encoding_state == 1 ? ContentMode::unsupported : ContentMode::lfs;
    if (attributes.filter_state == 0 && attributes.encoding_state != 1) {
        switch (attributes.text_state) {
        case 1:
            return ContentMode::text;
        case 2:
            return ContentMode::raw;
        case 3:
            return ContentMode::auto_text;
        case 0:
            // An eol setting without a text setting makes the file text whatever autocrlf says.
            // With both at 0, autocrlf True or Input gives auto_text and any other value raw.
            if (attributes.eol_state == 1 || attributes.eol_state == 2)
                return ContentMode::text;
            if (autocrlf == status::AutoCrlf::True || autocrlf == status::AutoCrlf::Input)
                return ContentMode::auto_text;
            return ContentMode::raw;
        default:
            break;
        }
    }
    return ContentMode::unsupported;
}

Result<std::variant<RegularFile, Vanished>> open_regular_file(const std::string& full_path) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    UniqueFd fd(::open(full_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY));
    if (!fd) {
        const int error = errno;
        // ELOOP: the file was replaced by a symbolic link since it was looked at.
        if (error == ENOENT || error == ENOTDIR || error == ELOOP)
            return Vanished{};
        return std::unexpected(Error::from_errno(error).context(fmt::format("open '{}'", full_path)));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return std::unexpected(Error::from_errno(errno).context(fmt::format("fstat '{}'", full_path)));
    // Checked on the open descriptor and not on the path, so the file that was checked is the one
    // that gets read, even if the path is replaced in between.
    if (!S_ISREG(info.st_mode))
        return Vanished{};
    // A regular file's reads ignore O_NONBLOCK; should a file system honour it, the read clears it then.
    return RegularFile{std::move(fd), static_cast<uint64_t>(info.st_size)};
}

Result<std::variant<ObjectId, Vanished>> hash_worktree_file(const std::string& full_path,
                                                            uint32_t worktree_mode, bool is_symlink) {
    // Both conditions are needed: without symbolic-link support the mode is that of a link while
    // the path is a plain file holding the target, and then the file's bytes are hashed below.
    if (worktree_mode == kModeSymlink && is_symlink) {
        std::string target(256, '\0');
        for (;;) {
            const ssize_t length = ::readlink(full_path.c_str(), target.data(), target.size());
            if (length < 0) {
                const int error = errno;
                if (error == ENOENT || error == ENOTDIR || error == EINVAL)
                    return Vanished{};
                return std::unexpected(
                    Error::from_errno(error).context(fmt::format("readlink '{}'", full_path)));
            }
            // readlink does not report that it cut a target short, so a full buffer may hold only
            // a part. A length of 255 is accepted; 256 doubles the buffer to 512 and reads again.
            if (static_cast<size_t>(length) < target.size()) {
                target.resize(static_cast<size_t>(length));
                return oid::hash_blob(target);
            }
            target.resize(target.size() * 2);
        }
    }
    BT_ASSIGN_OR_RETURN(auto opened, open_regular_file(full_path));
    if (std::holds_alternative<Vanished>(opened))
        return Vanished{};
    const RegularFile& file = std::get<RegularFile>(opened);
    BT_ASSIGN_OR_RETURN(const ObjectId id, stream_blob_hash(file.fd.get(), file.size));
    return id;
}

Result<LfsHash> hash_lfs_file(const index::IndexEntry& entry, const std::string& full_path,
                              const ObjectDb& db) {
    BT_ASSIGN_OR_RETURN(auto opened, open_regular_file(full_path));
    if (std::holds_alternative<Vanished>(opened))
        return Different{};
    const RegularFile& file = std::get<RegularFile>(opened);
    const UniqueFd& fd = file.fd;
    // An empty file is stored as an empty blob, not as a pointer to empty content.
    if (file.size == 0)
        return Hashed{oid::hash_blob({})};
    if (file.size < lfs::kMaxPointerSize) {
        BT_ASSIGN_OR_RETURN(const std::string bytes, read_all(fd.get(), file.size));
        // A small file may be the pointer itself, when the content was never fetched. It is then
        // hashed as it stands; a pointer to the pointer would make the file look modified.
        if (lfs::parse_lfs_pointer(bytes))
            return Hashed{oid::hash_blob(bytes)};
        return Hashed{pointer_blob_id(lfs::sha256(bytes), bytes.size())};
    }
    Inflater inflater;
    BT_ASSIGN_OR_RETURN(const std::string stored, read_blob(db, entry.oid, inflater));
    const std::optional<lfs::ParsedLfsPointer> pointer = lfs::parse_lfs_pointer(stored);
    if (!pointer)
        return Different{};
    // The pointer text is rebuilt from digest and size alone, so one with extension lines could
    // not be reproduced and no id computed here would match it.
    if (pointer->has_extensions)
        return Unsupported{};
    // Comparing with the recorded size settles most edits of a large file without hashing it.
    if (pointer->size != file.size)
        return Different{};
    lfs::Sha256 digest;
    uint64_t total = 0;
    char* buffer = read_buffer();
    for (;;) {
        BT_ASSIGN_OR_RETURN(const size_t got, read_chunk(fd.get(), buffer));
        if (got == 0)
            break;
        digest.update(std::string_view(buffer, got));
        total += got;
    }
    // The file was emptied after fstat. From here on the count of bytes really read is used, not
    // file.size, so that digest and size belong together.
    if (total == 0)
        return Hashed{oid::hash_blob({})};
    return Hashed{pointer_blob_id(lfs::finish_sha256(digest), total)};
}

// always stands for the text setting, which converts without looking at the content. Otherwise the
// file is converted only if it does not look binary and the blob in the index has no carriage
// return.
Result<std::string> crlf_to_lf(std::string bytes, bool always, const ObjectDb& db,
                               const index::IndexEntry& entry) {
    // Most text has no carriage return at all: nothing to count then.
    if (bytes.find('\r') == std::string::npos)
        return bytes;
    const EolStats stats = gather_stats(bytes);
    if (stats.crlf == 0)
        return bytes;
    if (!always) {
        // A zero byte, a lone carriage return, or more than one nonprintable byte per 128
        // printable ones makes it binary. With 1,000 printable bytes the limit is 7: 7
        // nonprintable ones still pass as text, 8 do not.
        const bool binary =
            stats.nul > 0 || stats.cr != stats.crlf || (stats.printable >> 7) < stats.nonprintable;
        if (binary)
            return bytes;
        Inflater inflater;
        BT_ASSIGN_OR_RETURN(const std::string stored, read_blob(db, entry.oid, inflater));
        // Content committed with carriage returns stays as it is, as git does it; converting would
        // show an untouched file as modified.
        if (stored.find('\r') != std::string::npos)
            return bytes;
    }
    std::string converted;
    converted.reserve(bytes.size() - stats.crlf);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Only the carriage return right before a line feed is dropped: "a\r\r\n" becomes "a\r\n".
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        converted.push_back(bytes[i]);
    }
    return converted;
}

// Undoes the expansion made at checkout, so "$Id: abc $" becomes "$Id$" again and hashes like the
// stored blob.
std::string collapse_ident(std::string bytes) {
    constexpr std::string_view marker = "$Id:";
    if (bytes.size() < 4 || bytes.find(marker) == std::string::npos)
        return bytes;
    std::string result;
    result.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        if (bytes.compare(i, marker.size(), marker) == 0 && i + marker.size() < bytes.size()) {
            const size_t close = bytes.find('$', i + marker.size());
            if (close != std::string::npos) {
                const size_t newline = bytes.find('\n', i + marker.size());
                // The closing dollar must be on the same line. Otherwise the opening one is copied
                // as an ordinary character and the search goes on right after it.
                if (newline == std::string::npos || newline > close) {
                    result.append("$Id$");
                    i = close + 1;
                    continue;
                }
            }
        }
        result.push_back(bytes[i]);
        ++i;
    }
    return result;
}

// A default ObjectId as new_oid says that the entry differs but that no id of the new content was
// computed.
FileChange make_modified(const index::IndexEntry& entry, uint32_t old_mode, const ObjectId& new_oid,
                         uint32_t new_mode, std::string_view path) {
    return FileChange::Modified{std::string(path), entry.oid, old_mode, new_oid, new_mode};
}

Result<EntryOutcome> compare_entry_with_file(const index::IndexEntry& entry, std::string_view path,
                                             const std::string& full_path, const WorktreeStat& stat,
                                             const CompareContext& context) {
    const uint32_t index_mode = diff_index::normalize_index_mode(entry.mode);
    // A directory in place of the file counts as a deletion too; its content is not a matter of
    // this entry.
    if (stat.kind != WorktreeStat::Kind::File)
        return changed(FileChange::Deleted{std::string(path), entry.oid, index_mode});

    uint32_t worktree_mode = kModeFile;
    if (stat.is_symlink)
        worktree_mode = kModeSymlink;
    else if (index_mode != kModeSymlink || context.symlinks) {
        // Without filemode the file system's executable bit means nothing, so the index's is taken
        // over and no mode change is reported.
        if (context.filemode)
            worktree_mode = stat.executable ? kModeExecutable : kModeFile;
        else
            worktree_mode = index_mode == kModeExecutable ? kModeExecutable : kModeFile;
    } else {
        // Without symbolic-link support a link is checked out as a file holding its target.
        worktree_mode = kModeSymlink;
    }

    // An intent-to-add entry only announces the path and has no content to compare with, so it is
    // an addition whatever the file holds.
    if (entry.intent_to_add)
        return changed(FileChange::Added{std::string(path), ObjectId{}, worktree_mode});

    // A change between plain and executable file is not a type change; it goes on and ends as a
    // modification with two modes. An entry that is neither regular nor a link, such as a sparse
    // directory, does end here.
    const bool index_regular = is_regular_mode(index_mode);
    if ((index_regular && !is_regular_mode(worktree_mode)) ||
        (!index_regular && !(index_mode == kModeSymlink && worktree_mode == kModeSymlink)))
        return changed(
            FileChange::TypeChanged{std::string(path), entry.oid, index_mode, ObjectId{}, worktree_mode});

    bool stat_match = !stat.special && stat.mtime_sec == entry.mtime.seconds && stat.size == entry.size;
    if (stat_match && context.check_stat) {
        stat_match = stat.uid == entry.uid && stat.gid == entry.gid && stat.ino == entry.ino;
        if (stat_match && context.trustctime)
            stat_match = stat.ctime_sec == entry.ctime.seconds;
    }
    if (stat_match && entry.mode == worktree_mode) {
        // Racily clean: written in the second the index was, the stat data cannot prove it unchanged.
        const uint32_t before_index = context.index_mtime_seconds - 1u;
        // For an index written in second 100, entries up to second 99 are accepted and one of
        // second 100 goes on to be hashed. An index time of 0 wraps to the largest value, so every
        // matching entry is accepted.
        if (before_index >= entry.mtime.seconds)
            return EntryOutcome{Unchanged{}};
    }

    // Both are sizes of the worktree file, then and now, not of the blob, so a difference is
    // reported without reading. A recorded 0 proves nothing, since git also writes 0 to force a
    // look at the content.
    if (entry.size != 0 && entry.size != stat.size)
        return changed(make_modified(entry, index_mode, ObjectId{}, worktree_mode, path));

    std::optional<ObjectId> new_id;
    if (worktree_mode == kModeSymlink) {
        BT_ASSIGN_OR_RETURN(auto hashed, hash_worktree_file(full_path, worktree_mode, stat.is_symlink));
        if (auto* id = std::get_if<ObjectId>(&hashed))
            new_id = *id;
    } else {
        std::string filter_name;
        attributes::AttrValues attrs = attributes::lookup_attributes(*context.attributes, path, &filter_name);
        // git runs no filter whose driver no configuration defines: the file goes in as it is.
        if (attrs.filter_state == 2 && !is_filter_driver(context, filter_name))
            attrs.filter_state = 0;
        const ContentMode mode = select_content_mode(attrs, context.autocrlf);
        const bool ident = attrs.ident_state == 1;
        if (mode == ContentMode::unsupported)
            return EntryOutcome{Unsupported{}};
        if (mode == ContentMode::lfs) {
            BT_ASSIGN_OR_RETURN(const LfsHash hashed, hash_lfs_file(entry, full_path, *context.db));
            if (std::holds_alternative<Unsupported>(hashed))
                return EntryOutcome{Unsupported{}};
            // Different leaves new_id empty, which below becomes a modification without an id.
            if (const auto* id = std::get_if<Hashed>(&hashed))
                new_id = id->id;
        } else if (mode == ContentMode::raw && !ident) {
            BT_ASSIGN_OR_RETURN(auto hashed, hash_worktree_file(full_path, worktree_mode, stat.is_symlink));
            if (auto* id = std::get_if<ObjectId>(&hashed))
                new_id = *id;
        } else {
            BT_ASSIGN_OR_RETURN(auto opened, open_regular_file(full_path));
            if (auto* file = std::get_if<RegularFile>(&opened)) {
                BT_ASSIGN_OR_RETURN(std::string bytes,
                                    with_read_context(read_all(file->fd.get(), file->size), full_path));
                // Line endings come before the ident keyword, the order in which git converts on
                // the way in. Both need the whole content in memory, unlike the streamed raw case.
                if (mode == ContentMode::text || mode == ContentMode::auto_text) {
                    BT_ASSIGN_OR_RETURN(
                        bytes, crlf_to_lf(std::move(bytes), mode == ContentMode::text, *context.db, entry));
                }
                if (ident)
                    bytes = collapse_ident(std::move(bytes));
                new_id = oid::hash_blob(bytes);
            }
        }
    }
    // The file vanished or changed kind after it was looked at, or its LFS pointer cannot match.
    // It is reported as modified, not as deleted.
    if (!new_id)
        return changed(make_modified(entry, index_mode, ObjectId{}, worktree_mode, path));
    // Equal content with another mode is still a change, reported with the same id on both sides.
    if (*new_id == entry.oid && index_mode == worktree_mode)
        return EntryOutcome{Unchanged{}};
    return changed(make_modified(entry, index_mode, *new_id, worktree_mode, path));
}

Result<EntryOutcome> compare_gitlink(const index::IndexEntry& entry, std::string_view path,
                                     const std::string& full_path, const WorktreeStat& stat,
                                     status::SubmoduleIgnoreMode ignore) {
    // Comes first on purpose: with All even a missing submodule directory is no change.
    if (ignore == status::SubmoduleIgnoreMode::All)
        return EntryOutcome{Unchanged{}};
    if (stat.kind == WorktreeStat::Kind::Missing)
        return changed(FileChange::Deleted{std::string(path), entry.oid, kModeGitlink});
    if (stat.kind == WorktreeStat::Kind::File) {
        const uint32_t mode =
            stat.is_symlink ? kModeSymlink : (stat.executable ? kModeExecutable : kModeFile);
        return changed(FileChange::TypeChanged{std::string(path), entry.oid, kModeGitlink, ObjectId{}, mode});
    }
    const std::string dot_git = full_path + "/.git";
    const worktree_walk::GitdirLink link = worktree_walk::read_gitdir_file(dot_git);
    bool checked_out = std::holds_alternative<worktree_walk::LinkFound>(link);
    // .git may be a file that leads to the real git directory or that directory itself, so the
    // second test is made only when there is no such link.
    if (std::holds_alternative<worktree_walk::NotALink>(link))
        checked_out = is_git_directory(dot_git);
    // A directory without a repository is a submodule that was not checked out, which is no
    // change.
    if (!checked_out)
        return EntryOutcome{Unchanged{}};
    auto discovered = discover_repository(full_path);
    if (!discovered)
        return EntryOutcome{Unchanged{}};
    // The submodule's own state is not examined here; the outcome carries its repository and the
    // recorded commit for a later check.
    SubmoduleCheck check;
    check.path = std::string(path);
    check.repo = RepoPath{std::move(discovered->work_dir), std::move(discovered->git_dir),
                          std::move(discovered->worktree_git_dir)};
    check.recorded = entry.oid;
    check.ignore = ignore;
    return EntryOutcome{std::move(check)};
}

status::SubmoduleIgnoreMode submodule_ignore_for(const status::StatusOptions& options, std::string_view path,
                                                 status::SubmoduleIgnoreMode fallback) {
    // Needs options.submodules sorted by path in byte order; on an unsorted list a setting could
    // be missed and the fallback used.
    auto it = std::lower_bound(options.submodules.begin(), options.submodules.end(), path,
                               [](const status::SubmoduleIgnore& record, std::string_view wanted) {
                                   return std::string_view(record.path) < wanted;
                               });
    if (it != options.submodules.end() && it->path == path)
        return it->ignore;
    return fallback;
}

Result<EntryOutcome> compare_index_entry(const CompareJob& job, PathBuffer& path_buffer,
                                         const index::IndexEntry& entry) {
    BT_TRY(job.cancel.check());
    const std::string_view path = index::entry_path(*job.index, entry);
    bool found = false;
    uint32_t position = 0;
    // Looked up before the entry can be skipped below, so that found and position are filled in
    // for skipped entries too and their walk record can be told from an untracked one.
    if (job.walk) {
        if (auto hit = lookup_walk_entry(*job.walk, path)) {
            found = true;
            position = *hit;
        }
    }
    auto with_position = [&](EntryOutcome outcome) {
        outcome.found = found;
        outcome.position = position;
        return outcome;
    };
    // Conflicted entries and those marked assume-valid or skip-worktree are not compared with the
    // disk at all.
    if (entry.stage != 0 || entry.assume_valid || entry.skip_worktree)
        return with_position(EntryOutcome{Unchanged{}});
    // Has to come before stat_worktree_path, which reads the path from the buffer. full_path
    // refers into that buffer as well, so calls running at the same time each need their own
    // PathBuffer.
    const std::string& full_path = path_buffer.set(path);
    BT_ASSIGN_OR_RETURN(const WorktreeStat stat, stat_worktree_path(job.walk, found, position, path_buffer));
    if (entry.mode == kModeGitlink) {
        const status::SubmoduleIgnoreMode ignore =
            submodule_ignore_for(*job.options, path, job.default_ignore);
        BT_ASSIGN_OR_RETURN(EntryOutcome outcome, compare_gitlink(entry, path, full_path, stat, ignore));
        return with_position(std::move(outcome));
    }
    BT_ASSIGN_OR_RETURN(EntryOutcome outcome,
                        compare_entry_with_file(entry, path, full_path, stat, *job.context));
    return with_position(std::move(outcome));
}

} // namespace object_db::diff_worktree
