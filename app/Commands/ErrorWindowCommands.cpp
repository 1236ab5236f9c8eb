/*
 * Fills the error window's slots in the tab's command table. Three slots take small adapters that
 * hand their arguments to a git operation and return its result; the other two open an address and
 * show a failed fetch. The functions keep no state of their own, so each call depends only on its
 * arguments.
 */
#include "Commands/ErrorWindowCommands.h"

#include <QDesktopServices>

#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/Sheets/Remotes/RemoteJobs.h"
#include "Git/Commands/GitLfs/LfsUnlockGitCommand.h"
#include "Git/Commands/Operations/RemoteOperations.h"
#include "Git/Commands/Remotes/FetchTarget.h"
#include "Git/Commands/Repository/CommitGitCommand.h"
#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"

namespace {

bool canceled(JobMonitor& monitor) {
    return monitor.state() == JobMonitorState::canceled;
}

// The fetch command of the Fetch sheet, with its summary of what changed and its connection failures.
GitResult<> runFetch(const std::shared_ptr<const GitModule>& gitModule, const Remote& remote, bool tags,
                     bool force, JobMonitor& monitor) {
    // tags and force are both bool, so swapping them would still compile.
    return RemoteOperations::fetch(monitor, gitModule, FetchTarget::ofRemote(remote), tags, force);
}

GitResult<> runLfsUnlock(const std::shared_ptr<const GitModule>& gitModule, const QStringList& paths,
                         bool force, JobMonitor& monitor) {
    GitResult<> result = LfsUnlockGitCommand::execute(gitModule, paths, monitor, force);
    // The monitor has the last word: after a cancel, even a success or another error is returned
    // as canceled.
    if (canceled(monitor))
        return gitFailure(ResultError::canceled());
    return result;
}

GitResult<> runCommit(const ErrorWindowHooks::Commit& commit, JobMonitor& monitor) {
    // Unlike the unlock above, a cancel is not translated here; the command's result is returned
    // as it is.
    return CommitGitCommand::execute(commit.gitModule, commit.message, commit.signingKey, commit.signOff,
                                     commit.amend, commit.commitAndPush, commit.noVerify, monitor);
}

} // namespace

void ErrorWindowCommands::installHooks(TabCommands& commands) {
    ErrorWindowHooks& hooks = commands.errorWindow;
    hooks.fetch = runFetch;
    hooks.lfsUnlock = runLfsUnlock;
    hooks.commit = runCommit;
    hooks.openUrl = [](const QUrl& url) {
        if (url.isValid())
            QDesktopServices::openUrl(url);
    };
    // A forced fetch of the error window fails as the Fetch sheet's fetches do.
    hooks.showFetchFailure = [](TabContext& tab, const ResultError& error,
                                const std::shared_ptr<const GitModule>& gitModule, const Remote& remote) {
        // Only a weak handle is passed on, so showing the failure does not keep the tab alive.
        RemoteJobs::showForcedFetchFailure(tab.weakHandle(), error, gitModule, remote);
    };
}
