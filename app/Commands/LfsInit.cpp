/*
 * Sets Git LFS up as one background job. The main thread checks the preconditions and schedules
 * the job, the job installs and then pulls, and the outcome is posted back to the main thread for
 * the refresh and the error sheet. Closing the tab does not stop the git work; only the refresh
 * and the error are dropped.
 */
#include "Commands/LfsInit.h"

#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Shared/TabContext.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/GitLfs/LfsInstallGitCommand.h"
#include "Git/Commands/GitLfs/LfsTransferGitCommands.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Platform/MainThread.h"

LfsInit& LfsInit::shared() {
    return sharedCommand<LfsInit>();
}

bool LfsInit::canExecute(const TabContext& controller) const {
    const auto& data = controller.repositoryData();
    // Without loaded repository data the set-up state is unknown, so the command is still offered;
    // it goes away once loaded data reports LFS as set up.
    return controller.gitModule() && controller.jobQueue() && !(data && data->gitLfsInitialized());
}

std::shared_ptr<Job> LfsInit::execute(TabContext& controller) const {
    const std::shared_ptr<const GitModule> module = controller.gitModule();
    const std::shared_ptr<JobQueue> queue = controller.jobQueue();
    if (!module || !queue)
        return nullptr;
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    auto job = Job::create(QStringLiteral("Initialize GitLFS"),
                           Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
                           [module, weak](JobMonitor& monitor) {
                               GitResult<> result;
                               {
                                   // The guard lives in its own block so that the pause spans both
                                   // git commands and has ended before the refresh is posted.
                                   const auto pause = FsMonitor::PauseGuard::pauseShared(module);
                                   result = LfsInstallGitCommand::execute(*module, &monitor);
                                   if (result)
                                       result = LfsPullGitCommand::execute(*module, std::nullopt, monitor);
                               }
                               runOnMain([weak, result] {
                                   const auto owner = weak.lock();
                                   if (!owner)
                                       return;
                                   owner->refresh(Subdomain::all, std::nullopt, true);
                                   if (!result)
                                       owner->showErrorSheet(result.error());
                               });
                           });
    queue->schedule(job);
    return job;
}
