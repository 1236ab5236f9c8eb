#include "Models/GitModule.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/GitRequestFactory.h"

namespace {

const QString kApplicationFolder = QStringLiteral("/tarn/");

bool entryExists(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isDirectory(const QString& path) {
    return QFileInfo(path).isDir();
}

} // namespace

GitModule::GitModule(QString path, QString commonGitDir, std::optional<QString> worktreeGitDir,
                     std::optional<QString> parentRepoPath, std::shared_ptr<const BtRepoPath> btRepoPath)
    : path_(std::move(path))
    , commonGitDir_(std::move(commonGitDir))
    , worktreeGitDir_(std::move(worktreeGitDir))
    , parentRepoPath_(std::move(parentRepoPath))
    , btRepoPath_(std::move(btRepoPath)) {}

QString GitModule::repositoryConfigUrl() const {
    return commonGitDir_ + kApplicationFolder + QStringLiteral("config.toml");
}

QString GitModule::worktreeConfigUrl() const {
    return worktreeOrCommonGitDir() + kApplicationFolder + QStringLiteral("worktree-config.toml");
}

QString GitModule::legacyRepositorySettingsUrl() const {
    return commonGitDir_ + QStringLiteral("/tarn-settings");
}

QString GitModule::legacyWorktreeSettingsUrl() const {
    return worktreeOrCommonGitDir() + QStringLiteral("/tarn-settings");
}

QString GitModule::gitConfigUrl() const {
    return commonGitDir_ + QStringLiteral("/config");
}

QString GitModule::mergeMessageUrl() const {
    return worktreeOrCommonGitDir() + QStringLiteral("/MERGE_MSG");
}

QString GitModule::gitModulesUrl() const {
    return path_ + QStringLiteral("/.gitmodules");
}

GitResult<QString> GitModule::hooksDirectory() const {
    const GitRequest request = gitRequest(
        *this, {QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QStringLiteral("hooks")});
    const GitResponse response = request.execute(true);
    if (!response)
        return response.error().toResult<QString>();
    const QString text = response->stdOut.trimmed();
    if (text.isEmpty())
        return gitFailure(ResultError::notFound());
    // "~/" is kept as git wrote it; git itself never prints it for this query.
    if (text.startsWith(QLatin1String("~/")) || text.startsWith(QLatin1Char('/')))
        return text;
    return path_ + QLatin1Char('/') + text;
}

bool GitModule::hasPrepareCommitMsgHook() const {
    const QString hook = commonGitDir_ + QStringLiteral("/hooks/prepare-commit-msg");
    return QFileInfo(hook).isFile() && ::access(QFile::encodeName(hook).constData(), X_OK) == 0;
}

RepositoryKind GitModule::isRepository(const QString& path) {
    if (!isDirectory(path))
        return RepositoryKind::none;
    const auto directories = OpenRepositoryGitCommand::executeRepositoryRoot(path);
    if (!directories)
        return RepositoryKind::none;
    const QString& gitDir =
        directories->worktreeGitDir ? *directories->worktreeGitDir : directories->commonGitDir;
    const RepositoryKind kind = OpenRepositoryGitCommand::isSubmoduleGitDir(gitDir)
                                    ? RepositoryKind::submodule
                                    : RepositoryKind::repository;
    if (!entryExists(gitDir + QStringLiteral("/HEAD")) ||
        !isDirectory(directories->commonGitDir + QStringLiteral("/refs")))
        return RepositoryKind::none;
    if (directories->worktreeGitDir)
        return RepositoryKind::worktree;
    return isDirectory(directories->commonGitDir + QStringLiteral("/objects")) ? kind : RepositoryKind::none;
}

bool operator==(const GitModule& left, const GitModule& right) {
    return left.path_ == right.path_ && left.commonGitDir_ == right.commonGitDir_ &&
           left.worktreeGitDir_ == right.worktreeGitDir_ && left.parentRepoPath_ == right.parentRepoPath_;
}
