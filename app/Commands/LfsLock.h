#pragma once

// The commands that take and release Git LFS locks on files of the open repository: a background job
// "LFS Lock" (LfsLockGitCommand for one path) or "LFS Unlock" (LfsUnlockGitCommand for the paths, never
// forced) on the tab's queue, with no sheet. A refusal shows the error window on the tab (for files locked
// by somebody else it offers the forced unlock); a success shows nothing and refreshes nothing, since
// locks are no part of the repository model. The job holds the tab's controller weakly, so a closed tab
// is neither kept alive nor shown an error.
//
// Quick launch offers them as "Git LFS: Lock" and "Git LFS: Unlock" (commandDescriptors()) where
// isOffered() holds; the file context menus schedule the same jobs through lock() and unlock(). Main
// thread.

#include <memory>

#include <QList>
#include <QString>
#include <QVariantList>

#include "Controls/CommandDescriptor.h"

class Job;
class TabContext;
class RepositoryData;

class LfsLock {
public:
    static LfsLock& shared();

    // One descriptor: "Git LFS: Lock" with the argument "file" of type repositoryFile; built once.
    static const QList<CommandDescriptor>& commandDescriptors();
    // Whether quick launch lists the LFS lock commands for a repository: Git LFS is set up there and one
    // of its remotes is hosted elsewhere than on Bitbucket.
    static bool isOffered(const RepositoryData& data);

    // The quick-launch action: the first value must be a RepositoryFile; nothing happens otherwise, nor
    // without a repository or a job queue.
    static void execute(const QVariantList& arguments, TabContext* controller);
    // Schedules the lock job for path (relative to the working tree); the job, or none when nothing was
    // scheduled.
    static std::shared_ptr<Job> lock(TabContext& controller, const QString& path);
};

class LfsUnlock {
public:
    static LfsUnlock& shared();

    // One descriptor: "Git LFS: Unlock" with the argument "file" of type repositoryFile; built once.
    static const QList<CommandDescriptor>& commandDescriptors();
    // The quick-launch action, as LfsLock's.
    static void execute(const QVariantList& arguments, TabContext* controller);
    // Schedules the unlock job for paths; the job, or none when nothing was scheduled.
    static std::shared_ptr<Job> unlock(TabContext& controller, const QStringList& paths);
};
