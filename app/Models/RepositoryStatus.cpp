/*
 * Tells whether tracked files have changes, leaving submodules out of both lists.
 */
#include "Models/RepositoryStatus.h"

#include <algorithm>

bool RepositoryStatus::hasTrackedChanges() const {
    using Status = ChangedFile::Status;
    const bool stagedChange =
        std::any_of(staged_.begin(), staged_.end(), [](const auto& file) { return !file->isSubmodule(); });
    // The status filter applies to unstaged files alone; a staged file that is no submodule
    // already settles the answer.
    return stagedChange || std::any_of(unstaged_.begin(), unstaged_.end(), [](const auto& file) {
               return !file->isSubmodule() && file->worktreeStatus() != Status::untracked &&
                      file->worktreeStatus() != Status::ignored;
           });
}
