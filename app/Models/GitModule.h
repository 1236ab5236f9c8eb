#pragma once

// Where one open repository lives. One instance stands for one opened repository and is shared by
// everything that works on it; nothing changes after creation, so it is read from any thread.

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>

#include "Models/GitResult.h"

// What a folder holds, by the repository test (OpenRepositoryGitCommand::repositoryKind).
enum class RepositoryKind : uint8_t {
    none = 0,
    repository = 1,
    submodule = 2,
    worktree = 3,
};

// The library's record of the same paths; only the library's door (Extensions/Bt/LibraryRepository.h)
// defines and reads it.
class LibraryRepository;

class GitModule {
public:
    // libraryRepository, when given, is the library's record of the same paths, shared by every module
    // made from it and released once.
    GitModule(QString path, QString commonGitDir, std::optional<QString> worktreeGitDir = std::nullopt,
              std::optional<QString> parentRepoPath = std::nullopt,
              std::shared_ptr<const LibraryRepository> libraryRepository = nullptr);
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
    // Null when the repository was not opened through the library.
    const std::shared_ptr<const LibraryRepository>& libraryRepository() const { return libraryRepository_; }

    // The git directory of the open working tree: worktreeGitDir for a linked worktree, else commonGitDir.
    const QString& worktreeOrCommonGitDir() const {
        return worktreeGitDir_ ? *worktreeGitDir_ : commonGitDir_;
    }

    // The files derived from the two git directories. For the main working tree both lie in one "tarn"
    // folder, and the two legacy files are one file.
    QString repositoryConfigUrl() const; // "tarn/config.toml" in commonGitDir
    QString worktreeConfigUrl() const;   // "tarn/worktree-config.toml" in the worktree's git directory
    QString legacyRepositorySettingsUrl() const; // "tarn-settings" in commonGitDir
    QString legacyWorktreeSettingsUrl() const;   // "tarn-settings" in the worktree's git directory
    QString gitConfigUrl() const;                // "config" in commonGitDir
    QString mergeMessageUrl() const;             // "MERGE_MSG" in the worktree's git directory
    QString gitModulesUrl() const;               // ".gitmodules" in the working directory

    // "hooks/prepare-commit-msg" in commonGitDir (never core.hooksPath) is a file the user may execute.
    bool hasPrepareCommitMsgHook() const;

    // Same location: the four paths agree; the library's record takes no part.
    friend bool operator==(const GitModule& left, const GitModule& right);

private:
    QString path_;
    QString commonGitDir_;
    std::optional<QString> worktreeGitDir_;
    std::optional<QString> parentRepoPath_;
    std::shared_ptr<const LibraryRepository> libraryRepository_;
};
