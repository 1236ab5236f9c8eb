/*
 * Answers through the C interface whether a repository is dirty: a null repo or dirty pointer is
 * refused, the path record is converted, and 1 or 0 is written only when the check succeeds.
 */
#include "bt.h"
#include "ffi/ffi.h"
#include "object_db/diff_worktree/dirty.h"

extern "C" {

BtResult bt_repository_is_dirty(const BtRepoPath* repo, const BtCancellationToken* cancel, uint8_t* dirty) {
    return ffi::run_entry([&]() -> Result<void> {
        if (!repo || !dirty)
            return std::unexpected(Error("null argument"));
        BT_ASSIGN_OR_RETURN(const RepoPath paths, ffi::repo_path_from_bt(*repo));
        BT_ASSIGN_OR_RETURN(const bool answer, object_db::diff_worktree::is_repository_dirty(
                                                   paths, ffi::cancel_flag_from_bt(cancel)));
        *dirty = answer ? 1 : 0;
        return {};
    });
}

} // extern "C"
