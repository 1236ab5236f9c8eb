#include "Controllers/Sheets/Remotes/RemoteJobs.h"

#include "Controllers/Shared/RepositoryControllerInterface.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Remotes/FetchGitCommand.h"
#include "Git/Commands/Remotes/PushBranchesGitCommand.h"
#include "Git/Commands/Remotes/PushGitCommand.h"
#include "Git/Commands/Remotes/PushRefspecGitCommand.h"
#include "Git/Commands/Remotes/PushTagsGitCommand.h"
#include "Git/Commands/Submodules/GetUnpushedSubmodulesGitCommand.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"

namespace RemoteJobs {

namespace {

constexpr Subdomain kRemoteRefresh = Subdomain::references | Subdomain::revisions;

// A job whose end goes to finishRemoteJob on the main thread.
std::shared_ptr<Job> remoteJob(QString name,
                               std::weak_ptr<RepositoryControllerInterface> repositoryController,
                               std::function<GitResult<>(JobMonitor&)> body) {
    return Job::create(
        std::move(name), afterSheetFlags(),
        [controller = std::move(repositoryController), body = std::move(body)](JobMonitor& monitor) {
            GitResult<> result = body(monitor);
            std::shared_ptr<JobMonitor> shared = monitor.shared_from_this();
            runOnMain([controller, result = std::move(result), shared] {
                finishRemoteJob(controller, result, *shared);
            });
        });
}

} // namespace

Job::Flags afterSheetFlags() {
    return {Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};
}

void finishRemoteJob(const std::weak_ptr<RepositoryControllerInterface>& repositoryController,
                     const GitResult<>& result, const JobMonitor& monitor) {
    const std::shared_ptr<RepositoryControllerInterface> controller = repositoryController.lock();
    if (!controller)
        return;
    if (!result && monitor.state() != JobMonitorState::canceled)
        controller->showErrorSheet(result.error());
    controller->refresh(kRemoteRefresh, std::nullopt, true);
}

void finishTagPushJob(const std::weak_ptr<RepositoryControllerInterface>& repositoryController,
                      const GitResult<>& result) {
    const std::shared_ptr<RepositoryControllerInterface> controller = repositoryController.lock();
    if (!controller)
        return;
    if (!result)
        controller->showErrorSheet(result.error());
    controller->refresh(kRemoteRefresh, std::nullopt, true);
}

GitResult<> runPush(JobMonitor& monitor, const PushRequest& request) {
    if (!request.gitModule || !request.localBranch)
        return gitFailure(ResultError::bug(QStringLiteral("A push without repository or branch")));
    const auto pause = FsMonitor::PauseGuard::pauseShared(request.gitModule);
    return PushGitCommand::execute(*request.gitModule, request.remote, *request.localBranch,
                                   request.remoteBranch.get(), request.refspec, request.pushAllTags,
                                   request.force, request.setUpstream, monitor, request.expectedRemoteId);
}

GitResult<> runFetch(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                     const FetchTarget& target, bool tags) {
    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    return FetchGitCommand::execute(gitModule, target, tags, false, false, monitor);
}

GitResult<> runPushBranches(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                            const Remote& remote,
                            const std::vector<std::shared_ptr<const LocalBranch>>& branches) {
    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    return PushBranchesGitCommand::execute(*gitModule, remote, branches, monitor);
}

GitResult<> runPushTag(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                       const Remote& remote, const Tag& tag) {
    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    return PushRefspecGitCommand::execute(*gitModule, remote, tag.fullReference(), monitor);
}

GitResult<> runPushTags(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                        const Remote& remote, const std::vector<std::shared_ptr<const Tag>>& tags) {
    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
    return PushTagsGitCommand::execute(*gitModule, remote, tags, monitor);
}

std::shared_ptr<Job> pushJob(PushRequest request,
                             std::weak_ptr<RepositoryControllerInterface> repositoryController) {
    QString name = request.jobName();
    return remoteJob(
        std::move(name), std::move(repositoryController),
        [request = std::move(request)](JobMonitor& monitor) { return runPush(monitor, request); });
}

std::shared_ptr<Job> fetchJob(std::shared_ptr<const GitModule> gitModule, FetchTarget target, bool tags,
                              const QString& selectedRemoteName,
                              std::weak_ptr<RepositoryControllerInterface> repositoryController) {
    return remoteJob(QStringLiteral("Fetch '") + selectedRemoteName + '\'', std::move(repositoryController),
                     [gitModule = std::move(gitModule), target = std::move(target),
                      tags](JobMonitor& monitor) { return runFetch(monitor, gitModule, target, tags); });
}

std::shared_ptr<Job> pushBranchesJob(std::shared_ptr<const GitModule> gitModule, Remote remote,
                                     std::vector<std::shared_ptr<const LocalBranch>> branches,
                                     std::weak_ptr<RepositoryControllerInterface> repositoryController) {
    QString name = QStringLiteral("Push ") + QString::number(branches.size()) +
                   QStringLiteral(" branches to ") + remote.name();
    return remoteJob(std::move(name), std::move(repositoryController),
                     [gitModule = std::move(gitModule), remote = std::move(remote),
                      branches = std::move(branches)](JobMonitor& monitor) {
                         return runPushBranches(monitor, gitModule, remote, branches);
                     });
}

std::shared_ptr<Job> pushTagJob(std::shared_ptr<const GitModule> gitModule, Remote remote,
                                std::shared_ptr<const Tag> tag,
                                std::weak_ptr<RepositoryControllerInterface> repositoryController) {
    QString name = QStringLiteral("Push '") + tag->name() + '\'';
    return Job::create(
        std::move(name), afterSheetFlags(),
        [gitModule = std::move(gitModule), remote = std::move(remote), tag = std::move(tag),
         controller = std::move(repositoryController)](JobMonitor& monitor) {
            GitResult<> result = runPushTag(monitor, gitModule, remote, *tag);
            runOnMain([controller, result = std::move(result)] { finishTagPushJob(controller, result); });
        });
}

QString countedTags(size_t count, bool titleCase) {
    const QString noun = titleCase ? QStringLiteral(" Tag") : QStringLiteral(" tag");
    return QString::number(count) + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

std::shared_ptr<Job> pushTagsJob(std::shared_ptr<const GitModule> gitModule, Remote remote,
                                 std::vector<std::shared_ptr<const Tag>> tags,
                                 std::weak_ptr<RepositoryControllerInterface> repositoryController) {
    QString name = QStringLiteral("Push ") + countedTags(tags.size()) + QStringLiteral(" to ") + remote.name();
    return remoteJob(std::move(name), std::move(repositoryController),
                     [gitModule = std::move(gitModule), remote = std::move(remote), tags = std::move(tags)](
                         JobMonitor& monitor) { return runPushTags(monitor, gitModule, remote, tags); });
}

std::shared_ptr<Job> unpushedSubmodulesJob(std::shared_ptr<const GitModule> gitModule, Sha sha,
                                           QStringList paths,
                                           std::function<void(const GitResult<QStringList>&)> done) {
    return Job::create(QStringLiteral("Check unpushed submodules"), Job::Flags(),
                       [gitModule = std::move(gitModule), sha, paths = std::move(paths),
                        done = std::move(done)](JobMonitor&) {
                           GitResult<QStringList> result =
                               GetUnpushedSubmodulesGitCommand::execute(*gitModule, sha, paths);
                           runOnMain([done, result = std::move(result)] {
                               if (!result)
                                   TARN_LOG_AS(::spdlog::level::warn, "unpushedSubmodulesJob", "{}",
                                               result.error().description());
                               done(result);
                           });
                       });
}

std::optional<QString> unpushedSubmodulesWarning(const QStringList& paths) {
    if (paths.isEmpty())
        return std::nullopt;
    return QStringLiteral("Submodule '") + paths.first() + QStringLiteral("' contains unpushed changes");
}

} // namespace RemoteJobs
