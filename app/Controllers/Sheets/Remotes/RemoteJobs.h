#pragma once

// The jobs of the remote sheets that close before their operation runs (fetch, push, push several
// branches, push tags; their git runs are RemoteOperations) and their common end on the main thread, which
// shows a failure in the tab's error window unless the user canceled the job, and refreshes the references
// and the commit list. Also the check, when the push sheet opens, for submodule commits that no remote branch
// of their submodule holds. The bodies run on a job's thread and touch no widget; they hold the tab only
// weakly, so a tab closed meanwhile gets nothing.

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "Controllers/Sheets/Remotes/PushSheetModel.h"
#include "Controllers/Sheets/Remotes/RemoteFailureSuggestions.h"
#include "Git/Commands/Remotes/FetchTarget.h"
#include "Git/Commands/Remotes/ReplacedCommitsGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"
#include "Models/ErrorSuggestion.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Reference.h"
#include "Models/Remote.h"
#include "Models/Sha.h"

class TabContext;

namespace RemoteJobs {

// The flags of the jobs that run after their sheet closed: logged, shown in the status bar, prominent.
Job::Flags afterSheetFlags();

// Schedules job, one of these jobs of the tab, on the tab's queue, when the tab is still there and has one.
void scheduleOnTab(const std::weak_ptr<TabContext>& tab, const std::shared_ptr<Job>& job);

// On the main thread: nothing when the tab is gone; a failure goes to the error window unless the job was
// canceled, with suggestion above it; then, in every case, references and revisions are read again.
void finishRemoteJob(const std::weak_ptr<TabContext>& repositoryController, const GitResult<>& result,
                     const JobMonitor& monitor, std::optional<ErrorSuggestion> suggestion = std::nullopt);
// The same for the push of one tag: even a canceled push shows its error.
void finishTagPushJob(const std::weak_ptr<TabContext>& repositoryController, const GitResult<>& result);

// What the error window says of error when it tells that remote could not be reached (empty: one of several
// fetched together), with Retry running retry; none for any other failure. Every remote job offers it.
std::optional<ErrorSuggestion> unreachableSuggestion(const ResultError& error, const QString& remote,
                                                     RemoteFailureSuggestions::RemoteOperation operation,
                                                     std::function<void()> retry);

// The bodies: each pauses the file-system monitor for the repository while git runs, then hands its result
// to the main thread.
GitResult<> runPush(JobMonitor& monitor, const PushRequest& request);
GitResult<> runFetch(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                     const FetchTarget& target, bool tags);
GitResult<> runPushBranches(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                            const Remote& remote,
                            const std::vector<std::shared_ptr<const LocalBranch>>& branches);
GitResult<> runPushTag(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                       const Remote& remote, const Tag& tag);
GitResult<> runPushTags(JobMonitor& monitor, const std::shared_ptr<const GitModule>& gitModule,
                        const Remote& remote, const std::vector<std::shared_ptr<const Tag>>& tags);

// The jobs, with their names and flags, whose ends call finishRemoteJob (finishTagPushJob for one tag).
std::shared_ptr<Job> pushJob(PushRequest request, std::weak_ptr<TabContext> repositoryController);
// force: "Force fetch", the fix of the error window for a local tag that the remote moved.
std::shared_ptr<Job> fetchJob(std::shared_ptr<const GitModule> gitModule, FetchTarget target, bool tags,
                              const QString& selectedRemoteName,
                              std::weak_ptr<TabContext> repositoryController, bool force = false);
// The failure of the error window's forced fetch of remote, in the tab's error window as a failed fetch job
// shows it (a remote out of reach says so, with Retry: the forced fetch again, as a job of the tab).
void showForcedFetchFailure(const std::weak_ptr<TabContext>& repositoryController, const ResultError& error,
                            std::shared_ptr<const GitModule> gitModule, const Remote& remote);
std::shared_ptr<Job> pushBranchesJob(std::shared_ptr<const GitModule> gitModule, Remote remote,
                                     std::vector<std::shared_ptr<const LocalBranch>> branches,
                                     std::weak_ptr<TabContext> repositoryController);
std::shared_ptr<Job> pushTagJob(std::shared_ptr<const GitModule> gitModule, Remote remote,
                                std::shared_ptr<const Tag> tag,
                                std::weak_ptr<TabContext> repositoryController);
// "1 tag", "3 tags" (with title case "1 Tag", "3 Tags"): the number of tags a push names.
QString countedTags(size_t count, bool titleCase = false);
std::shared_ptr<Job> pushTagsJob(std::shared_ptr<const GitModule> gitModule, Remote remote,
                                 std::vector<std::shared_ptr<const Tag>> tags,
                                 std::weak_ptr<TabContext> repositoryController);

// "Check unpushed submodules" (no flags): finds the submodules among paths whose commit recorded by sha is
// on no remote branch and hands the answer to done on the main thread.
std::shared_ptr<Job> unpushedSubmodulesJob(std::shared_ptr<const GitModule> gitModule, Sha sha,
                                           QStringList paths,
                                           std::function<void(const GitResult<QStringList>&)> done);
// The warning the push sheet shows for such an answer; none for an empty one.
std::optional<QString> unpushedSubmodulesWarning(const QStringList& paths);

// "Read replaced commits" (no flags): the commits of remoteTip that pushed lacks (those a forced push takes
// off the remote), at most replacedCommitsLimit; the answer goes to done on the main thread.
constexpr int replacedCommitsLimit = 10;
std::shared_ptr<Job>
replacedCommitsJob(std::shared_ptr<const GitModule> gitModule, Sha remoteTip, Sha pushed,
                   std::function<void(const GitResult<ReplacedCommitsGitCommand::Replaced>&)> done);
// What the push sheet says of them: each commit that leaves remoteBranch (as last fetched), or that none
// does.
QString replacedCommitsText(const QString& remoteBranch, const QString& localBranch,
                            const ReplacedCommitsGitCommand::Replaced& replaced);

} // namespace RemoteJobs
