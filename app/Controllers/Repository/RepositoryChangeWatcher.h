#pragma once

// The file-system watch of a repository tab. The tab is watched while its window is visible: start and
// resume register the repository with the shared monitor, stop and suspend unregister it; the watch calls
// run in the order issued on a serial queue of their own, and the main thread does not wait for them. A
// report of the monitor becomes a refresh of the parts it invalidates: at once in the selected tab; in any
// other tab it is kept and read when the tab is selected again. Owned by the tab's controller; reads the
// repository from the tab's settings and reaches the tab through hooks. Main thread.

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>
#include <QThreadPool>

#include "Git/RepositorySettings.h"
#include "Models/Subdomain.h"

class FsMonitor;

class RepositoryChangeWatcher {
public:
    struct Hooks {
        // The monitor the tab registers with; null when the library could not start one.
        std::function<FsMonitor*()> monitor;
        // Whether the tab's window is on screen, and whether the tab is its window's selected tab.
        std::function<bool()> isWindowVisible;
        std::function<bool()> isSelectedTab;
        // Reads the parts in subdomain again (the data first).
        std::function<void(Subdomain subdomain)> refresh;
        // Recomputes the status of a few changed working-tree files.
        std::function<void(const QStringList& paths)> refreshFileStatus;
    };

    RepositoryChangeWatcher(const RepositorySettings& settings, Hooks hooks);
    // Waits for the watch calls still queued.
    ~RepositoryChangeWatcher();
    RepositoryChangeWatcher(const RepositoryChangeWatcher&) = delete;
    RepositoryChangeWatcher& operator=(const RepositoryChangeWatcher&) = delete;

    void start();
    void stop();
    void suspend();
    // Resumes watching after the window became visible again; the changes made while the tab was not
    // watched were never reported, so everything is read again.
    void resume();
    bool isActive() const { return isActive_; }
    // Watches the working tree that git works on now, when it is no longer the one watched: the user
    // trusted the repository's own "core.worktree", say. Called with every refresh.
    void followWorkTree();
    void waitForPendingCalls();

    // The parts of the model a report invalidates (changes are its FsChange bits); a few changed
    // working-tree files invalidate nothing, their status is recomputed one by one instead; a working-tree
    // change without paths invalidates the whole status.
    static constexpr qsizetype maxPathsForFileStatusRefresh = 1000;
    static Subdomain subdomainForChanges(uint32_t changes, qsizetype pathCount);
    // Whether changed working-tree paths hold an ignore file (".gitignore", at the top or in a folder),
    // whose rules decide the status of other files too.
    static bool changesIgnoreRules(const QStringList& paths);
    // A report of the monitor.
    void gitDirectoryDidChange(uint32_t changes, const QStringList& paths);
    // The tab became the selected tab of its window: runs the refresh that reports deferred.
    void tabDidBecomeSelected();
    // The parts held back by reports that arrived while the tab was not selected.
    Subdomain deferredSubdomains() const { return deferredSubdomains_; }

private:
    const RepositorySettings& settings_;
    Hooks hooks_;
    bool isActive_ = false;
    // The monitor the watch was registered with, so that the unwatch reaches the same one.
    FsMonitor* watchedMonitor_ = nullptr;
    // The working tree the watch was registered with; read and written by the watch calls only.
    std::shared_ptr<QString> watchedWorkTree_ = std::make_shared<QString>();
    Subdomain deferredSubdomains_;
    // Serial: one thread, tasks in the order queued.
    QThreadPool queue_;
};
