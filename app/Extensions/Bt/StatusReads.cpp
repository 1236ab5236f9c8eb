#include "Extensions/Bt/StatusReads.h"

#include <algorithm>
#include <future>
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

using File = std::shared_ptr<const ChangedFile>;
using Files = std::vector<File>;
using Status = ChangedFile::Status;
using Failure = std::optional<ResultError>;

constexpr uint32_t kSubmoduleMode = 0160000;

// The files of a list are made in blocks, each one allocation that the files' pointers share, rather than
// one each: a large tree's status has a hundred thousand of them. A block is small enough that a file kept
// on its own (the one selected) keeps little else.
class ChangedFileBlocks {
public:
    template <typename... Arguments> File make(Arguments&&... arguments) {
        if (!block_ || block_->size() == block_->capacity()) {
            block_ = std::make_shared<std::vector<ChangedFile>>();
            block_->reserve(kFilesPerBlock);
        }
        block_->emplace_back(std::forward<Arguments>(arguments)...);
        return File(block_, &block_->back());
    }

private:
    static constexpr size_t kFilesPerBlock = 256;
    std::shared_ptr<std::vector<ChangedFile>> block_;
};

// The paths of a list are decoded into blocks of text likewise, each one allocation that the paths' strings
// share. A path is followed by a null, as every string's text is.
class PathBlocks {
public:
    QString decode(const char* path) {
        const QByteArrayView bytes(path);
        const qsizetype room = bytes.size() + 1;
        if (block_.isNull() || used_ + room > block_.constAllocatedCapacity()) {
            auto [header, units] = QTypedArrayData<char16_t>::allocate(std::max(kUnitsPerBlock, room));
            Q_CHECK_PTR(header);
            block_ = QStringPrivate(header, units, 0);
            used_ = 0;
        }
        char16_t* units = block_.data() + used_;
        const qsizetype length = FileNameBytes::decode(bytes, units);
        units[length] = u'\0';
        used_ += length + 1;
        block_.d_ptr()->ref();
        return QString(QStringPrivate(block_.d_ptr(), units, length));
    }

private:
    static constexpr qsizetype kUnitsPerBlock = 8192;
    QStringPrivate block_;
    qsizetype used_ = 0;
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

// A stretch of one of the record's lists, converted on one thread into its own part of the list it
// belongs to: the files it keeps from out on, in the record's order.
struct Stretch {
    enum class List : uint8_t { staged, unstaged, conflicts };
    List list;
    uint64_t begin;
    uint64_t end;
    size_t thread;
    File* out;
    size_t kept = 0;
    // The files it kept follow ChangedFile's order.
    bool ordered = true;
    // The first record it could not convert; it stops there.
    Failure failure;
};

Failure nullPath() {
    return ResultError::generic(QStringLiteral("null path in status"));
}

// Converts a stretch's records, one kind of record to a call of convert, which hands each file it makes
// to keep (none for a temporary copy) or returns why the record cannot be converted; a record without a
// path fails before.
class StretchConversion {
public:
    StretchConversion(Stretch& stretch, const TemporaryCopyTest& isTemporaryCopy)
        : stretch_(stretch)
        , isTemporaryCopy_(isTemporaryCopy) {}

    template <typename Record, typename Convert> void run(const Record* records, Convert convert) {
        for (uint64_t i = stretch_.begin; i < stretch_.end; ++i) {
            if (Failure failure = records[i].path ? convert(records[i], *this) : nullPath()) {
                stretch_.failure = std::move(failure);
                return;
            }
        }
    }

    QString path(const char* bytes) { return paths_.decode(bytes); }
    bool isTemporaryCopy(const QString& path) const { return isTemporaryCopy_(path); }

    template <typename... Arguments> void keep(Arguments&&... arguments) {
        File file = blocks_.make(std::forward<Arguments>(arguments)...);
        if (stretch_.kept > 0 && ChangedFile::PointerLess{}(file, stretch_.out[stretch_.kept - 1]))
            stretch_.ordered = false;
        stretch_.out[stretch_.kept++] = std::move(file);
    }

private:
    Stretch& stretch_;
    const TemporaryCopyTest& isTemporaryCopy_;
    ChangedFileBlocks blocks_;
    PathBlocks paths_;
};

Failure unknownLetter(uint8_t letter) {
    return ResultError::generic(QStringLiteral("parse status %1").arg(static_cast<int>(letter)));
}

Failure convertStaged(const BtChangedFile& file, StretchConversion& to) {
    QString path = to.path(file.path);
    if (to.isTemporaryCopy(path))
        return std::nullopt;
    const std::optional<Status> indexStatus = ChangedFile::parseStatusByte(file.status);
    if (!indexStatus)
        return unknownLetter(file.status);
    std::optional<QString> oldPath;
    if (file.old_path)
        oldPath = to.path(file.old_path);
    to.keep(std::move(oldPath), std::move(path), *indexStatus, Status::none, isSubmoduleChange(file));
    return std::nullopt;
}

Failure convertUnstaged(const BtChangedFile& file, StretchConversion& to) {
    QString path = to.path(file.path);
    if (file.status == '!' || file.status == '?') {
        if (to.isTemporaryCopy(path))
            return std::nullopt;
        const Status both = file.status == '!' ? Status::ignored : Status::untracked;
        to.keep(std::nullopt, std::move(path), both, both, false);
        return std::nullopt;
    }
    const std::optional<Status> worktreeStatus = ChangedFile::parseStatusByte(file.status);
    if (!worktreeStatus)
        return unknownLetter(file.status);
    if (to.isTemporaryCopy(path))
        return std::nullopt;
    to.keep(std::nullopt, std::move(path), Status::none, *worktreeStatus, isSubmoduleChange(file));
    return std::nullopt;
}

Failure convertConflict(const BtConflict& conflict, StretchConversion& to) {
    QString path = to.path(conflict.path);
    if (to.isTemporaryCopy(path))
        return std::nullopt;
    const auto statuses = conflictStatuses(conflict.stages);
    if (!statuses)
        return ResultError::generic(QStringLiteral("Unknown conflict stage mask %1 for '%2'")
                                        .arg(static_cast<int>(conflict.stages))
                                        .arg(path));
    const bool isSubmodule = conflict.stage1_mode == kSubmoduleMode ||
                             conflict.stage2_mode == kSubmoduleMode || conflict.stage3_mode == kSubmoduleMode;
    to.keep(std::nullopt, std::move(path), statuses->first, statuses->second, isSubmodule);
    return std::nullopt;
}

void convert(const BtStatus& status, Stretch& stretch, const TemporaryCopyTest& isTemporaryCopy) {
    StretchConversion conversion(stretch, isTemporaryCopy);
    switch (stretch.list) {
    case Stretch::List::staged:
        conversion.run(status.staged, convertStaged);
        break;
    case Stretch::List::unstaged:
        conversion.run(status.unstaged, convertUnstaged);
        break;
    case Stretch::List::conflicts:
        conversion.run(status.conflicts, convertConflict);
        break;
    }
}

// A large tree's status has a hundred thousand records, each a string to decode and a file to make: they
// are converted on a few threads, each a stretch of about this many records at least. Few, because every
// file allocates and the allocator keeps few heaps (see ProcessMemory); fewer records stay on the calling
// thread, where starting a thread would cost more than it saves.
constexpr uint64_t kLeastRecordsPerThread = 16384;
constexpr uint64_t kMostThreads = 4;

// The stretches of one list, whose files go from out on, cut where the record's records pass from one
// thread's share to the next; offset is where the list starts among all the record's records.
void cutStretches(Stretch::List list, uint64_t length, File* out, uint64_t offset, uint64_t share,
                  std::vector<Stretch>& stretches) {
    for (uint64_t begin = 0; begin < length;) {
        const uint64_t thread = (offset + begin) / share;
        const uint64_t end = std::min(length, (thread + 1) * share - offset);
        stretches.push_back(
            Stretch{list, begin, end, static_cast<size_t>(thread), out + begin, 0, true, std::nullopt});
        begin = end;
    }
}

// Closes the gaps that the temporary copies left between the stretches of list, which end up in the
// record's order, and sorts it where it is not in ChangedFile's order.
void gather(Files& list, const std::vector<const Stretch*>& stretches) {
    size_t count = 0;
    bool ordered = true;
    for (const Stretch* stretch : stretches) {
        File* first = stretch->out;
        if (first != list.data() + count)
            std::move(first, first + stretch->kept, list.data() + count);
        if (stretch->kept > 0) {
            ordered = ordered && stretch->ordered &&
                      (count == 0 || !ChangedFile::PointerLess{}(list[count], list[count - 1]));
            count += stretch->kept;
        }
    }
    list.resize(count);
    if (!ordered)
        std::stable_sort(list.begin(), list.end(), ChangedFile::PointerLess{});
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
    const uint64_t stagedLength = status.staged ? status.staged_len : 0;
    const uint64_t unstagedLength = status.unstaged ? status.unstaged_len : 0;
    const uint64_t conflictsLength = status.conflicts ? status.conflicts_len : 0;
    const uint64_t total = stagedLength + unstagedLength + conflictsLength;
    const uint64_t threads = std::clamp<uint64_t>(total / kLeastRecordsPerThread, 1, kMostThreads);
    const uint64_t share = std::max<uint64_t>(1, (total + threads - 1) / threads);

    Files staged(stagedLength);
    Files unstaged(unstagedLength + conflictsLength);
    std::vector<Stretch> stretches;
    cutStretches(Stretch::List::staged, stagedLength, staged.data(), 0, share, stretches);
    cutStretches(Stretch::List::unstaged, unstagedLength, unstaged.data(), stagedLength, share, stretches);
    cutStretches(Stretch::List::conflicts, conflictsLength, unstaged.data() + unstagedLength,
                 stagedLength + unstagedLength, share, stretches);
    const auto convertShare = [&](size_t thread) {
        for (Stretch& stretch : stretches) {
            if (stretch.thread == thread)
                convert(status, stretch, isTemporaryCopy);
        }
    };
    {
        std::vector<std::future<void>> others;
        // A share that gets no thread of its own (none left to start) is converted here, when it is waited
        // for.
        for (size_t thread = 1; thread < threads; ++thread)
            others.push_back(std::async(std::launch::async | std::launch::deferred, convertShare, thread));
        convertShare(0);
        for (std::future<void>& other : others)
            other.get();
    }

    // The first record that fails, in the record's order, fails the whole.
    std::vector<const Stretch*> stagedStretches;
    std::vector<const Stretch*> unstagedStretches;
    for (const Stretch& stretch : stretches) {
        if (stretch.failure)
            return gitFailure(*stretch.failure);
        (stretch.list == Stretch::List::staged ? stagedStretches : unstagedStretches).push_back(&stretch);
    }
    gather(staged, stagedStretches);
    gather(unstaged, unstagedStretches);
    return LibraryStatusLists{std::move(staged), std::move(unstaged)};
}
