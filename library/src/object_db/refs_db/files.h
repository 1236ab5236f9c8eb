#pragma once

// The file-based reference backend: root references such as HEAD in the git directory, loose reference
// files under refs/, the packed-refs file, and the resolution of one name through symbolic references.

#include <dirent.h>
#include <optional>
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

// The id a name resolves to through at most depth reference files, or nothing: the name does not exist (an
// unborn branch) or the chain is longer than depth. Root-ref-like and per-worktree names are looked for in
// worktree_git_dir, all others in common_git_dir, falling back to its packed-refs. A reference file that
// exists but cannot be read or holds neither an id nor a symbolic reference, and a packed-refs file that
// cannot be read, are errors: a broken store must not look like an unborn branch.
Result<std::optional<ObjectId>> resolve_ref(const std::string& worktree_git_dir,
                                            const std::string& common_git_dir, std::string_view name,
                                            int depth);

// The references stored as files under refs/ in git_dir, unsorted; loose tags are peeled. Names are the
// files' paths as bytes, also where they are not UTF-8.
Result<std::vector<RefRecord>> read_loose_refs(const std::string& git_dir, const RepoPath& paths,
                                               const ObjectDb& db);

// The id of the first object in the tag chain from id that is not a tag.
Result<ObjectId> peel_loose_tag(const RepoPath& paths, const ObjectDb& db, Inflater& inflater,
                                const ObjectId& id);

// The root references (HEAD, ORIG_HEAD, ...) stored as files in a git directory, sorted by name.
Result<std::vector<RefRecord>> read_root_refs(const std::string& dir);

// The records of <git_dir>/packed-refs, peeled lines applied; empty when the file does not exist.
Result<std::vector<RefRecord>> read_packed_refs(const std::string& git_dir);

// The records of the text of a packed-refs file.
Result<std::vector<RefRecord>> parse_packed_refs(std::string_view text);

} // namespace object_db::refs_db::files
