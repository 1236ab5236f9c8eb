/*
 * Keeps one opened object database per set of repository paths and hands it out as a shared
 * pointer. Each request computes a fresh stamp of the files on disk and compares it with the one
 * stored beside the database; a difference leads to a new open and a swap. The mutex covers the
 * whole lookup, opening included, so concurrent requests cannot open the same database twice.
 * Separate functions count how much of the mapped packs is in memory.
 */
#include "object_db/kept_object_db.h"

#include <algorithm>
#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "object_db/pack.h"
#include "utils.h"

namespace object_db {

namespace {

// "<path> <size> <mtime seconds>.<nanoseconds> <inode>", or "<path> absent".
std::string file_line(const std::string& path) {
    struct stat metadata {};
    // Any failure of stat reads as absent, not just a missing file. The inode in the other form
    // tells apart a file renamed into place with the same size and time.
    if (::stat(path.c_str(), &metadata) != 0)
        return path + " absent";
    return fmt::format("{} {} {}.{} {}", path, metadata.st_size, metadata.st_mtim.tv_sec,
                       metadata.st_mtim.tv_nsec, metadata.st_ino);
}

// The sorted names of the pack indexes in directory, as lines under directory.
void add_pack_index_names(const std::string& directory, std::vector<std::string>& lines) {
    const std::string pack_dir = utils::join_path(directory, "pack");
    DIR* listing = ::opendir(pack_dir.c_str());
    if (!listing) {
        lines.push_back(pack_dir + " absent");
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.ends_with(".idx"))
            names.emplace_back(name);
    }
    ::closedir(listing);
    // readdir promises no order, and stamps are compared line by line, so unsorted names could
    // differ without any change on disk.
    std::sort(names.begin(), names.end());
    // The directory line goes before its names, so a pack index that moves from one objects
    // directory to another changes the stamp.
    lines.push_back(pack_dir);
    for (std::string& name : names)
        lines.push_back(std::move(name));
}

// The resident bytes of one mapping, counted page by page.
size_t resident_bytes_of(const MappedFile& mapping) {
    if (mapping.size() == 0)
        return 0;
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // mincore requires a page-aligned start. With 4096-byte pages, 100 bytes at 0x5010 become 116
    // bytes from 0x5000, which is one page.
    const auto start = reinterpret_cast<uintptr_t>(mapping.data()) & ~(uintptr_t(page) - 1);
    const size_t length = reinterpret_cast<uintptr_t>(mapping.data()) + mapping.size() - start;
    std::vector<unsigned char> pages((length + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(start), length, pages.data()) != 0)
        return 0;
    // Only the lowest bit of each byte says whether the page is resident. Whole pages are counted,
    // so the result can exceed the mapping's size.
    return static_cast<size_t>(
               std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return (p & 1) != 0; })) *
           page;
}

} // namespace

OnDiskStamp stamp_object_db(const RepoPath& paths, const std::vector<std::string>& object_dirs) {
    OnDiskStamp stamp;
    stamp.lines.push_back(file_line(utils::join_path(paths.git_dir, "shallow")));
    for (const std::string& directory : object_dirs) {
        add_pack_index_names(directory, stamp.lines);
        stamp.lines.push_back(file_line(utils::join_path(directory, "info/alternates")));
    }
    // The commit-graph lives in the repository's own objects directory, alone or as a chain.
    const std::string objects = utils::join_path(paths.git_dir, "objects");
    stamp.lines.push_back(file_line(utils::join_path(objects, "info/commit-graph")));
    stamp.lines.push_back(file_line(utils::join_path(objects, "info/commit-graphs/commit-graph-chain")));
    return stamp;
}

size_t resident_bytes(const ObjectDb& db) {
    const pack::PackList* packs = db.packs.get();
    if (!packs)
        return 0;
    size_t total = 0;
    for (const pack::PackFile& pack : packs->packs) {
        total += resident_bytes_of(pack.index);
        // Pack data that is not mapped adds nothing, and asking for the count does not map it.
        if (const pack::PackData* data = pack.mapped_data())
            total += resident_bytes_of(data->mapping);
    }
    return total;
}

Result<std::shared_ptr<const ObjectDb>> KeptObjectDb::get(const RepoPath& paths) {
    const auto same_paths = [&](const Kept& kept) {
        return kept.paths.work_dir == paths.work_dir && kept.paths.git_dir == paths.git_dir &&
               kept.paths.worktree_git_dir == paths.worktree_git_dir;
    };
    // The replaced database is let go after the lock, so that no caller waits for its unmapping.
    std::shared_ptr<const ObjectDb> replaced;
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(kept_.begin(), kept_.end(), same_paths);
    if (found != kept_.end()) {
        // The stamp covers the directories found at the last open. A new alternate is still
        // noticed, because the alternates files have lines of their own.
        OnDiskStamp now = stamp_object_db(paths, found->db->object_dirs);
        if (now == found->stamp)
            return found->db;
    }
    // A failed open returns here, before kept_ is touched, so an outdated entry stays and the next
    // call tries again.
    BT_ASSIGN_OR_RETURN(ObjectDb opened, open_object_db(paths));
    // Braced initialisers run from left to right, so the stamp reads opened.object_dirs before
    // opened is moved from. Reordering the fields of Kept would break this.
    Kept fresh{paths, stamp_object_db(paths, opened.object_dirs),
               std::make_shared<const ObjectDb>(std::move(opened))};
    std::shared_ptr<const ObjectDb> db = fresh.db;
    if (found != kept_.end()) {
        // Taking the old pointer out first keeps the assignment below from dropping what may be
        // the last reference under the lock.
        replaced = std::exchange(found->db, nullptr);
        *found = std::move(fresh);
    } else {
        kept_.push_back(std::move(fresh));
    }
    return db;
}

size_t KeptObjectDb::resident_bytes() const {
    // The lock also ensures that no db pointer is seen while get has it emptied. Replaced
    // databases that callers still hold are not counted.
    std::lock_guard lock(mutex_);
    size_t total = 0;
    for (const Kept& kept : kept_)
        total += object_db::resident_bytes(*kept.db);
    return total;
}

} // namespace object_db
