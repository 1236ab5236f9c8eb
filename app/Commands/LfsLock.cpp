/*
 * Turns a lock or unlock request into a git job on the tab's queue. Quick launch enters through
 * execute(), which takes the path out of an untyped argument list, and direct callers through
 * lock() and unlock(). Both ways meet in schedule(), which does the thread handling, so each
 * command supplies only its job name and its git call.
 */
#include "Commands/LfsLock.h"

#include <functional>
#include <optional>

#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Shared/TabContext.h"
#include "Git/Commands/GitLfs/LfsLockGitCommand.h"
#include "Git/Commands/GitLfs/LfsUnlockGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/LfsLockingSupport.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryFile.h"
#include "Platform/MainThread.h"

namespace {

// The first quick-launch value as a repository file's path.
std::optional<QString> filePathArgument(const QVariantList& arguments) {
    // The type must match exactly: for a value it cannot convert, QVariant::value() returns a
    // default-constructed file, which would pass for a real argument. The test for an empty list
    // comes first because first() needs an element.
    if (arguments.isEmpty() || arguments.first().metaType() != QMetaType::fromType<RepositoryFile>())
        return std::nullopt;
    return arguments.first().value<RepositoryFile>().filePath;
}

using LockRun = std::function<GitResult<>(const std::shared_ptr<const GitModule>&, JobMonitor&)>;

// run is called from the job, after this function may have returned, so it must own what it uses;
// lock() and unlock() capture their paths by value for that reason. The job shares ownership of
// the module, so the module outlives a tab closed meanwhile.
std::shared_ptr<Job> schedule(TabContext& controller, const QString& name, LockRun run) {
    const std::shared_ptr<const GitModule> module = controller.gitModule();
    const std::shared_ptr<JobQueue> queue = controller.jobQueue();
    if (!module || !queue)
        return nullptr;
    const std::weak_ptr<TabContext> weakController = controller.weakHandle();
    auto job =
        Job::create(name, Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
                    [module, run = std::move(run), weakController](JobMonitor& monitor) {
                        const GitResult<> result = run(module, monitor);
                        // The result is captured by value, because the job's frame may be gone
                        // when the main thread gets to this closure.
                        runOnMain([weakController, result] {
                            const std::shared_ptr<TabContext> controller = weakController.lock();
                            if (controller && !result)
                                controller->showErrorSheet(result.error());
                        });
                    });
    queue->schedule(job);
    return job;
}

// A plain function pointer is enough for action, as both execute() functions are static. The
// callback's bool is not used.
CommandDescriptor fileDescriptor(const QString& name, void (*action)(const QVariantList&, TabContext*)) {
    return CommandDescriptor{
        name,
        {CommandDescriptor::Argument{QStringLiteral("file"), CommandDescriptor::ArgumentType::repositoryFile,
                                     std::nullopt}},
        [action](const QVariantList& arguments, TabContext* controller, bool) {
            action(arguments, controller);
        }};
}

} // namespace

LfsLock& LfsLock::shared() {
    return sharedCommand<LfsLock>();
}

const QList<CommandDescriptor>& LfsLock::commandDescriptors() {
    static const QList<CommandDescriptor> descriptors{
        fileDescriptor(QStringLiteral("Git LFS: Lock"), &LfsLock::execute)};
    return descriptors;
}

bool LfsLock::isOffered(const RepositoryData& data) {
    return data.gitLfsInitialized() && supportsLfsLocking(data);
}

void LfsLock::execute(const QVariantList& arguments, TabContext* controller) {
    const std::optional<QString> path = filePathArgument(arguments);
    // Must precede the dereferences below: the tab comes as a pointer that may be null, and an
    // unsuitable argument yields no path.
    if (!path || !controller)
        return;
    shared();
    lock(*controller, *path);
}

std::shared_ptr<Job> LfsLock::lock(TabContext& controller, const QString& path) {
    return schedule(controller, QStringLiteral("LFS Lock"),
                    [path](const std::shared_ptr<const GitModule>& module, JobMonitor& monitor) {
                        return LfsLockGitCommand::execute(*module, {path}, monitor);
                    });
}

LfsUnlock& LfsUnlock::shared() {
    return sharedCommand<LfsUnlock>();
}

const QList<CommandDescriptor>& LfsUnlock::commandDescriptors() {
    static const QList<CommandDescriptor> descriptors{
        fileDescriptor(QStringLiteral("Git LFS: Unlock"), &LfsUnlock::execute)};
    return descriptors;
}

void LfsUnlock::execute(const QVariantList& arguments, TabContext* controller) {
    const std::optional<QString> path = filePathArgument(arguments);
    if (!path || !controller)
        return;
    shared();
    // Quick launch names one file, so the list has one entry. Several paths given to unlock()
    // share one job and therefore one result.
    unlock(*controller, {*path});
}

std::shared_ptr<Job> LfsUnlock::unlock(TabContext& controller, const QStringList& paths) {
    return schedule(controller, QStringLiteral("LFS Unlock"),
                    [paths](const std::shared_ptr<const GitModule>& module, JobMonitor& monitor) {
                        // The false keeps the unlock unforced, so a refusal comes back as an error
                        // for schedule() to show.
                        return LfsUnlockGitCommand::execute(module, paths, monitor, false);
                    });
}
