/*
 * Lists the directories directly below "worktrees" with opendir and readdir, closing the stream
 * before either return inside the loop.
 */
#include "object_db/worktree_dirs.h"

#include <cerrno>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>

#include <fmt/format.h>

#include "object_db/refs_db/text.h"
#include "utils.h"

namespace object_db {

Result<std::vector<std::string>> list_worktree_dirs(const std::string& common_git_dir) {
    const std::string root = utils::join_path(common_git_dir, "worktrees");
    std::vector<std::string> dirs;
    DIR* dir = ::opendir(root.c_str());
    if (!dir) {
        if (errno == ENOENT)
            return dirs;
        return std::unexpected(Error::from_errno(errno).context(fmt::format("read dir '{}'", root)));
    }
    for (;;) {
        // readdir returns null both at the end and on failure; only errno, cleared beforehand,
        // tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            // Saved first, because closedir may change errno.
            const int error = errno;
            ::closedir(dir);
            if (error != 0)
                return std::unexpected(Error::from_errno(error));
            return dirs;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = utils::join_path(root, name);
        // Plain files among the entries are passed over without an error.
        if (refs_db::text::is_directory(path))
            dirs.push_back(std::move(path));
    }
}

} // namespace object_db
