#pragma once

// One object database of a repository kept open across calls, so that reading page after page of commits
// does not map a large pack and unmap it again each time. The database is opened again when what it was
// opened from changes on disk: a pack index added or removed in any of its objects directories (a fetch,
// a repack, a gc), or the alternates, shallow or commit-graph files rewritten. Loose objects need no
// reopening: every miss in the packs looks for them afresh.
//
// A database handed out stays valid for as long as its holder keeps it, even after a newer one replaced
// it; its mappings go with the last holder.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "error.h"
#include "object_db/object_db.h"

namespace object_db {

// What an open database depends on, as one comparable list of lines: the pack index names of each objects
// directory (sorted), and the size and modification time of the files read at open or on first use.
struct OnDiskStamp {
    std::vector<std::string> lines;
    bool operator==(const OnDiskStamp&) const = default;
};

// The stamp of a database opened at paths whose objects directories are object_dirs. Never fails: a
// directory or file that cannot be read is noted as absent.
OnDiskStamp stamp_object_db(const RepoPath& paths, const std::vector<std::string>& object_dirs);

// The bytes of db's mapped pack indexes and pack data that are resident in memory now.
size_t resident_bytes(const ObjectDb& db);

class KeptObjectDb {
public:
    // The kept database of paths, opened (again) when none is kept for these paths or its stamp changed.
    // Fails as open_object_db does, keeping nothing new.
    Result<std::shared_ptr<const ObjectDb>> get(const RepoPath& paths);

    // The bytes resident in memory of every kept database's mappings.
    size_t resident_bytes() const;

private:
    struct Kept {
        RepoPath paths;
        OnDiskStamp stamp;
        std::shared_ptr<const ObjectDb> db;
    };
    mutable std::mutex mutex_;
    // One per worktree that reads through the same store; few.
    std::vector<Kept> kept_;
};

} // namespace object_db
