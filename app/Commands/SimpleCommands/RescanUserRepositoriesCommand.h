#pragma once

// Finds git repositories in the source folders of the repository list and adds them to it. The walk
// goes down scanDepth folder levels (the source folder being the first), skips the ignored paths and
// everything below them (by whole path components), never follows symbolic links, and stops at the first
// repository in a folder, so nothing inside a working tree is listed. A folder counts when it holds a ".git"
// folder of an ordinary repository (a ".git" file of a linked worktree or a submodule does not).
//
// execute() runs off the main thread; it reads the list and hands its additions back on the main thread,
// where the list lives.

#include <cstdint>

#include <QString>
#include <QStringList>

class RepositoryManager;

class RescanUserRepositoriesCommand {
public:
    explicit RescanUserRepositoriesCommand(RepositoryManager& list);

    // Rescans every source folder except the home folder itself (too wide: logged and skipped). With
    // reset the list's repositories and ignored paths are emptied first. The additions and the save are
    // queued on the main thread before this returns.
    void execute(bool reset);

    // Scans one folder (a drop on the repository browser) with the list's depth and ignored paths, on the
    // calling thread, adds what it finds to the list and saves it; returns the paths found.
    QStringList scanFolder(const QString& folder);

    // The repositories in folder and below, in the order found. An ignore entry skips the path it names
    // and everything below it, matched by whole path components.
    static QStringList findGitRepositories(const QString& folder, const QStringList& ignore, uint8_t depth);

    // The list's ignored paths as the walk takes them: one trailing "/" removed from each.
    static QStringList walkIgnoreList(const QStringList& ignore);

private:
    RepositoryManager& list_;
};
