/*
 * Takes snapshots of the regular ".lock" files in a repository's git directories, so that one from
 * before a git run can be compared with one from after. present() finds the directories and
 * records the locks through entryAt() with path, device, inode and birth time; createdSince()
 * compares those records. Locks picked out by rememberLeftBehindByTarn() go into one list shared
 * by the whole process and guarded by a mutex, where isLeftBehindByTarn() looks a file up by
 * identity and not by path.
 */
#include "Git/GitLockFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

namespace fs = std::filesystem;

// The path after "gitdir:" (7 characters) may be relative, and then counts from the folder that
// holds the ".git" file: "gitdir: ../main/.git/worktrees/a" in /src/a/.git gives
// /src/a/../main/.git/worktrees/a. The ".." stays in until present() normalizes the paths of the
// locks.
std::optional<fs::path> gitDirectoryFileTarget(const fs::path& dotGit) {
    QFile file(QFile::decodeName(dotGit.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readLine(4096).trimmed();
    if (!line.startsWith("gitdir:"))
        return std::nullopt;
    const fs::path target(QFile::encodeName(QString::fromUtf8(line.mid(7).trimmed())).toStdString());
    return target.is_absolute() ? target : dotGit.parent_path() / target;
}

// The git directory of the repository that holds folder: the first ".git" folder (or "gitdir:" file)
// found walking up from it.
std::optional<fs::path> gitDirectoryOf(const QString& folder) {
    std::error_code error;
    fs::path directory = fs::absolute(fs::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        return std::nullopt;
    for (;;) {
        const fs::path dotGit = directory / ".git";
        // Links are not followed, so a ".git" that is a symbolic link matches neither case below
        // and the walk goes on to the parent, as it does for a missing one.
        const fs::file_status status = fs::symlink_status(dotGit, error);
        if (fs::is_directory(status))
            return dotGit;
        if (fs::is_regular_file(status))
            return gitDirectoryFileTarget(dotGit);
        // The root has no relative part and is its own parent, so without this check the loop
        // would never end.
        if (!directory.has_relative_path())
            return std::nullopt;
        directory = directory.parent_path();
    }
}

// A linked worktree's git directory names the repository's own in its "commondir" file.
std::optional<fs::path> commonDirectoryOf(const fs::path& gitDirectory) {
    QFile file(QFile::decodeName((gitDirectory / "commondir").c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const fs::path target(file.readLine(4096).trimmed().toStdString());
    return target.is_absolute() ? target : gitDirectory / target;
}

// A folder named "x.lock" passes too; entryAt() rejects it by its type.
bool isLockName(const fs::path& path) {
    return path.extension() == ".lock";
}

} // namespace

std::optional<GitLockFiles::Entry> GitLockFiles::entryAt(const QString& path) {
    struct statx info {};
    const QByteArray native = QFile::encodeName(path);
    if (::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME,
                &info) != 0 ||
        !S_ISREG(info.stx_mode))
        return std::nullopt;
    // A file system reuses the number of a removed file at once; the birth time, where the file system
    // keeps one, tells the new file from the old.
    const bool born = (info.stx_mask & STATX_BTIME) != 0;
    // Without a birth time both parts are 0, and only path, device and inode are left to tell two
    // files apart.
    return Entry{QDir::cleanPath(path), ::makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino,
                 born ? info.stx_btime.tv_sec : 0, born ? info.stx_btime.tv_nsec : 0u};
}

GitLockFiles GitLockFiles::present(const QString& folder) {
    GitLockFiles found;
    const std::optional<fs::path> gitDirectory = gitDirectoryOf(folder);
    if (!gitDirectory)
        return found;
    std::vector<fs::path> directories{*gitDirectory};
    if (const std::optional<fs::path> common = commonDirectoryOf(*gitDirectory))
        directories.push_back(*common);

    // Both directories can lead to the same file, spelled differently: normalizing turns
    // worktrees/a/../../index.lock into index.lock, so that the path comparison finds the
    // duplicate. A lock that is gone between the listing and entryAt() is left out.
    const auto note = [&](const fs::path& path) {
        if (!isLockName(path))
            return;
        std::optional<Entry> entry = entryAt(QFile::decodeName(path.lexically_normal().c_str()));
        if (!entry || std::any_of(found.entries_.begin(), found.entries_.end(),
                                  [&](const Entry& known) { return known.path == entry->path; }))
            return;
        found.entries_.push_back(std::move(*entry));
    };
    std::error_code error;
    for (const fs::path& directory : directories) {
        for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
            note(it->path());
        // A listing that fails, for example because there is no refs folder, ends just its own
        // loop; the locks found so far stay.
        error.clear();
        for (fs::recursive_directory_iterator
                 it(directory / "refs", fs::directory_options::skip_permission_denied, error),
             end;
             !error && it != end; it.increment(error))
            note(it->path());
        error.clear();
    }
    return found;
}

QStringList GitLockFiles::createdSince(const GitLockFiles& before) const {
    QStringList created;
    for (const Entry& entry : entries_) {
        const bool old =
            std::any_of(before.entries_.begin(), before.entries_.end(), [&](const Entry& earlier) {
                // An index.lock with inode 40 in both listings still counts as created when its
                // birth time differs.
                return earlier.path == entry.path && earlier.device == entry.device &&
                       earlier.inode == entry.inode && earlier.bornSeconds == entry.bornSeconds &&
                       earlier.bornNanoseconds == entry.bornNanoseconds;
            });
        if (!old)
            created.append(entry.path);
    }
    created.sort();
    return created;
}

namespace {

// The locks that killed children of Tarn's left behind, as present() saw them.
struct LeftBehind {
    // files[i] and births[i] describe the same lock, so the two vectors must grow and shrink
    // together, under the mutex.
    std::mutex mutex;
    std::vector<std::pair<dev_t, ino_t>> files;
    std::vector<std::pair<int64_t, uint32_t>> births;
};

LeftBehind& leftBehind() {
    static LeftBehind locks;
    return locks;
}

} // namespace

void GitLockFiles::rememberLeftBehindByTarn(const QStringList& paths) const {
    LeftBehind& locks = leftBehind();
    std::lock_guard lock(locks.mutex);
    for (const Entry& entry : entries_) {
        if (!paths.contains(entry.path))
            continue;
        // The identity comes from the listing and not from a new look at the path, so a file that
        // took the lock's place since then is not remembered.
        locks.files.emplace_back(entry.device, entry.inode);
        locks.births.emplace_back(entry.bornSeconds, entry.bornNanoseconds);
    }
}

bool GitLockFiles::isLeftBehindByTarn(const QString& path) {
    const std::optional<Entry> now = entryAt(path);
    if (!now)
        return false;
    LeftBehind& locks = leftBehind();
    std::lock_guard lock(locks.mutex);
    for (size_t index = 0; index < locks.files.size(); ++index) {
        if (locks.files[index] == std::pair(now->device, now->inode) &&
            locks.births[index] == std::pair(now->bornSeconds, now->bornNanoseconds))
            return true;
    }
    return false;
}

void GitLockFiles::forgetLeftBehind(const QString& path) {
    const std::optional<Entry> now = entryAt(path);
    if (!now)
        return;
    LeftBehind& locks = leftBehind();
    std::lock_guard lock(locks.mutex);
    // Runs from the end, so that an erase does not shift the entries still to be checked. One file
    // can have several entries, since remembering does not look for duplicates.
    for (size_t index = locks.files.size(); index-- > 0;) {
        if (locks.files[index] == std::pair(now->device, now->inode)) {
            locks.files.erase(locks.files.begin() + static_cast<std::ptrdiff_t>(index));
            locks.births.erase(locks.births.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
}

QStringList GitLockFiles::paths() const {
    QStringList listed;
    for (const Entry& entry : entries_)
        listed.append(entry.path);
    listed.sort();
    return listed;
}

QString leftBehindLockNotice(const QString& path) {
    return QStringLiteral("error: git was stopped by force and left '%1' behind. Remove it once no other git "
                          "is running in this repository.\n")
        .arg(path);
}
