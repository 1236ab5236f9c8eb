#pragma once

// The file-based reference backend: root references such as HEAD in the git directory, loose reference
// files under refs/, the packed-refs file, and the resolution of one name through symbolic references.

#include <dirent.h>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "object_db/object_db.h"
#include "object_db/refs_db/refs_db.h"

namespace object_db::refs_db::files {

// A depth-first walk over a directory tree that yields its regular files. Entries are examined without
// following symbolic links; directories that cannot be opened and entries that cannot be examined are
// skipped. Entries come in the order the file system lists them.
class FileWalk {
public:
    struct File {
        std::string path;      // the root joined with the file's relative path
        int dir_fd = -1;       // the directory holding it, open until the next call
        std::string_view name; // the last component: the tail of path, so NUL-terminated
    };

    static Result<FileWalk> open(const std::string& root);

    FileWalk(FileWalk&& other) noexcept;
    FileWalk& operator=(FileWalk&& other) noexcept;
    FileWalk(const FileWalk&) = delete;
    FileWalk& operator=(const FileWalk&) = delete;
    ~FileWalk();

    // The next regular file, or nothing once the walk is done. The value lives until the next call.
    const File* next();

private:
    struct Level {
        DIR* dir = nullptr;
        std::string path;
    };
    FileWalk() = default;
    void close_all();

    std::vector<Level> stack_;
    File current_;
};

// Reads HEAD of a git directory: Direct with an id, or Symbolic with a name.
Result<RefTarget> read_head_symref(const std::string& git_dir);

// What a loose reference file holds, read as git reads it: trailing white space (blank, tab, line feed,
// carriage return) removed, then "ref:", optional white space and the target's name (UTF-8, no control
// characters) for a symbolic reference, or 40 hexadecimal digits of either case followed by nothing or
// white space (anything after it is ignored). A null id, an empty target and anything else are errors:
// "OID length must be 40", "invalid hex value", "null object id" or "empty symbolic reference".
Result<RefTarget> parse_loose_ref(std::string_view content);

// The id a name resolves to through at most depth reference files, or nothing: the name does not exist (an
// unborn branch) or the chain is longer than depth. Root-ref-like and per-worktree names are looked for in
// worktree_git_dir, all others in common_git_dir, falling back to its packed-refs (packed_refs::read, the
// reader of the listing). A reference file that exists but cannot be read or holds neither an id nor a
// symbolic reference, and a packed-refs file that cannot be read or is damaged, are errors: a broken store
// must not look like an unborn branch.
Result<std::optional<ObjectId>> resolve_ref(const std::string& worktree_git_dir,
                                            const std::string& common_git_dir, std::string_view name,
                                            int depth);

// The references stored as files under refs/ in git_dir, unsorted; loose tags are peeled (one that cannot
// be peeled names the tag object). Names are the files' paths as bytes, also where they are not UTF-8. A
// file that git would ignore with a warning (see SkippedRef) is left out and added to skipped.
Result<std::vector<RefRecord>> read_loose_refs(const std::string& git_dir, const RepoPath& paths,
                                               const ObjectDb& db, std::vector<SkippedRef>& skipped);

// The id of the first object in the tag chain from id that is not a tag.
Result<ObjectId> peel_loose_tag(const RepoPath& paths, const ObjectDb& db, Inflater& inflater,
                                const ObjectId& id);

// The ends of the tag chains from ids, each as peel_loose_tag gives it. The first objects of the chains are
// read from the packs in one batch (object_db/packed_batch.h): hundreds of tags looked up one by one in a
// pack of millions of objects map and give back pages all over its index, a fault for nearly every step.
std::vector<Result<ObjectId>> peel_tags(const RepoPath& paths, const ObjectDb& db,
                                        std::span<const ObjectId> ids);

// The root references (HEAD, ORIG_HEAD, ...) stored as files in a git directory, sorted by name.
Result<std::vector<RefRecord>> read_root_refs(const std::string& dir);

// The records of the packed-refs file of paths.git_dir with the ids the listing reports: a record's
// peeled id where the file gives one; for a name under refs/tags/ whose peeling the file leaves unknown
// (a file without the "fully-peeled" trait), the end of its tag chain read from the object database, or
// the tag object itself when the chain cannot be read, as for a loose tag. Damaged files fail as
// packed_refs::read says; names git does not accept go to skipped.
Result<std::vector<RefRecord>> read_packed_refs(const RepoPath& paths, const ObjectDb& db,
                                                std::vector<SkippedRef>& skipped);

} // namespace object_db::refs_db::files
