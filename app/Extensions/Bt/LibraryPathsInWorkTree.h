#pragma once

// A module's library record with the working tree that git works on in place of the opened folder (a
// repository's own "core.worktree" that the user trusted, Git/GitWorkTree.h): its git directories stay the
// module's. For the reads of the working tree (status, the dirty check, the watcher); lives as long as the
// call it is passed to.

#include <QByteArray>
#include <QString>

#include "Extensions/Bt/LibraryRepository.h"
#include "Models/GitModule.h"
#include "bt.h"

class LibraryPathsInWorkTree {
public:
    LibraryPathsInWorkTree(const GitModule& gitModule, const QString& workTree)
        : workDir_(workTree.toUtf8()) {
        if (const BtRepoPath* record = btRepoPath(gitModule)) {
            paths_ = *record;
            paths_.work_dir = workDir_.constData();
            opened_ = true;
        }
    }
    LibraryPathsInWorkTree(const LibraryPathsInWorkTree&) = delete;
    LibraryPathsInWorkTree& operator=(const LibraryPathsInWorkTree&) = delete;

    // Null when the module was not opened through the library.
    const BtRepoPath* get() const { return opened_ ? &paths_ : nullptr; }

private:
    QByteArray workDir_;
    BtRepoPath paths_{};
    bool opened_ = false;
};
