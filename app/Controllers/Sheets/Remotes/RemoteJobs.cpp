/*
 * Builds the jobs that fetch and push for the remote sheets and brings their outcome back to the
 * tab. A job runs its git operation in a body on the job's thread, then posts the result to the
 * main thread, where the end function shows a failure and refreshes the tab. Most failures first
 * pass through a suggestion function, whose action may schedule a fresh job of the same kind, so a
 * retry follows the same path again. Jobs and actions share only a weak pointer to the tab, which
 * each step locks anew. The two query jobs hand their answer to a callback instead and leave the
 * tab alone.
 */
#include "Controllers/Sheets/Remotes/RemoteJobs.h"

#include "Controllers/Shared/RepositoryCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/Sheets/Remotes/RemoteFailureSuggestions.h"
#include "Git/Commands/Operations/RemoteOperations.h"
#include "Git/Commands/Submodules/GetUnpushedSubmodulesGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/ErrorSuggestion.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace RemoteJobs {

namespace {

// Both parts are read again because a fetch or push can move remote references, and the commits to
// list follow from the references.
constexpr Subdomain kRemoteRefresh = Subdomain::references | Subdomain::revisions;

// Schedules a fetch of remote on the tab, as the fetch sheet would with the user's tag setting.
void fetchRemote(const std::weak_ptr<TabContext>& weak, const Remote& remote) {
    // This runs when the user clicks the action, perhaps long after the failure, so the tab and
    // its repository are checked again here and the tag setting is read as it stands then.
    const auto controller = weak.lock();
    if (!controller || !controller->gitModule())
        return;
    const bool tags = controller->settingsDefaults().value(Settings::fetchAllTags);
    // The force argument is left at its default of false, so this fetch is an ordinary one even
    // when it follows a refused forced push.
    scheduleOnTab(
        weak, fetchJob(controller->gitModule(), FetchTarget::ofRemote(remote), tags, remote.name(), weak));
}

// A remote that is ahead is pulled into the checked-out branch when that is the pushed branch (else
// fetched); a stale lease fetches the remote; a remote that refused the push by its own rules says why
// (nothing in Tarn helps); a remote out of reach is pushed to again.
std::optional<ErrorSuggestion> pushSuggestion(const ResultError& error, const PushRequest& request,
                                              const std::weak_ptr<TabContext>& weak) {
    using namespace RemoteFailureSuggestions;
    // Without a local branch runPush fails before git starts, and there is no branch name for a
    // headline.
    if (!request.localBranch)
        return std::nullopt;
    const QString branch = request.localBranch->name();
    const Remote remote = request.remote;
    // The order of the checks decides the advice: a rejection by the remote's rules comes first,
    // then a remote that is ahead or a stale lease, and only a failure that is neither is tested
    // for an unreachable remote.
    if (const std::optional<RemoteRejection> rejection = remoteRejection(error))
        return ErrorSuggestion{
            // The two empty fields are the action's title and the action itself, so this
            // suggestion carries only words: a headline and the advice.
            remoteRejectedHeadline(remote.name(), *rejection), {}, {}, remoteRejectedAdvice(*rejection)};
    const PushRefusal refusal = pushRefusal(error);
    if (refusal == PushRefusal::none)
        return unreachableSuggestion(error, remote.name(), RemoteOperation::push,
                                     [weak, request] { scheduleOnTab(weak, pushJob(request, weak)); });
    // Pull works on the checked-out branch, so it is offered only when that branch was the one
    // pushed. For example, pushing 'topic' while 'main' is checked out and the remote is ahead
    // gives Fetch, since a pull would change 'main'. A stale lease gives Fetch even for the
    // checked-out branch.
    const bool pull = refusal == PushRefusal::remoteAhead && request.localBranch->isActive();
    if (!pull)
        return ErrorSuggestion{refusal == PushRefusal::staleLease
                                   ? staleLeaseHeadline(branch, remote.name())
                                   : remoteAheadHeadline(branch, remote.name(), false),
                               fetchTitle(), [weak, remote] { fetchRemote(weak, remote); }};
    return ErrorSuggestion{remoteAheadHeadline(branch, remote.name(), true), pullTitle(), [weak] {
                               // The action holds the tab weakly, so an error window that outlives
                               // its tab does not keep it alive.
                               const auto controller = weak.lock();
                               if (!controller)
                                   return;
                               // The pull command is a hook that may not be installed; it is
                               // tested before the call, and without it the action does nothing.
                               if (const auto& pull = controller->commands().repository.pull)
                                   pull(*controller);
                           }};
}

// The words and the action that help with a failure, on the main thread; none when nothing does.
using Suggest =
    std::function<std::optional<ErrorSuggestion>(const ResultError&, const std::weak_ptr<TabContext>&)>;

// A job whose end goes to finishRemoteJob on the main thread.
std::shared_ptr<Job> remoteJob(QString name, std::weak_ptr<TabContext> repositoryController,
                               std::function<GitResult<>(JobMonitor&)> body, Suggest suggest = {}) {
    // The body runs on the job's thread, while suggest and finishRemoteJob run in the function
    // posted to the main thread. Both callables are moved into the job, so they must own what they
    // use and not refer to locals of the function that builds the job.
    return Job::create(std::move(name), afterSheetFlags(),
                       [controller = std::move(repositoryController), body = std::move(body),
                        suggest = std::move(suggest)](JobMonitor& monitor) {
                           GitResult<> result = body(monitor);
                           // The posted function can run after this job function has returned, so
                           // it shares ownership of the monitor; a plain reference could dangle by
                           // the time finishRemoteJob asks for the state.
                           std::shared_ptr<JobMonitor> shared = monitor.shared_from_this();
                           runOnMain([controller, suggest, result = std::move(result), shared] {
                               // The error window that finishRemoteJob shows heads the failure with it.
                               std::optional<ErrorSuggestion> suggestion;
                               // A success never asks for a suggestion. A canceled job that failed
                               // does ask, but finishRemoteJob then drops the answer along with
                               // the error.
                               if (!result && suggest)
                                   suggestion = suggest(result.error(), controller);
                               finishRemoteJob(controller, result, *shared, std::move(suggestion));
                           });
                       });
}

} // namespace

// A remote that could not be reached: the same job again, once the user thinks it can be.
std::optional<ErrorSuggestion> unreachableSuggestion(const ResultError& error, const QString& remote,
                                                     RemoteFailureSuggestions::RemoteOperation operation,
                                                     std::function<void()> retry) {
    using namespace RemoteFailureSuggestions;
    // The reason doubles as the test: no reason means git failed for something else, and the
    // caller gets no suggestion and retry is discarded unused.
    const std::optional<QString> reason = unreachableReason(error);
    if (!reason)
        return std::nullopt;
    return ErrorSuggestion{unreachableHeadline(remote, *reason, operation), retryTitle(), std::move(retry)};
}

Job::Flags afterSheetFlags() {
    return {Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};
}

void scheduleOnTab(const std::weak_ptr<TabContext>& tab, const std::shared_ptr<Job>& job) {
    const auto controller = tab.lock();
    // The job is dropped without a message when the tab or its queue is gone, so callers need no
    // check of their own before offering a retry.
    if (const auto queue = controller ? controller->jobQueue() : nullptr)
        queue->schedule(job);
}

void finishRemoteJob(const std::weak_ptr<TabContext>& repositoryController, const GitResult<>& result,
                     const JobMonitor& monitor, std::optional<ErrorSuggestion> suggestion) {
    const std::shared_ptr<TabContext> controller = repositoryController.lock();
    if (!controller)
        return;
    // Canceling usually makes git fail too, and the user needs no error for what they asked for;
    // hence the state is checked beside the result.
    if (!result && monitor.state() != JobMonitorState::canceled)
        controller->showErrorSheet(result.error(), std::move(suggestion));
    // The refresh also follows a failure or a cancellation, because git may have updated some
    // references before it stopped.
    controller->refresh(kRemoteRefresh, std::nullopt, true);
}

void finishTagPushJob(const std::weak_ptr<TabContext>& repositoryController, const GitResult<>& result) {
    const std::shared_ptr<TabContext> controller = repositoryController.lock();
    if (!controller)
        return;
    // There is no monitor parameter here, so a cancellation cannot be told from another failure.
    if (!result)
        controller->showErrorSheet(result.error());
    controller->refresh(kRemoteRefresh, std::nullopt, true);
}

GitResult<> runPush(JobMonitor& monitor, const PushRequest& request) {
    // Both pointers are checked before use because the local branch is dereferenced in the call
    // below. The failure is returned as a result, so it reaches the error window like one from
    // git.
    if (!request.gitModule || !request.localBranch)
        return gitFailure(ResultError::bug(QStringLiteral("A push without repository or branch")));
    // The remote branch goes in as a raw pointer; request keeps it alive until the call returns,
    // and it is not checked here as the local branch is.
    return RemoteOperations::push(monitor, request.gitModule, request.remote, *request.localBranch,
                                  request.remoteBranch.get(), request.refspec, request.pushAllTags,
                                  request.force, request.setUpstream, request.expectedRemoteId);
}

std::shared_ptr<Job> pushJob(PushRequest request, std::weak_ptr<TabContext> repositoryController) {
    QString name = request.jobName();
    // Both functions copy the request instead of moving it: the body needs it for the push, and
    // the suggestion needs it whole afterwards, since Retry builds an identical push job from it.
    return remoteJob(
        std::move(name), std::move(repositoryController),
        [request](JobMonitor& monitor) { return runPush(monitor, request); },
        [request](const ResultError& error, const std::weak_ptr<TabContext>& controller) {
            return pushSuggestion(error, request, controller);
        });
}

std::shared_ptr<Job> fetchJob(std::shared_ptr<const GitModule> gitModule, FetchTarget target, bool tags,
                              const QString& selectedRemoteName,
                              std::weak_ptr<TabContext> repositoryController, bool force) {
    // A fetch of every remote is named so: the remote the pop-up shows is only one of them.
    const bool all = target.kind() == FetchTarget::Kind::all;
    // Force wins over the target: a forced fetch of all remotes is named "Force fetch", an
    // unforced one "Fetch all remotes", and a single remote gives "Fetch 'origin'".
    QString name = force ? QStringLiteral("Force fetch")
                   : all ? QStringLiteral("Fetch all remotes")
                         : QString(QStringLiteral("Fetch '") + selectedRemoteName + '\'');
    // For a fetch of all remotes the name is left empty, which makes the headline speak of one of
    // several instead of blaming the remote that happened to be selected.
    const QString remoteName = all ? QString() : selectedRemoteName;
    // The copies for the retry must be taken before gitModule and target are moved into the body
    // below; built afterwards, the retry would hold a null repository.
    auto suggest = [gitModule, target, tags, selectedRemoteName, remoteName,
                    force](const ResultError& error, const std::weak_ptr<TabContext>& controller) {
        return unreachableSuggestion(
            error, remoteName, RemoteFailureSuggestions::RemoteOperation::fetch,
            [gitModule, target, tags, selectedRemoteName, controller, force] {
                // The original selectedRemoteName is passed on, not the possibly empty remoteName,
                // so the new job works out its name and headline just as this one did.
                scheduleOnTab(controller,
                              fetchJob(gitModule, target, tags, selectedRemoteName, controller, force));
            });
    };
    return remoteJob(
        std::move(name), std::move(repositoryController),
        [gitModule = std::move(gitModule), target = std::move(target), tags, force](JobMonitor& monitor) {
            return RemoteOperations::fetch(monitor, gitModule, target, tags, force);
        },
        std::move(suggest));
}

void showForcedFetchFailure(const std::weak_ptr<TabContext>& repositoryController, const ResultError& error,
                            std::shared_ptr<const GitModule> gitModule, const Remote& remote) {
    const std::shared_ptr<TabContext> controller = repositoryController.lock();
    if (!controller)
        return;
    // This shows the error directly and not through finishRemoteJob, so there is no check for
    // cancellation and no refresh here. The retry does become a regular job and ends with both.
    controller->showErrorSheet(
        error,
        unreachableSuggestion(error, remote.name(), RemoteFailureSuggestions::RemoteOperation::fetch,
                              [gitModule, remote, repositoryController] {
                                  // The last true keeps the retry forced, and the earlier one
                                  // fetches tags whatever the user's tag setting says.
                                  scheduleOnTab(repositoryController,
                                                fetchJob(gitModule, FetchTarget::ofRemote(remote), true,
                                                         remote.name(), repositoryController, true));
                              }));
}

std::shared_ptr<Job> pushBranchesJob(std::shared_ptr<const GitModule> gitModule, Remote remote,
                                     std::vector<std::shared_ptr<const LocalBranch>> branches,
                                     std::weak_ptr<TabContext> repositoryController) {
    QString name = QStringLiteral("Push ") + QString::number(branches.size()) +
                   QStringLiteral(" branches to ") + remote.name();
    // The suggestion copies its values before the body below moves them away, and Retry pushes the
    // whole list of branches again, not only those that failed.
    auto suggest = [gitModule, remote, branches](const ResultError& error,
                                                 const std::weak_ptr<TabContext>& controller) {
        return unreachableSuggestion(
            error, remote.name(), RemoteFailureSuggestions::RemoteOperation::push,
            [gitModule, remote, branches, controller] {
                scheduleOnTab(controller, pushBranchesJob(gitModule, remote, branches, controller));
            });
    };
    return remoteJob(
        std::move(name), std::move(repositoryController),
        [gitModule = std::move(gitModule), remote = std::move(remote),
         branches = std::move(branches)](JobMonitor& monitor) {
            return RemoteOperations::pushBranches(monitor, gitModule, remote, branches);
        },
        std::move(suggest));
}

std::shared_ptr<Job> pushTagJob(std::shared_ptr<const GitModule> gitModule, Remote remote,
                                std::shared_ptr<const Tag> tag,
                                std::weak_ptr<TabContext> repositoryController) {
    // The name is read from tag before tag is moved into the job. The tag must not be null, as it
    // is dereferenced here and again in the body.
    QString name = QStringLiteral("Push '") + tag->name() + '\'';
    return Job::create(
        std::move(name), afterSheetFlags(),
        [gitModule = std::move(gitModule), remote = std::move(remote), tag = std::move(tag),
         controller = std::move(repositoryController)](JobMonitor& monitor) {
            GitResult<> result = RemoteOperations::pushTag(monitor, gitModule, remote, *tag);
            // This job bypasses remoteJob, so its failure is shown without a suggestion and
            // without Retry.
            runOnMain([controller, result = std::move(result)] { finishTagPushJob(controller, result); });
        });
}

QString countedTags(size_t count, bool titleCase) {
    const QString noun = titleCase ? QStringLiteral(" Tag") : QStringLiteral(" tag");
    // Only a count of exactly 1 takes the singular, so 0 gives "0 tags".
    return QString::number(count) + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

std::shared_ptr<Job> pushTagsJob(std::shared_ptr<const GitModule> gitModule, Remote remote,
                                 std::vector<std::shared_ptr<const Tag>> tags,
                                 std::weak_ptr<TabContext> repositoryController) {
    QString name =
        QStringLiteral("Push ") + countedTags(tags.size()) + QStringLiteral(" to ") + remote.name();
    // As in pushBranchesJob, these copies must come before the moves below; Retry then names and
    // pushes the same tags.
    auto suggest = [gitModule, remote, tags](const ResultError& error,
                                             const std::weak_ptr<TabContext>& controller) {
        return unreachableSuggestion(error, remote.name(), RemoteFailureSuggestions::RemoteOperation::push,
                                     [gitModule, remote, tags, controller] {
                                         scheduleOnTab(controller,
                                                       pushTagsJob(gitModule, remote, tags, controller));
                                     });
    };
    return remoteJob(
        std::move(name), std::move(repositoryController),
        [gitModule = std::move(gitModule), remote = std::move(remote), tags = std::move(tags)](
            JobMonitor& monitor) { return RemoteOperations::pushTags(monitor, gitModule, remote, tags); },
        std::move(suggest));
}

std::shared_ptr<Job> unpushedSubmodulesJob(std::shared_ptr<const GitModule> gitModule, Sha sha,
                                           QStringList paths,
                                           std::function<void(const GitResult<QStringList>&)> done) {
    return Job::create(QStringLiteral("Check unpushed submodules"), Job::Flags(),
                       [gitModule = std::move(gitModule), sha, paths = std::move(paths),
                        done = std::move(done)](JobMonitor&) {
                           // The repository is dereferenced without a check, so the caller must
                           // pass one that is not null.
                           GitResult<QStringList> result =
                               GetUnpushedSubmodulesGitCommand::execute(*gitModule, sha, paths);
                           runOnMain([done, result = std::move(result)] {
                               // A failed check is only logged, with no error window, but done
                               // still receives the failed result and must test it before reading
                               // the paths.
                               if (!result)
                                   TARN_LOG_AS(::spdlog::level::warn, "unpushedSubmodulesJob", "{}",
                                               result.error().description());
                               done(result);
                           });
                       });
}

std::shared_ptr<Job>
replacedCommitsJob(std::shared_ptr<const GitModule> gitModule, Sha remoteTip, Sha pushed,
                   std::function<void(const GitResult<ReplacedCommitsGitCommand::Replaced>&)> done) {
    return Job::create(
        QStringLiteral("Read replaced commits"), Job::Flags(),
        [gitModule = std::move(gitModule), remoteTip, pushed, done = std::move(done)](JobMonitor&) {
            GitResult<ReplacedCommitsGitCommand::Replaced> result =
                ReplacedCommitsGitCommand::execute(*gitModule, remoteTip, pushed, replacedCommitsLimit);
            // A failure is neither logged nor shown here; done gets it as it is and has to deal
            // with it. The callback must also cope with its sheet having closed in the meantime.
            runOnMain([done, result = std::move(result)] { done(result); });
        });
}

QString replacedCommitsText(const QString& remoteBranch, const QString& localBranch,
                            const ReplacedCommitsGitCommand::Replaced& replaced) {
    const QString remote = QLatin1Char('\'') + remoteBranch + QLatin1Char('\'');
    if (replaced.commits.empty())
        return remote + QStringLiteral(" has no commit that '") + localBranch +
               QStringLiteral("' lacks: the forced push takes nothing off the remote.");
    const qsizetype count = qsizetype(replaced.commits.size());
    // When more is set the list was cut off, so the count is only a lower bound: 10 listed commits
    // give "More than 10 commits of 'origin/main'", while 3 with nothing left out give "3 commits
    // of" and a single one "1 commit of".
    QString text =
        (replaced.more ? QStringLiteral("More than ") + QString::number(count) : QString::number(count)) +
        (count == 1 && !replaced.more ? QStringLiteral(" commit of ") : QStringLiteral(" commits of ")) +
        remote + QStringLiteral(" (as last fetched) will leave the remote:");
    for (const ReplacedCommitsGitCommand::Commit& commit : replaced.commits)
        text += QStringLiteral("\n    ") + commit.shortId + QLatin1Char(' ') + commit.subject;
    // The closing ellipsis line stands for the commits beyond the limit.
    if (replaced.more)
        text += QStringLiteral("\n    \u2026");
    return text;
}

std::optional<QString> unpushedSubmodulesWarning(const QStringList& paths) {
    if (paths.isEmpty())
        return std::nullopt;
    // Only the first path is named, even when several submodules have unpushed commits.
    return QStringLiteral("Submodule '") + paths.first() + QStringLiteral("' contains unpushed changes");
}

} // namespace RemoteJobs
