// Repository discovery through the C interface, and the refusal of repositories the library cannot read.

#include "config/config.h"
#include "ffi/ffi.h"
#include "object_db/discover.h"
#include "utils.h"

namespace {

// Object ids are SHA-1 throughout the library. A repository of another object format is refused here,
// once, with the code that sends the application to git, rather than failing every later call.
Result<void> check_object_format(const std::string& git_dir) {
    const auto sections = config::parse_config_file(utils::join_path(git_dir, "config"));
    if (!sections)
        return {};
    const std::optional<std::string> format = config::get_string(*sections, "extensions", "objectformat");
    if (!format || utils::equals_ignore_ascii_case(*format, "sha1"))
        return {};
    return std::unexpected(Error::unsupported().context(
        fmt::format("'{}' uses {} object ids; the library reads SHA-1 repositories only", git_dir, *format)));
}

Result<void> open_repository(const char* raw_path, BtRepoPath* out) {
    BT_ASSIGN_OR_RETURN(const std::string path, ffi::string_from_c(raw_path, "path"));
    BT_ASSIGN_OR_RETURN(const object_db::Discovery found,
                        add_context(object_db::discover_repository(path), "discover repository"));
    BT_TRY(check_object_format(found.git_dir));

    BtRepoPath converted{};
    const auto convert = [&](const std::string& bytes, const char* context) -> Result<const char*> {
        auto text = ffi::string_to_c(utils::to_utf8_lossy(bytes));
        if (!text) {
            bt_repo_path_free(&converted);
            return std::unexpected(std::move(text).error().context(context));
        }
        return *text;
    };
    BT_ASSIGN_OR_RETURN(converted.work_dir, convert(found.work_dir, "work_dir to CString"));
    BT_ASSIGN_OR_RETURN(converted.git_dir, convert(found.git_dir, "git_dir to CString"));
    if (found.worktree_git_dir) {
        BT_ASSIGN_OR_RETURN(converted.worktree_git_dir,
                            convert(*found.worktree_git_dir, "worktree_git_dir to CString"));
    }
    *out = converted;
    return {};
}

} // namespace

extern "C" {

BtResult bt_repository_open(const char* path, BtRepoPath* out) {
    return ffi::run_entry([&] { return open_repository(path, out); });
}

void bt_repo_path_free(BtRepoPath* path) {
    std::free(const_cast<char*>(path->work_dir));
    std::free(const_cast<char*>(path->git_dir));
    std::free(const_cast<char*>(path->worktree_git_dir));
}

} // extern "C"
