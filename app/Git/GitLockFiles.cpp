#include "Git/GitLockFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

namespace fs = std::filesystem;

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
        const fs::file_status status = fs::symlink_status(dotGit, error);
        if (fs::is_directory(status))
            return dotGit;
        if (fs::is_regular_file(status))
            return gitDirectoryFileTarget(dotGit);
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

bool isLockName(const fs::path& path) {
    return path.extension() == ".lock";
}

} // namespace

GitLockFiles GitLockFiles::present(const QString& folder) {
    GitLockFiles found;
    const std::optional<fs::path> gitDirectory = gitDirectoryOf(folder);
    if (!gitDirectory)
        return found;
    std::vector<fs::path> directories{*gitDirectory};
    if (const std::optional<fs::path> common = commonDirectoryOf(*gitDirectory))
        directories.push_back(*common);

    const auto note = [&](const fs::path& path) {
        struct statx info {};
        if (!isLockName(path) ||
            ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME,
                    &info) != 0 ||
            !S_ISREG(info.stx_mode))
            return;
        const QString shown = QDir::cleanPath(QFile::decodeName(path.lexically_normal().c_str()));
        if (std::any_of(found.entries_.begin(), found.entries_.end(),
                        [&](const Entry& entry) { return entry.path == shown; }))
            return;
        // A file system reuses the number of a removed file at once; the birth time, where the file system
        // keeps one, tells the new file from the old.
        const bool born = (info.stx_mask & STATX_BTIME) != 0;
        found.entries_.push_back(Entry{shown, ::makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino,
                                       born ? info.stx_btime.tv_sec : 0, born ? info.stx_btime.tv_nsec : 0u});
    };
    std::error_code error;
    for (const fs::path& directory : directories) {
        for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
            note(it->path());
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
