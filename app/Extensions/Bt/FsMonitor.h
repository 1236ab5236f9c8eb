#pragma once

// The application's one file-system monitor: the library's monitor, shared by all open repositories, each
// watched under its working directory (GitModule::path) as id. Its reports are batched by the library
// and handed, on the main thread, to the repository tab that shows the repository. Every operation that
// changes a repository through git holds a PauseGuard while it runs, so that its own file changes raise
// no refresh; the tab refreshes explicitly after the operation instead.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "Extensions/Bt/BtRecord.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Submodule.h"
#include "bt.h"

// The bits of a report's change mask: what changed in the repository.
namespace FsChange {
inline constexpr uint32_t config = BT_FS_CHANGE_CONFIG;
inline constexpr uint32_t head = BT_FS_CHANGE_HEAD;
inline constexpr uint32_t refs = BT_FS_CHANGE_REFS;
inline constexpr uint32_t reftable = BT_FS_CHANGE_REFTABLE;
inline constexpr uint32_t operationState = BT_FS_CHANGE_OPERATION_STATE;
inline constexpr uint32_t index = BT_FS_CHANGE_INDEX;
inline constexpr uint32_t worktree = BT_FS_CHANGE_WORKTREE;
} // namespace FsChange

// A repository tab as the monitor's reports see it; the repository controller implements it. Main thread.
class FsMonitorObserver {
public:
    virtual ~FsMonitorObserver() = default;

    // The working directory (GitModule::path) of the repository the tab shows; empty when none.
    virtual QString monitoredPath() const = 0;
    // Whether the tab is the selected tab of its window.
    virtual bool isSelectedTab() const = 0;
    // One report: the change mask (the FsChange bits) and the changed working-tree paths.
    virtual void gitDirectoryDidChange(uint32_t changes, const QStringList& paths) = 0;
};

// The application's repository tabs, for finding the receiver of a report; the window manager implements
// it. Main thread.
class FsMonitorObservers {
public:
    virtual ~FsMonitorObservers() = default;

    // The repository tab of the application's main window (the selected tab of the window the user works
    // in, even while a panel has the keyboard focus); null when that window shows no repository.
    virtual FsMonitorObserver* mainWindowObserver() const = 0;
    // Every repository tab of every window, in window order.
    virtual std::vector<FsMonitorObserver*> observers() const = 0;
};

class FsMonitor {
public:
    class PauseGuard;

    // The one instance, created on first use (from any thread); null when the library could not start a
    // monitor, which is logged once, and monitoring is then skipped. Never released while the application
    // runs.
    static FsMonitor* shared();

    virtual ~FsMonitor();
    FsMonitor(const FsMonitor&) = delete;
    FsMonitor& operator=(const FsMonitor&) = delete;

    // Watches the repository's working tree (workTree: the folder git works on, the module's own or the
    // one that its trusted settings name) and git directories under gitModule.path(). A module that was
    // not opened through the library cannot be watched (bug). Any thread.
    virtual GitResult<> watch(const GitModule& gitModule, const QString& workTree);
    // Any thread; the library serialises the calls.
    virtual GitResult<> unwatch(const GitModule& gitModule);
    // Drops what is pending for the repository and reports nothing until resume. Pauses are not counted:
    // one resume ends them all.
    virtual GitResult<> pause(const GitModule& gitModule);
    // Reports again, except changes within 0.4 s after the resume.
    virtual GitResult<> resume(const GitModule& gitModule);
    // The repository's submodules; a change below one is reported as the submodule's path. The library's
    // answer is ignored.
    virtual void setSubmodules(const GitModule& gitModule, const std::vector<Submodule>& submodules);

    // Where reports go; set by the window manager. Main thread.
    static void setObservers(std::shared_ptr<FsMonitorObservers> observers);

    // Hands one report to its receiver: the main window's tab when it shows the repository with that id,
    // else the first tab in window order that shows it and is selected in its window, else the first tab
    // that shows it (it keeps the report until it is selected again). Main thread.
    static void deliver(const QString& id, uint32_t changes, const QStringList& paths);

protected:
    // Takes over a handle that bt_fs_monitor_new filled (a null inner holds nothing to stop).
    explicit FsMonitor(BtFsMonitor handle);

private:
    explicit FsMonitor(OwnedBtFsMonitor handle);

    GitResult<> control(BtResult (*entry)(const BtFsMonitor*, const char*), const GitModule& gitModule);

    OwnedBtFsMonitor handle_;
};

// Pauses one repository's reports while it lives: the pause is sent at creation and the resume once, by
// release() or at destruction, whichever comes first. Failures are logged, never reported. The monitor
// must outlive the guard (the shared monitor always does).
class FsMonitor::PauseGuard {
public:
    PauseGuard(FsMonitor& fsMonitor, std::shared_ptr<const GitModule> gitModule);
    virtual ~PauseGuard();
    PauseGuard(const PauseGuard&) = delete;
    PauseGuard& operator=(const PauseGuard&) = delete;

    // A guard on the shared monitor; null when there is none. The start of every changing operation.
    static std::unique_ptr<PauseGuard> pauseShared(std::shared_ptr<const GitModule> gitModule);

    // Resumes the repository unless that was done already.
    virtual void release();

    bool released() const { return released_; }

private:
    FsMonitor& fsMonitor_;
    std::shared_ptr<const GitModule> gitModule_;
    bool released_ = false;
};

// The callback given to the library: decodes a report on the monitor's thread (an id that is null or not
// UTF-8 becomes the empty text; paths are repaired with U+FFFD, null entries skipped) and hands it to
// FsMonitor::deliver on the main thread, returning at once.
extern "C" void fsMonitorCallback(void* context, const char* id, uint32_t kinds, const char* const* paths,
                                  uint64_t pathsLen);
