#pragma once

// One changed path, as every list of changes holds it: the working-tree status (staged and unstaged), the
// unmerged files of an operation in progress, the paths of a commit or a range, a file's history. It
// carries the raw status of the index side and of the work-tree side, and two values derived from them:
// the change type the user sees and whether the entry counts as staged. Immutable; shared by pointer
// between the job that makes it and the views.
//
// Equality, ordering and hashing agree: two records are equal exactly when compare() finds them the same,
// and equal records have the same path and so the same hash. A staged and an unstaged record of one path
// therefore stay two entries in a set, as they are two rows in a sorted list.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

class ChangedFile {
public:
    // The raw values are part of every list's order.
    enum class Status : uint8_t {
        added = 0,
        broken = 1, // a broken pair; no reader produces it
        copied = 2,
        deleted = 3,
        ignored = 4,
        modified = 5,
        renamed = 6,
        typeChanged = 7,
        unmerged = 8, // a side of an unresolved conflict
        unknown = 9,
        untracked = 10,
        none = 11, // this side has no change
    };

    enum class ChangeType : uint8_t {
        modified = 0,
        added = 1,
        deleted = 2,
        ignored = 3,
        renamed = 4,
        copied = 5,
        unmerged = 6,
        typeChanged = 7,
        unknown = 8,
    };

    // changeType and staged follow from the two statuses; a side that takes no part is none. treeIsh and
    // fileMode are given only for entries that describe a version stored in the repository.
    ChangedFile(std::optional<QString> oldPath, QString path, Status indexStatus, Status worktreeStatus,
                bool isSubmodule, std::optional<QString> treeIsh = std::nullopt,
                std::optional<QString> fileMode = std::nullopt);

    ChangedFile(const ChangedFile& other);
    ChangedFile& operator=(const ChangedFile& other);
    ChangedFile(ChangedFile&&) noexcept = default;
    ChangedFile& operator=(ChangedFile&&) noexcept = default;
    ~ChangedFile();

    // The path before a rename or copy.
    const std::optional<QString>& oldPath() const { return rare_ ? rare_->oldPath : absent(); }
    // Relative to the top of the working tree, as git prints it.
    const QString& path() const { return path_; }
    Status indexStatus() const { return indexStatus_; }
    Status worktreeStatus() const { return worktreeStatus_; }
    // The path is a submodule (a gitlink).
    bool isSubmodule() const { return isSubmodule_; }
    ChangeType changeType() const { return changeType_; }
    bool staged() const { return staged_; }
    // The stored version's object id as 40 lower-case hex digits.
    const std::optional<QString>& treeIsh() const { return rare_ ? rare_->treeIsh : absent(); }
    // Six octal digits; "000000" for a deleted entry.
    const std::optional<QString>& fileMode() const { return rare_ ? rare_->fileMode : absent(); }

    // The change shown for a pair of statuses: the work-tree side decides whenever it holds a change, the
    // index side otherwise; added or deleted on both sides is unmerged, an untracked pair added. Statuses
    // that make no sense for a side are logged at error level.
    static ChangeType newChangeType(Status indexStatus, Status worktreeStatus);
    // The entry is a change of the index: never for an unmerged pair; otherwise when the index status is
    // neither ignored, untracked nor none.
    static bool hasIndexChange(Status indexStatus, Status worktreeStatus);
    // The path has no earlier version to compare with.
    static bool isNewFile(Status indexStatus, Status worktreeStatus);

    // By path (code points, canonically equivalent texts the same), unstaged before staged, change type,
    // tree-ish, index status, work-tree status, old path, submodule flag, file mode; absent before present.
    static std::strong_ordering compare(const ChangedFile& left, const ChangedFile& right);

    // The number of distinct paths over both lists; a path in both counts once.
    static int64_t changedFilesCount(const std::vector<std::shared_ptr<const ChangedFile>>& staged,
                                     const std::vector<std::shared_ptr<const ChangedFile>>& unstaged);

    // "old -> path [index/worktree]" with the display names of the statuses; "path [...]" without old path.
    QString description() const;

    // From a raw value 0 to 11.
    static std::optional<Status> statusFromRawValue(int rawValue);
    // A name-status letter of git ("A", "D", "C", "M", "R", "T", "U", a score after it ignored); any other
    // text, the empty one included, is logged at error level and gives unknown.
    static Status parseStatus(const QString& text);
    // A status letter of the repository library; any other byte is logged with its decimal value and
    // gives none.
    static std::optional<Status> parseStatusByte(uint8_t letter);
    // The name in messages: "changed" for typeChanged and "modified" for unmerged, else the case name.
    static QString displayName(Status status);
    // The case name, for logs.
    static QString caseName(Status status);

    // From a raw value 0 to 8.
    static std::optional<ChangeType> changeTypeFromRawValue(int rawValue);
    // By the first character: M, A, D, R, C, U, T; anything else (the empty text too) gives unknown.
    static ChangeType changeTypeFromStatusLetter(const QString& text);

    friend bool operator==(const ChangedFile& left, const ChangedFile& right) {
        return compare(left, right) == std::strong_ordering::equal;
    }
    friend std::strong_ordering operator<=>(const ChangedFile& left, const ChangedFile& right) {
        return compare(left, right);
    }

    // For sets and sorted lists of shared records: the same equality, hash and order as the records.
    struct PointerHash {
        size_t operator()(const std::shared_ptr<const ChangedFile>& file) const;
    };
    struct PointerEqual {
        bool operator()(const std::shared_ptr<const ChangedFile>& left,
                        const std::shared_ptr<const ChangedFile>& right) const {
            return *left == *right;
        }
    };
    struct PointerLess {
        bool operator()(const std::shared_ptr<const ChangedFile>& left,
                        const std::shared_ptr<const ChangedFile>& right) const {
            return *left < *right;
        }
    };

private:
    friend size_t qHash(const ChangedFile& file, size_t seed);
    static std::optional<Status> parseStatusByte(uint8_t letter, bool logUnknown);

    // What only some records carry. A list can hold a hundred thousand records (the files a large commit
    // adds, the untracked files of a large tree) that carry none of it, each then the room of one pointer.
    struct Rare {
        std::optional<QString> oldPath;
        std::optional<QString> treeIsh;
        std::optional<QString> fileMode;
        // path_ in normalisation form C where that differs from path_.
        std::optional<QString> comparablePath;
    };
    static const std::optional<QString>& absent();
    // path_ in normalisation form C, so that canonically equivalent paths compare and hash alike.
    const QString& comparablePath() const {
        return rare_ && rare_->comparablePath ? *rare_->comparablePath : path_;
    }

    QString path_;
    std::unique_ptr<const Rare> rare_; // null when none of its fields is set
    Status indexStatus_;
    Status worktreeStatus_;
    bool isSubmodule_;
    ChangeType changeType_;
    bool staged_;
};

// Hashes the path alone.
size_t qHash(const ChangedFile& file, size_t seed = 0);

template <> struct std::hash<ChangedFile> {
    size_t operator()(const ChangedFile& file) const { return qHash(file); }
};
