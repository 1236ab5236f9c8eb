/*
 * Starts the library's file-system monitor and carries its reports from the monitor's own thread
 * to one repository tab. A report enters at fsMonitorCallback, which copies it into Qt values and
 * posts it to the main thread, where FsMonitor::deliver picks the receiver among the observers
 * that setObservers stored. Going the other way, watch, unwatch, pause, resume and setSubmodules
 * call the library with the module's path as id, the same text that deliver compares with a tab's
 * monitoredPath. PauseGuard ties a pause and its resume to a scope.
 */
#include "Extensions/Bt/FsMonitor.h"

#include <cstring>
#include <utility>

#include <QByteArray>
#include <QCoreApplication>
#include <QStringDecoder>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/CStringArray.h"
#include "Extensions/Bt/LibraryPathsInWorkTree.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Utils/FileNameBytes.h"

namespace {

// Empty until setObservers fills it. There is no lock, so its two users, setObservers and deliver,
// must both stay on the main thread.
std::shared_ptr<FsMonitorObservers>& observersSlot() {
    static std::shared_ptr<FsMonitorObservers> observers;
    return observers;
}

QString strictUtf8(const char* text) {
    if (!text)
        return {};
    // Stateless makes a sequence cut off at the end an error, where the decoder would otherwise
    // wait for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The type must be QString: decode() returns a lazy result, and hasError() tells something
    // only once the conversion has run.
    QString decoded = decoder.decode(QByteArrayView(text, static_cast<qsizetype>(std::strlen(text))));
    return decoder.hasError() ? QString() : decoded;
}

} // namespace

FsMonitor* FsMonitor::shared() {
    // Deliberately never freed: the monitor thread may report until the process ends.
    static FsMonitor* const instance = []() -> FsMonitor* {
        // The context is null because the callback needs none: it reaches its receiver through the
        // static deliver.
        GitResult<OwnedBtFsMonitor> handle =
            fillBt<OwnedBtFsMonitor>(bt_fs_monitor_new, nullptr, fsMonitorCallback);
        if (!handle) {
            TARN_LOG_ERROR("failed to create FsMonitor: {}", handle.error().description());
            // The static keeps this null as well, so a failed start is not tried again in this
            // process.
            return nullptr;
        }
        return new FsMonitor(std::move(*handle));
    }();
    return instance;
}

FsMonitor::FsMonitor(BtFsMonitor handle)
    : handle_(handle) {}

FsMonitor::FsMonitor(OwnedBtFsMonitor handle)
    : handle_(std::move(handle)) {}

FsMonitor::~FsMonitor() = default;

// The id stays the module's path even when workTree is another folder; otherwise deliver would
// find no tab for the reports.
GitResult<> FsMonitor::watch(const GitModule& gitModule, const QString& workTree) {
    const GitResult<const BtRepoPath*> repository = libraryRepoPath(gitModule);
    if (!repository)
        return gitFailure(repository.error());
    // A named object, since the record that get() returns points into it and has to last through
    // the call.
    const LibraryPathsInWorkTree paths(gitModule, workTree);
    return callBt(bt_fs_monitor_watch, handle_.get(), gitModule.path().toUtf8().constData(), paths.get());
}

GitResult<> FsMonitor::unwatch(const GitModule& gitModule) {
    return control(bt_fs_monitor_unwatch, gitModule);
}

GitResult<> FsMonitor::pause(const GitModule& gitModule) {
    return control(bt_fs_monitor_pause, gitModule);
}

GitResult<> FsMonitor::resume(const GitModule& gitModule) {
    return control(bt_fs_monitor_resume, gitModule);
}

// The temporary UTF-8 text lives until the end of the whole return expression, so the pointer is
// valid throughout the call.
GitResult<> FsMonitor::control(BtResult (*entry)(const BtFsMonitor*, const char*),
                               const GitModule& gitModule) {
    return callBt(entry, handle_.get(), gitModule.path().toUtf8().constData());
}

void FsMonitor::setSubmodules(const GitModule& gitModule, const std::vector<Submodule>& submodules) {
    const QByteArray id = gitModule.path().toUtf8();
    QStringList submodulePaths;
    for (const Submodule& submodule : submodules)
        submodulePaths.append(submodule.path());
    withCStringArray(
        [&](const char* const* paths, uint64_t count) {
            static_cast<void>(bt_fs_monitor_set_submodules(handle_.get(), id.constData(), paths, count));
        },
        submodulePaths);
}

// A null pointer is allowed and makes deliver drop its reports.
void FsMonitor::setObservers(std::shared_ptr<FsMonitorObservers> observers) {
    observersSlot() = std::move(observers);
}

void FsMonitor::deliver(const QString& id, uint32_t changes, const QStringList& paths) {
    // The copy keeps the observers alive during the delivery, even if a receiver calls
    // setObservers meanwhile.
    const std::shared_ptr<FsMonitorObservers> observers = observersSlot();
    if (!observers)
        return;
    if (FsMonitorObserver* main = observers->mainWindowObserver(); main && main->monitoredPath() == id) {
        main->gitDirectoryDidChange(changes, paths);
        return;
    }
    // If /r is a background tab in the first window and the selected tab in the second, the second
    // one gets the report.
    for (FsMonitorObserver* observer : observers->observers()) {
        if (observer && observer->monitoredPath() == id && observer->isSelectedTab()) {
            observer->gitDirectoryDidChange(changes, paths);
            return;
        }
    }
    // No tab shows it now: the first tab of the repository keeps the report for when it is shown again.
    for (FsMonitorObserver* observer : observers->observers()) {
        if (observer && observer->monitoredPath() == id) {
            observer->gitDirectoryDidChange(changes, paths);
            return;
        }
    }
}

FsMonitor::PauseGuard::PauseGuard(FsMonitor& fsMonitor, std::shared_ptr<const GitModule> gitModule)
    : fsMonitor_(fsMonitor)
    , gitModule_(std::move(gitModule)) {
    // A failed pause still leaves a usable guard, which sends its resume like any other.
    if (const GitResult<> paused = fsMonitor_.pause(*gitModule_); !paused)
        TARN_LOG_ERROR("failed to pause:\n{}", paused.error().description());
}

FsMonitor::PauseGuard::~PauseGuard() {
    // In a destructor the call reaches this class's release(), not an override in a derived class.
    release();
}

std::unique_ptr<FsMonitor::PauseGuard>
FsMonitor::PauseGuard::pauseShared(std::shared_ptr<const GitModule> gitModule) {
    FsMonitor* monitor = FsMonitor::shared();
    if (!monitor)
        return nullptr;
    return std::make_unique<PauseGuard>(*monitor, std::move(gitModule));
}

void FsMonitor::PauseGuard::release() {
    if (released_)
        return;
    // Set before the call, so that a failed resume is logged once and not repeated by the
    // destructor.
    released_ = true;
    if (const GitResult<> resumed = fsMonitor_.resume(*gitModule_); !resumed)
        TARN_LOG_ERROR("failed to resume:\n{}", resumed.error().description());
}

extern "C" void fsMonitorCallback(void* /*context*/, const char* id, uint32_t kinds, const char* const* paths,
                                  uint64_t pathsLen) {
    QString decodedId = strictUtf8(id);
    QStringList decodedPaths;
    if (paths && pathsLen >= 1) {
        for (uint64_t index = 0; index < pathsLen; ++index) {
            if (paths[index])
                decodedPaths.append(FileNameBytes::decode(paths[index]));
        }
    }
    // Without an application (while the process ends) there is no one to tell.
    if (!QCoreApplication::instance())
        return;
    // The lambda owns its decoded copies and uses none of the library's pointers, since it may run
    // after the callback has returned.
    runOnMain([id = std::move(decodedId), kinds, paths = std::move(decodedPaths)] {
        FsMonitor::deliver(id, kinds, paths);
    });
}
