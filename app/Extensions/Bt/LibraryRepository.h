#pragma once

// The library's record of an open repository's paths, as a GitModule carries it. The module holds it as an
// opaque application type so that the values below the library's door need no library type; only the door
// reads the record.

#include <expected>
#include <memory>
#include <optional>
#include <utility>

#include <QString>

#include "Extensions/Bt/BtRecord.h"
#include "Extensions/Bt/LibraryFailure.h"
#include "Models/GitModule.h"

class LibraryRepository {
public:
    // Takes over a record that bt_repository_open filled.
    explicit LibraryRepository(OwnedBtRepoPath record)
        : record_(std::move(record)) {}

    const BtRepoPath& paths() const { return *record_; }

    // The repository's working tree, its common git directory, and a linked worktree's own git directory.
    QString workDir() const { return QString::fromUtf8(record_->work_dir); }
    QString gitDir() const { return QString::fromUtf8(record_->git_dir); }
    std::optional<QString> worktreeGitDir() const {
        if (!record_->worktree_git_dir)
            return std::nullopt;
        return QString::fromUtf8(record_->worktree_git_dir);
    }

private:
    OwnedBtRepoPath record_;
};

inline std::shared_ptr<const LibraryRepository> shareLibraryRepository(OwnedBtRepoPath record) {
    return std::make_shared<const LibraryRepository>(std::move(record));
}

// Whether the module was opened through the library, which can then read it.
inline bool isOpenedThroughLibrary(const GitModule& gitModule) {
    return gitModule.libraryRepository() != nullptr;
}

// The repository that holds path (the folder or one of its parents), as the library opens it. The library
// takes UTF-8 paths: one whose bytes (FileNameBytes) are not fails, never opens a repository around it.
std::expected<std::shared_ptr<const LibraryRepository>, LibraryFailure>
openLibraryRepository(const QString& path);

// The working tree of the repository that holds path; nothing when none does (no failure is logged).
std::optional<QString> libraryRepositoryWorkDir(const QString& path);

// The record to pass to the library; null when the module was not opened through it.
inline const BtRepoPath* btRepoPath(const GitModule& gitModule) {
    const std::shared_ptr<const LibraryRepository>& library = gitModule.libraryRepository();
    return library ? &library->paths() : nullptr;
}
