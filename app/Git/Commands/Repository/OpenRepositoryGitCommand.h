#pragma once

// Opening a repository: the one way a GitModule is made. The library decides where the repository is;
// this turns its answer into a module and, for a submodule, finds the repository that contains it. A
// second way finds a folder's git directories from what lies on disk alone, for the repository test.

#include <memory>
#include <optional>

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct GitDirectories {
    QString commonGitDir;
    // Present for a linked worktree only: its own git directory.
    std::optional<QString> worktreeGitDir;

    friend bool operator==(const GitDirectories&, const GitDirectories&) = default;
};

class OpenRepositoryGitCommand {
public:
    // The repository that holds path (the folder or one of its parents), through the library; its answer
    // is final. Timed as "bt OpenRepositoryGitCommand". Any thread.
    static GitResult<std::shared_ptr<const GitModule>> execute(const QString& path);

    // The repository checked out in folder itself, such as a submodule's: notFound when the folder holds
    // none, where the library would answer with the repository that contains it. Any thread.
    static GitResult<std::shared_ptr<const GitModule>> executeCheckoutIn(const QString& folder);

    // The module for a record that the library filled (shareLibraryRepository); the module keeps the
    // record. Never fails.
    static std::shared_ptr<const GitModule> gitModule(std::shared_ptr<const LibraryRepository> library);

    // The git directories of the folder itself from its ".git" entry (a folder, or a file with a
    // "gitdir:" line), never searching parents: exception for an unreadable ".git" file, notFound when
    // there is no usable ".git".
    static GitResult<GitDirectories> executeRepositoryRoot(const QString& repositoryRoot);

    // The pair for an existing git directory: (its "commondir", itself) for a linked worktree, else
    // (itself, none).
    static GitDirectories gitDirectories(const QString& gitDir);

    // The directory that the git directory's "commondir" file names, standardised; none when the file is
    // missing, unreadable or empty.
    static std::optional<QString> readCommonDir(const QString& gitDir);

    // The working tree of the repository that declares a submodule at workingDirectory in its
    // ".gitmodules" (a declared path that, joined to that repository's working tree, is the working
    // directory, compared by whole path components); none otherwise.
    static std::optional<QString> findParentRepository(const QString& workingDirectory);

    // Whether a common git directory's path names a submodule's git directory: it holds "/.git/modules/",
    // or "/.git/worktrees/", one name and then "/modules/".
    static bool isSubmoduleGitDir(const QString& gitDirPath);

    // The repository test: whether the folder itself (its parents are not searched) holds a working tree,
    // and of which kind, from what lies on disk. Every failure answers none.
    static RepositoryKind repositoryKind(const QString& path);
};
