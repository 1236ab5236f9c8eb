#pragma once

// The working-tree side of a repository's model: the operation in progress and the staged and unstaged
// changed files. Built by the refresh job, handed to the main thread, never changed.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Models/ChangedFile.h"
#include "Models/RepositoryState.h"

class RepositoryStatus {
public:
    using ChangedFiles = std::vector<std::shared_ptr<const ChangedFile>>;

    RepositoryStatus(RepositoryState repositoryState, ChangedFiles staged, ChangedFiles unstaged,
                     int64_t changedFilesCount)
        : repositoryState_(std::move(repositoryState))
        , staged_(std::move(staged))
        , unstaged_(std::move(unstaged))
        , changedFilesCount_(changedFilesCount) {}

    const RepositoryState& repositoryState() const { return repositoryState_; }
    // Changes in the index.
    const ChangedFiles& staged() const { return staged_; }
    // Changes in the working tree, untracked and ignored files included as read.
    const ChangedFiles& unstaged() const { return unstaged_; }
    // Distinct paths over both lists (ChangedFile::changedFilesCount).
    int64_t changedFilesCount() const { return changedFilesCount_; }

    // A staged file that is no submodule, or an unstaged one that is no submodule and neither untracked
    // nor ignored.
    bool hasTrackedChanges() const;

private:
    RepositoryState repositoryState_;
    ChangedFiles staged_;
    ChangedFiles unstaged_;
    int64_t changedFilesCount_;
};
