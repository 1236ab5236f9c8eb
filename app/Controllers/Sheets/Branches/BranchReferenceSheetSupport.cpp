#include "Controllers/Sheets/Branches/BranchReferenceSheetSupport.h"

#include "Controllers/Shared/TabContext.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Jobs/JobQueue.h"
#include "Platform/MainThread.h"

namespace BranchReferenceSheetSupport {

BranchReferenceJobs::ReferenceLists referenceLists(const RepositoryReferences* references) {
    if (!references)
        return {};
    return {references->pinnedReferences(),
            references->filter() ? references->filter()->filterReferences() : QStringList()};
}

void storeReferenceLists(const std::weak_ptr<TabContext>& repositoryController,
                         const BranchReferenceJobs::ReferenceLists& lists) {
    const auto controller = repositoryController.lock();
    if (!controller)
        return;
    if (controller->repositoryConfig() && controller->repositoryConfig()->pinnedReferences() != lists.pinned)
        controller->updateRepositoryConfig([pinned = lists.pinned](RepositoryConfig::Fields fields) {
            fields.pinnedReferences = pinned;
            return fields;
        });
    if (controller->worktreeConfig() && controller->worktreeConfig()->filterReferences() != lists.filter)
        controller->updateWorktreeConfig([filter = lists.filter](WorktreeConfig::Fields fields) {
            fields.filterReferences = filter;
            return fields;
        });
}

bool scheduleSheetJob(TarnSheetController& sheet, std::shared_ptr<const GitModule> gitModule,
                      const QString& name, Job::Flags flags, JobBody body, std::function<void()> succeeded) {
    const std::shared_ptr<JobQueue> queue = sheet.jobQueue();
    if (!queue || !gitModule)
        return false;
    QPointer<TarnSheetController> self(&sheet);
    queue->schedule(Job::create(name, flags,
                                [self, gitModule = std::move(gitModule), body = std::move(body),
                                 succeeded = std::move(succeeded)](JobMonitor& monitor) {
                                    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
                                    const BranchReferenceJobs::StatusCallback status =
                                        [self](const QString& text) {
                                            runOnMain([self, text] {
                                                if (self)
                                                    self->setStatus(SheetStatus::inProgress, text);
                                            });
                                        };
                                    GitResult<> result = body(monitor, status);
                                    runOnMain([self, result = std::move(result), succeeded] {
                                        if (!self)
                                            return;
                                        self->setStatus(SheetStatus::idle);
                                        if (!result) {
                                            self->endSheet(TarnSheetResult::error(result.error()));
                                            return;
                                        }
                                        if (succeeded)
                                            succeeded();
                                        self->endSheet(TarnSheetResult::success());
                                    });
                                }));
    return true;
}

} // namespace BranchReferenceSheetSupport
