#pragma once

// The command that takes a Git LFS lock on one file of the open repository: a background job "LFS Lock"
// on the tab's queue that runs LfsLockGitCommand for the path, with no sheet. A lock that git refuses
// shows the error window on the tab; a success shows nothing and refreshes nothing. The job holds the
// tab's controller weakly, so a closed tab is neither kept alive nor shown an error.
//
// Quick launch offers it as "Git LFS: Lock" (commandDescriptors()) where isOffered() holds; the file
// context menus schedule the same job through lock(). Main thread.

#include <memory>

#include <QList>
#include <QString>
#include <QVariantList>

#include "Controls/CommandDescriptor.h"

class Job;
class RepositoryController;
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
    static void execute(const QVariantList& arguments, RepositoryController* controller);
    // Schedules the lock job for path (relative to the working tree); the job, or none when nothing was
    // scheduled.
    static std::shared_ptr<Job> lock(RepositoryController& controller, const QString& path);
};
