#include "Commands/LfsLock.h"

#include <algorithm>

#include "Commands/SharedCommand.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Git/Commands/GitLfs/LfsLockGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryFile.h"
#include "Models/RepositoryRemotes.h"
#include "Platform/MainThread.h"

LfsLock& LfsLock::shared() {
    return sharedCommand<LfsLock>();
}

const QList<CommandDescriptor>& LfsLock::commandDescriptors() {
    static const QList<CommandDescriptor> descriptors{CommandDescriptor{
        QStringLiteral("Git LFS: Lock"),
        {CommandDescriptor::Argument{QStringLiteral("file"), CommandDescriptor::ArgumentType::repositoryFile,
                                     std::nullopt}},
        [](const QVariantList& arguments, RepositoryController* controller, bool) {
            LfsLock::execute(arguments, controller);
        }}};
    return descriptors;
}

bool LfsLock::isOffered(const RepositoryData& data) {
    if (!data.gitLfsInitialized() || !data.remotes())
        return false;
    const std::vector<Remote>& remotes = data.remotes()->items();
    return std::any_of(remotes.begin(), remotes.end(), [](const Remote& remote) {
        return remote.repositoryUrl().remoteType() != RemoteType::bitbucket;
    });
}

void LfsLock::execute(const QVariantList& arguments, RepositoryController* controller) {
    if (arguments.isEmpty() || !arguments.first().canConvert<RepositoryFile>() ||
        arguments.first().metaType() != QMetaType::fromType<RepositoryFile>() || !controller)
        return;
    shared();
    lock(*controller, arguments.first().value<RepositoryFile>().filePath);
}

std::shared_ptr<Job> LfsLock::lock(RepositoryController& controller, const QString& path) {
    const std::shared_ptr<const GitModule> module = controller.gitModule();
    const std::shared_ptr<JobQueue> queue = controller.jobQueue();
    if (!module || !queue)
        return nullptr;
    const std::weak_ptr<RepositoryController> weakController = controller.weak_from_this();
    auto job =
        Job::create(QStringLiteral("LFS Lock"),
                    Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
                    [module, path, weakController](JobMonitor& monitor) {
                        const GitResult<> result = LfsLockGitCommand::execute(*module, {path}, monitor);
                        runOnMain([weakController, result] {
                            const std::shared_ptr<RepositoryController> controller = weakController.lock();
                            if (controller && !result)
                                controller->showErrorSheet(result.error());
                        });
                    });
    queue->schedule(job);
    return job;
}
