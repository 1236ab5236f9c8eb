#include "Extensions/Bt/StatusReads.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/CStringArray.h"
#include "Extensions/Bt/LibraryPathsInWorkTree.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Extensions/Bt/MonitorCancellationToken.h"
#include "Utils/FileNameBytes.h"

namespace {

using Files = std::vector<std::shared_ptr<const ChangedFile>>;
using Status = ChangedFile::Status;

constexpr uint32_t kSubmoduleMode = 0160000;

QString fromC(const char* text) {
    return FileNameBytes::decode(text);
}

// The files of a list are made in blocks, each one allocation that the files' pointers share, rather than
// one each: a large tree's status has a hundred thousand of them. A block is small enough that a file kept
// on its own (the one selected) keeps little else.
class ChangedFileBlocks {
public:
    template <typename... Arguments> std::shared_ptr<const ChangedFile> make(Arguments&&... arguments) {
        if (!block_ || block_->size() == block_->capacity()) {
            block_ = std::make_shared<std::vector<ChangedFile>>();
            block_->reserve(kFilesPerBlock);
        }
        block_->emplace_back(std::forward<Arguments>(arguments)...);
        return std::shared_ptr<const ChangedFile>(block_, &block_->back());
    }

private:
    static constexpr size_t kFilesPerBlock = 256;
    std::shared_ptr<std::vector<ChangedFile>> block_;
};

bool isSubmoduleChange(const BtChangedFile& file) {
    return file.new_mode == kSubmoduleMode || file.old_mode == kSubmoduleMode;
}

// Stage masks of unmerged paths and the statuses they give, index side first.
std::optional<std::pair<Status, Status>> conflictStatuses(uint8_t mask) {
    switch (mask) {
    case 1:
        return std::pair{Status::deleted, Status::deleted};
    case 2:
        return std::pair{Status::added, Status::unmerged};
    case 3:
        return std::pair{Status::unmerged, Status::deleted};
    case 4:
        return std::pair{Status::unmerged, Status::added};
    case 5:
        return std::pair{Status::deleted, Status::unmerged};
    case 6:
        return std::pair{Status::added, Status::added};
    case 7:
        return std::pair{Status::unmerged, Status::unmerged};
    default:
        return std::nullopt;
    }
}

} // namespace

GitResult<LibraryStatusLists> readLibraryStatus(const GitModule& gitModule, const QString& workTree,
                                                UntrackedFiles untracked, JobMonitor* monitor,
                                                const TemporaryCopyTest& isTemporaryCopy) {
    const LibraryPathsInWorkTree paths(gitModule, workTree);
    const BtRepoPath* repoPath = paths.get();
    if (!repoPath)
        return gitFailure(ResultError::unsupported());
    const MonitorCancellationToken cancel(monitor);
    const GitResult<OwnedBtStatus> status =
        fillBt<OwnedBtStatus>(bt_status, repoPath, static_cast<uint8_t>(untracked), cancel.token());
    if (!status)
        return gitFailure(status.error());
    return libraryStatusLists(**status, isTemporaryCopy);
}

GitResult<LibraryStatusLists> readLibraryStatus(const GitModule& gitModule, const QString& workTree,
                                                const QStringList& paths, UntrackedFiles untracked,
                                                const TemporaryCopyTest& isTemporaryCopy) {
    const LibraryPathsInWorkTree inWorkTree(gitModule, workTree);
    const BtRepoPath* repoPath = inWorkTree.get();
    if (!repoPath)
        return gitFailure(ResultError::unsupported());
    const GitResult<OwnedBtStatus> status = withCStringArray(
        [&](const char* const* pointers, uint64_t count) {
            return fillBt<OwnedBtStatus>(bt_status_for_paths, repoPath, pointers, count,
                                         static_cast<uint8_t>(untracked), nullptr);
        },
        paths);
    if (!status)
        return gitFailure(status.error());
    return libraryStatusLists(**status, isTemporaryCopy);
}

GitResult<LibraryStatusLists> libraryStatusLists(const BtStatus& status,
                                                 const TemporaryCopyTest& isTemporaryCopy) {
    Files staged;
    Files unstaged;
    staged.reserve(status.staged ? status.staged_len : 0);
    unstaged.reserve((status.unstaged ? status.unstaged_len : 0) +
                     (status.conflicts ? status.conflicts_len : 0));
    ChangedFileBlocks files;
    const auto nullPath = [] {
        return gitFailure(ResultError::generic(QStringLiteral("null path in status")));
    };
    if (status.staged) {
        for (uint64_t i = 0; i < status.staged_len; ++i) {
            const BtChangedFile& file = status.staged[i];
            if (!file.path)
                return nullPath();
            const QString path = fromC(file.path);
            if (isTemporaryCopy(path))
                continue;
            const std::optional<Status> indexStatus = ChangedFile::parseStatusByte(file.status);
            if (!indexStatus)
                return gitFailure(ResultError::generic(
                    QStringLiteral("parse status %1").arg(static_cast<int>(file.status))));
            std::optional<QString> oldPath;
            if (file.old_path)
                oldPath = fromC(file.old_path);
            staged.push_back(
                files.make(std::move(oldPath), path, *indexStatus, Status::none, isSubmoduleChange(file)));
        }
    }
    if (status.unstaged) {
        for (uint64_t i = 0; i < status.unstaged_len; ++i) {
            const BtChangedFile& file = status.unstaged[i];
            if (!file.path)
                return nullPath();
            const QString path = fromC(file.path);
            if (file.status == '!' || file.status == '?') {
                if (isTemporaryCopy(path))
                    continue;
                const Status both = file.status == '!' ? Status::ignored : Status::untracked;
                unstaged.push_back(files.make(std::nullopt, path, both, both, false));
                continue;
            }
            const std::optional<Status> worktreeStatus = ChangedFile::parseStatusByte(file.status);
            if (!worktreeStatus)
                return gitFailure(ResultError::generic(
                    QStringLiteral("parse status %1").arg(static_cast<int>(file.status))));
            if (isTemporaryCopy(path))
                continue;
            unstaged.push_back(
                files.make(std::nullopt, path, Status::none, *worktreeStatus, isSubmoduleChange(file)));
        }
    }
    if (status.conflicts) {
        for (uint64_t i = 0; i < status.conflicts_len; ++i) {
            const BtConflict& conflict = status.conflicts[i];
            if (!conflict.path)
                return nullPath();
            const QString path = fromC(conflict.path);
            if (isTemporaryCopy(path))
                continue;
            const auto statuses = conflictStatuses(conflict.stages);
            if (!statuses)
                return gitFailure(
                    ResultError::generic(QStringLiteral("Unknown conflict stage mask %1 for '%2'")
                                             .arg(static_cast<int>(conflict.stages))
                                             .arg(path)));
            const bool isSubmodule = conflict.stage1_mode == kSubmoduleMode ||
                                     conflict.stage2_mode == kSubmoduleMode ||
                                     conflict.stage3_mode == kSubmoduleMode;
            unstaged.push_back(
                files.make(std::nullopt, path, statuses->first, statuses->second, isSubmodule));
        }
    }
    return LibraryStatusLists{std::move(staged), std::move(unstaged)};
}
