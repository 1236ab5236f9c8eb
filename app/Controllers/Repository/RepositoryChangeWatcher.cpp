/*
 * Keeps a tab's registration with the monitor in step with the tab's state, and turns the
 * monitor's reports into refreshes. The main thread decides from isActive_ and watchedMonitor_
 * whether a watch call is due; the call then runs as a task on queue_, which captures the monitor,
 * the module and the shared tree path but not this object. Reports go the other way: their bits
 * become subdomains, which are refreshed at once or merged into deferredSubdomains_.
 */
#include "Controllers/Repository/RepositoryChangeWatcher.h"

#include <algorithm>

#include "Extensions/Bt/FsMonitor.h"
#include "Git/GitWorkTree.h"
#include "Models/GitModule.h"
#include "Platform/Log.h"

RepositoryChangeWatcher::RepositoryChangeWatcher(const RepositorySettings& settings, Hooks hooks)
    : settings_(settings)
    , hooks_(std::move(hooks)) {
    // With one thread, the unwatch queued by stop can't overtake the watch queued by start, and
    // the tasks share *watchedWorkTree_ without a lock.
    queue_.setMaxThreadCount(1);
}

RepositoryChangeWatcher::~RepositoryChangeWatcher() {
    waitForPendingCalls();
}

void RepositoryChangeWatcher::waitForPendingCalls() {
    queue_.waitForDone();
}

void RepositoryChangeWatcher::start() {
    const auto& module = settings_.gitModule;
    if (isActive_ || !module || !hooks_.isWindowVisible())
        return;
    isActive_ = true;
    // A null monitor leaves the watcher active with nothing registered: followWorkTree and stop
    // then queue no task, and start does nothing more until stop clears the flag.
    watchedMonitor_ = hooks_.monitor();
    if (!watchedMonitor_)
        return;
    queue_.start([monitor = watchedMonitor_, module, watched = watchedWorkTree_] {
        // The working tree that git works on: the one that the repository's trusted settings name, say.
        *watched = gitWorkTree(*module);
        if (auto result = monitor->watch(*module, *watched); !result)
            TARN_LOG_ERROR("Can't watch git directory: {}", result.error().description());
    });
}

void RepositoryChangeWatcher::followWorkTree() {
    const auto& module = settings_.gitModule;
    if (!isActive_ || !module || !watchedMonitor_)
        return;
    queue_.start([monitor = watchedMonitor_, module, watched = watchedWorkTree_] {
        // Compared inside the task because *watched is settled only when the tasks queued earlier
        // have run.
        const QString now = gitWorkTree(*module);
        if (now == *watched)
            return;
        TARN_LOG_INFO("Watching {} as the working tree of {}", now, module->path());
        if (auto result = monitor->unwatch(*module); !result)
            TARN_LOG_ERROR("Can't unwatch git directory: {}", result.error().description());
        *watched = now;
        if (auto result = monitor->watch(*module, now); !result)
            TARN_LOG_ERROR("Can't watch git directory: {}", result.error().description());
    });
}

void RepositoryChangeWatcher::stop() {
    const auto& module = settings_.gitModule;
    if (!isActive_ || !module)
        return;
    isActive_ = false;
    // The member is cleared at once, while the task keeps the pointer it needs for the unwatch.
    FsMonitor* monitor = std::exchange(watchedMonitor_, nullptr);
    if (!monitor)
        return;
    queue_.start([monitor, module] {
        if (auto result = monitor->unwatch(*module); !result)
            TARN_LOG_ERROR("Can't unwatch git directory: {}", result.error().description());
    });
}

void RepositoryChangeWatcher::suspend() {
    stop();
}

void RepositoryChangeWatcher::resume() {
    if (isActive_ || !settings_.gitModule)
        return;
    start();
    // start leaves the flag unset while the window is not visible, and then nothing is read.
    if (isActive_)
        hooks_.refresh(Subdomain::all);
}

// Tests each bit on its own and joins the results. With the worktree bit alone, 1 to 1000 paths
// give an empty set, while 0 or 1001 paths give the whole status.
Subdomain RepositoryChangeWatcher::subdomainForChanges(uint32_t changes, qsizetype pathCount) {
    Subdomain options;
    if (changes & FsChange::config)
        options.insert(
            {Subdomain::gitFlowSettings, Subdomain::bugTrackerSettings, Subdomain::customCommands});
    if (changes & FsChange::head)
        options.insert({Subdomain::head, Subdomain::worktrees, Subdomain::references});
    if (changes & (FsChange::refs | FsChange::reftable))
        options.insert({Subdomain::head, Subdomain::revisions, Subdomain::stashes, Subdomain::worktrees,
                        Subdomain::references});
    if (changes & FsChange::operationState)
        options.insert(Subdomain::repositoryStatus);
    if (changes & FsChange::index)
        options.insert(Subdomain::repositoryStatusAndChangedFiles);
    // No paths: too many to name, or a change that can touch any path (the repository's exclude file).
    if ((changes & FsChange::worktree) && (pathCount == 0 || pathCount > maxPathsForFileStatusRefresh))
        options.insert(Subdomain::repositoryStatusAndChangedFiles);
    return options;
}

bool RepositoryChangeWatcher::changesIgnoreRules(const QStringList& paths) {
    // The slash in the suffix lets "src/.gitignore" match but not "my.gitignore".
    return std::any_of(paths.begin(), paths.end(), [](const QString& path) {
        return path == QLatin1String(".gitignore") || path.endsWith(QLatin1String("/.gitignore"));
    });
}

void RepositoryChangeWatcher::gitDirectoryDidChange(uint32_t changes, const QStringList& paths) {
    Subdomain options = subdomainForChanges(changes, paths.size());
    // A changed ignore file may hide or show any untracked file, not only itself.
    if ((changes & FsChange::worktree) && changesIgnoreRules(paths))
        options.insert(Subdomain::repositoryStatusAndChangedFiles);
    // True for 1 to 1000 paths without an ignore file, which is when the worktree bit has not
    // itself put the status in options.
    const bool fewFiles = (changes & FsChange::worktree) && !paths.isEmpty() &&
                          paths.size() <= maxPathsForFileStatusRefresh && !changesIgnoreRules(paths);
    if (!hooks_.isSelectedTab()) {
        // Nothing re-reads these parts until the tab is selected again; a per-file update would apply
        // to a status that is read whole by then anyway.
        if (fewFiles)
            options.insert(Subdomain::repositoryStatusAndChangedFiles);
        deferredSubdomains_.insert(options);
        return;
    }
    if (!options.isEmpty()) {
        TARN_LOG_INFO("fs-mon: invalidateAndRefresh {}", options.debugDescription());
        hooks_.refresh(options);
    }
    // One report can cause both calls: with the index and worktree bits and 3 plain paths, the
    // refresh is asked for first, then the status of the 3 files.
    if (fewFiles)
        hooks_.refreshFileStatus(paths);
}

void RepositoryChangeWatcher::tabDidBecomeSelected() {
    // Emptied before the refresh, so that selecting the tab again does not repeat it.
    const Subdomain deferred = std::exchange(deferredSubdomains_, Subdomain());
    if (!deferred.isEmpty())
        hooks_.refresh(deferred);
}
