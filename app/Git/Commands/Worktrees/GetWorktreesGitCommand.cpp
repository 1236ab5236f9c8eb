#include "Git/Commands/Worktrees/GetWorktreesGitCommand.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Extensions/Stopwatch.h"
#include "Models/Sha.h"
#include "Platform/Log.h"

namespace {

bool isDirectory(const QString& path) {
    return QFileInfo(path).isDir();
}

QString lastComponent(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

std::optional<QString> GetWorktreesGitCommand::getHead(const QString& gitDirectory) {
    const GitResult<Head> head = readHead(gitDirectory);
    if (!head) {
        TARN_LOG_WARNING("Can't read HEAD in '{}': '{}'", gitDirectory, head.error().description());
        return std::nullopt;
    }
    return head->text();
}

std::optional<QString> GetWorktreesGitCommand::readWorktreeGitdirFile(const QString& worktreeGitDirectory) {
    const QString filePath = worktreeGitDirectory + QStringLiteral("/gitdir");
    if (!QFileInfo::exists(filePath)) {
        TARN_LOG_WARNING("Can't find 'gitdir' in '{}'", FileManager::fileUrlText(worktreeGitDirectory));
        return std::nullopt;
    }
    // Only a regular file: a FIFO in its place would hold the refresh for ever.
    QString errorText;
    const std::optional<QByteArray> content = FileManager::readRegularFile(filePath, &errorText);
    if (!content) {
        TARN_LOG_WARNING("Can't read gitdir in '{}': '{}'", FileManager::fileUrlText(filePath), errorText);
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(*content).trimmed();
    if (text.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(text);
    return QDir::cleanPath(worktreeGitDirectory + QLatin1Char('/') + text);
}

QString GetWorktreesGitCommand::primaryWorktreePath(const QString& commonGitDir, const GitConfig& config) {
    if (const auto worktree = config.value(QStringLiteral("core"), QStringLiteral("worktree"))) {
        if (worktree->startsWith(QLatin1Char('/')))
            return QDir::cleanPath(*worktree);
        return QDir::cleanPath(commonGitDir + QLatin1Char('/') + *worktree);
    }
    const QString common = QDir::cleanPath(commonGitDir);
    if (lastComponent(common) == QLatin1String(".git"))
        return QFileInfo(common).path();
    return common;
}

GitResult<std::shared_ptr<const RepositoryWorktrees>>
GetWorktreesGitCommand::execute(const GitModule& gitModule, const GitConfig& gitConfig) {
    const Stopwatch stopwatch(QStringLiteral("GetWorktreesGitCommand"));
    const QString& commonGitDir = gitModule.commonGitDir();
    const QString worktreesFolder = commonGitDir + QStringLiteral("/worktrees");
    if (!isDirectory(commonGitDir) || !isDirectory(worktreesFolder))
        return RepositoryWorktrees::empty();

    QStringList names;
    DIR* listing = ::opendir(QFile::encodeName(worktreesFolder).constData());
    if (!listing) {
        TARN_LOG_ERROR("Can't open worktrees directory at '{}': '{}'", worktreesFolder,
                       QString::fromLocal8Bit(std::strerror(errno)));
        return gitFailure(ResultError::notFound());
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.push_back(name);
    }
    ::closedir(listing);
    if (names.isEmpty())
        return RepositoryWorktrees::empty();

    const auto isActive = [&](const QString& path) { return path == gitModule.path(); };

    std::optional<Worktree> primary;
    if (gitConfig.value(QStringLiteral("core"), QStringLiteral("bare")) != QStringLiteral("true")) {
        const QString path = primaryWorktreePath(commonGitDir, gitConfig);
        if (const auto head = getHead(commonGitDir); head && isDirectory(path))
            primary = Worktree(path, *head, true, isActive(path));
    }

    std::vector<Worktree> items;
    for (const QString& name : names) {
        const QString privateDir = worktreesFolder + QLatin1Char('/') + name;
        const std::optional<QString> head = getHead(privateDir);
        if (!head)
            continue;
        const auto gitdir = readWorktreeGitdirFile(privateDir);
        if (!gitdir)
            continue;
        const QString path = QFileInfo(*gitdir).path();
        if (!isDirectory(path))
            continue;
        items.emplace_back(path, *head, false, isActive(path));
    }
    std::stable_sort(items.begin(), items.end(), [](const Worktree& left, const Worktree& right) {
        return lastComponent(left.path()).compare(lastComponent(right.path()), Qt::CaseInsensitive) < 0;
    });
    auto worktrees = std::make_shared<const RepositoryWorktrees>(std::move(primary), std::move(items));
    stopwatch.logElapsed();
    return worktrees;
}
