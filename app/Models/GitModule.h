#pragma once

// Where one open repository lives. One instance stands for one opened repository and is shared by
// everything that works on it; nothing changes after creation, so it is read from any thread.

#include <memory>
#include <optional>

#include <QString>

#include "bt.h"

class GitModule {
public:
    // btRepoPath, when given, is the library's record of the same paths; the module owns its strings and
    // releases them with bt_repo_path_free once, when it is destroyed.
    GitModule(QString path, QString commonGitDir, std::optional<QString> worktreeGitDir = std::nullopt,
              std::optional<QString> parentRepoPath = std::nullopt,
              std::optional<BtRepoPath> btRepoPath = std::nullopt);
    ~GitModule();
    GitModule(const GitModule&) = delete;
    GitModule& operator=(const GitModule&) = delete;

    // The working directory, and the id under which the file-system monitor watches the repository.
    const QString& path() const { return path_; }
    // The git directory that all worktrees share.
    const QString& commonGitDir() const { return commonGitDir_; }
    // Only for a linked worktree: its own git directory.
    const std::optional<QString>& worktreeGitDir() const { return worktreeGitDir_; }
    // Only for a submodule: the working directory of the repository that contains it.
    const std::optional<QString>& parentRepoPath() const { return parentRepoPath_; }
    // The record to pass to the library; null when the repository was not opened through it.
    const BtRepoPath* btRepoPath() const { return btRepoPath_ ? &*btRepoPath_ : nullptr; }

    // Same location: the four paths agree; the library's record takes no part.
    friend bool operator==(const GitModule& left, const GitModule& right);

private:
    QString path_;
    QString commonGitDir_;
    std::optional<QString> worktreeGitDir_;
    std::optional<QString> parentRepoPath_;
    std::optional<BtRepoPath> btRepoPath_;
};
