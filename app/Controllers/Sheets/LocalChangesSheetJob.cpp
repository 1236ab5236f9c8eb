#include "Controllers/Sheets/LocalChangesSheetJob.h"

#include <QPointer>

#include "Extensions/Bt/FsMonitor.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"

TarnSheetResult localChangesSheetResult(const GitResult<>& result) {
    if (result || result.error().is(ResultError::Kind::canceled))
        return TarnSheetResult::success();
    return TarnSheetResult::error(result.error());
}

bool scheduleLocalChangesJob(TarnSheetController& sheet, const SheetLifetime& lifetime, const QString& name,
                             Job::Flags flags, LocalChangesOperation operation, bool leaveAsStash,
                             CheckoutStashMode mode, std::function<void(const GitResult<>&)> beforeEnd) {
    const std::shared_ptr<JobQueue> queue = sheet.jobQueue();
    if (!queue)
        return false;
    const QPointer<TarnSheetController> weakSheet(&sheet);
    const std::weak_ptr<const int> alive = lifetime;
    operation.postStatus = [weakSheet](const QString& text) {
        runOnMain([weakSheet, text] {
            if (weakSheet)
                weakSheet->setStatus(SheetStatus::inProgress, text);
        });
    };
    queue->schedule(Job::create(name, flags,
                                [weakSheet, alive, operation = std::move(operation), leaveAsStash, mode,
                                 beforeEnd = std::move(beforeEnd)](JobMonitor& monitor) mutable {
                                    std::unique_ptr<FsMonitor::PauseGuard> pause =
                                        FsMonitor::PauseGuard::pauseShared(operation.gitModule);
                                    // A sheet that is gone has nobody to report to: nothing is started.
                                    GitResult<> result = alive.expired()
                                                             ? GitResult<>{}
                                                             : operation.runJob(leaveAsStash, mode, monitor);
                                    runOnMain([weakSheet, beforeEnd, result = std::move(result)] {
                                        if (!weakSheet)
                                            return;
                                        if (beforeEnd)
                                            beforeEnd(result);
                                        weakSheet->endSheet(localChangesSheetResult(result));
                                    });
                                }));
    return true;
}
