#include "Git/Commands/Worktrees/RemoveWorktreeGitCommand.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

namespace {

QString canonical(const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

// Whether git lists path as one of the repository's worktrees other than the main one. Moving anything
// else aside (the main working tree, an unrelated folder) would hide files that git is not about to drop.
bool isLinkedWorktree(const GitModule& gitModule, const QString& path) {
    const GitRequest request = gitRequest(gitModule, {"worktree", "list", "--porcelain", "-z"});
    const GitResponse response = request.execute(true);
    if (!response)
        return false;
    const QString wanted = canonical(path);
    bool first = true;
    for (const QString& field : response->stdOut.split(QChar(u'\0'))) {
        if (!field.startsWith(QStringLiteral("worktree ")))
            continue;
        const bool primary = first;
        first = false;
        if (!primary && canonical(field.mid(9)) == wanted)
            return true;
    }
    return false;
}

void removeFolder(const QString& folder) {
    QDir(folder).removeRecursively();
}

std::optional<QString> moveToTemporaryDirectory(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    // A fresh private folder in the worktree's parent lies on the same file system, so the move is one
    // rename whatever the worktree holds.
    const QString parent = info.absoluteDir().absolutePath();
    QByteArray pattern = QFile::encodeName(parent + QStringLiteral("/.tarn-remove-XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) {
        TARN_LOG_ERROR("failed to create temporary directory for worktree '{}': {}", path,
                       QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    const QString folder = QFile::decodeName(pattern);
    const QString location = folder + '/' + info.fileName();
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(location).constData()) != 0) {
        TARN_LOG_ERROR("failed to move worktree '{}' to temporary directory: {}", path,
                       QString::fromLocal8Bit(std::strerror(errno)));
        removeFolder(folder);
        return std::nullopt;
    }
    return location;
}

// The deletions still running, for waitForDeletions.
std::mutex deletionsLock;
std::condition_variable deletionsEnded;
int runningDeletions = 0;

void deleteInBackground(const QString& location) {
    {
        std::lock_guard lock(deletionsLock);
        ++runningDeletions;
    }
    std::thread([location] {
        const QString folder = QFileInfo(location).absolutePath();
        if (!QDir(folder).removeRecursively())
            TARN_LOG_ERROR("failed to delete '{}': {}", location, QStringLiteral("cannot remove every file"));
        std::lock_guard lock(deletionsLock);
        --runningDeletions;
        deletionsEnded.notify_all();
    }).detach();
}

void restore(const QString& location, const QString& path) {
    if (std::rename(QFile::encodeName(location).constData(), QFile::encodeName(path).constData()) != 0) {
        TARN_LOG_ERROR("failed to restore worktree '{}' from '{}': {}", path, location,
                       QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    QDir().rmdir(QFileInfo(location).absolutePath());
}

} // namespace

GitResult<> RemoveWorktreeGitCommand::execute(const GitModule& gitModule, const QString& worktreePath,
                                              JobMonitor* monitor) {
    std::optional<QString> location;
    if (isLinkedWorktree(gitModule, worktreePath))
        location = moveToTemporaryDirectory(worktreePath);

    const GitRequest request = gitRequest(gitModule, {"worktree", "remove", "--force", "--", worktreePath});
    const GitResponse response = request.execute(false, monitor);
    if (response) {
        if (location)
            deleteInBackground(*location);
        return {};
    }
    if (location)
        restore(*location, worktreePath);
    return response.error().toResult();
}

void RemoveWorktreeGitCommand::waitForDeletions() {
    std::unique_lock lock(deletionsLock);
    deletionsEnded.wait(lock, [] { return runningDeletions == 0; });
}
