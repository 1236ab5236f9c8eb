/*
 * Opens web addresses through a replaceable opener and can push a branch first. The push runs on
 * its job's thread and then posts one closure to the main thread, which either reports the failure
 * or refreshes the tab and opens the page. That closure uses this object, so the object has to
 * outlive it.
 */
#include "Commands/CreatePullRequest.h"

#include <QDesktopServices>

#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Remotes/PushGitCommand.h"
#include "Platform/MainThread.h"

CreatePullRequest& CreatePullRequest::shared() {
    static CreatePullRequest command;
    return command;
}

CreatePullRequest::CreatePullRequest(Opener opener)
    : opener_(opener ? std::move(opener) : Opener([](const QUrl& url) { QDesktopServices::openUrl(url); })) {}

bool CreatePullRequest::openInBrowser(const std::optional<QUrl>& url) const {
    if (!url || !url->isValid() ||
        (url->scheme() != QLatin1String("https") && url->scheme() != QLatin1String("http")))
        return false;
    opener_(*url);
    return true;
}

void CreatePullRequest::pushAndOpenPullRequestPage(JobMonitor& monitor,
                                                   std::shared_ptr<const GitModule> gitModule,
                                                   const Remote& remote, const LocalBranch& branch,
                                                   bool pushAllTags, bool forcePush, bool setUpstream,
                                                   Tab tab, std::optional<QUrl> url) const {
    // A job canceled before it ran pushes nothing.
    GitResult<> outcome = std::unexpected(ResultError::canceled());
    if (monitor.state() != JobMonitorState::canceled) {
        const std::unique_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(gitModule);
        outcome = PushGitCommand::execute(*gitModule, remote, branch, nullptr, std::nullopt, pushAllTags,
                                          forcePush, setUpstream, monitor);
    }
    // A cancel can show in the monitor or in the error, so both are asked. It matters only for a
    // failed push: one that succeeded before the cancel still refreshes the tab and opens the
    // page.
    const bool canceled = monitor.state() == JobMonitorState::canceled ||
                          (!outcome && outcome.error().is(ResultError::Kind::canceled));
    runOnMain([this, outcome, canceled, tab = std::move(tab), url = std::move(url)] {
        // A tab without an alive callback counts as still there.
        if (tab.alive && !tab.alive())
            return;
        if (!outcome) {
            if (!canceled && tab.showErrorSheet)
                tab.showErrorSheet(outcome.error());
            return;
        }
        if (tab.refreshReferencesAndRevisions)
            tab.refreshReferencesAndRevisions();
        openInBrowser(url);
    });
}
