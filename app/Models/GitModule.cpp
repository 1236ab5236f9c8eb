/*
 * Derives file paths from the stored directories by joining texts, and tests whether one hook can
 * be run. Only that test touches the disk, so a returned path may name a file that does not exist.
 * Files shared by all worktrees hang on the common git directory, the others on
 * worktreeOrCommonGitDir().
 */
#include "Models/GitModule.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace {

// Carries the slashes on both sides: "/repo/.git" becomes "/repo/.git/tarn/config.toml".
const QString kApplicationFolder = QStringLiteral("/tarn/");

} // namespace

GitModule::GitModule(QString path, QString commonGitDir, std::optional<QString> worktreeGitDir,
                     std::optional<QString> parentRepoPath,
                     std::shared_ptr<const LibraryRepository> libraryRepository)
    : path_(std::move(path))
    , commonGitDir_(std::move(commonGitDir))
    , worktreeGitDir_(std::move(worktreeGitDir))
    , parentRepoPath_(std::move(parentRepoPath))
    , libraryRepository_(std::move(libraryRepository)) {}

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

// Git keeps the state of a merge for each worktree, so the common directory would give a linked
// worktree the wrong message.
QString GitModule::mergeMessageUrl() const {
    return worktreeOrCommonGitDir() + QStringLiteral("/MERGE_MSG");
}

QString GitModule::gitModulesUrl() const {
    return path_ + QStringLiteral("/.gitmodules");
}

bool GitModule::hasPrepareCommitMsgHook() const {
    const QString hook = commonGitDir_ + QStringLiteral("/hooks/prepare-commit-msg");
    // The file test is needed because access() with X_OK also succeeds for a directory that may be
    // searched.
    return QFileInfo(hook).isFile() && ::access(QFile::encodeName(hook).constData(), X_OK) == 0;
}

// Paths compare as plain text, so "/repo" and "/repo/" are different locations.
bool operator==(const GitModule& left, const GitModule& right) {
    return left.path_ == right.path_ && left.commonGitDir_ == right.commonGitDir_ &&
           left.worktreeGitDir_ == right.worktreeGitDir_ && left.parentRepoPath_ == right.parentRepoPath_;
}
