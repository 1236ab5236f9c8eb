#pragma once

// The pull-request entries of the commit list and the command palette: open a hosting service's page in
// the user's browser (only http and https pages, whatever a server handed over), or push a branch first
// and open the page once the push has succeeded. The page address is made by the caller
// (RepositoryUrlBuilder::createPullRequestUrl).

#include <functional>
#include <memory>
#include <optional>

#include <QUrl>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/Remote.h"
#include "Models/ResultError.h"

class CreatePullRequest {
public:
    using Opener = std::function<void(const QUrl& url)>;

    // The tab the push was started from; each callback runs on the main thread, and only while alive()
    // says the tab is still there.
    struct Tab {
        std::function<bool()> alive;
        std::function<void(const ResultError& error)> showErrorSheet;
        std::function<void()> refreshReferencesAndRevisions;
    };

    static CreatePullRequest& shared();
    // opener null opens with the desktop's browser.
    explicit CreatePullRequest(Opener opener = {});

    // False, opening nothing, without an address or for one that is not http or https.
    bool openInBrowser(const std::optional<QUrl>& url) const;

    // The action of a push job, on its thread: pushes branch to remote (the branch keeps its name there)
    // with file monitoring paused, then on the main thread shows the error of a failed push (not of a
    // canceled one) or refreshes the tab's references and commits and opens url.
    void pushAndOpenPullRequestPage(JobMonitor& monitor, std::shared_ptr<const GitModule> gitModule,
                                    const Remote& remote, const LocalBranch& branch, bool pushAllTags,
                                    bool forcePush, bool setUpstream, Tab tab, std::optional<QUrl> url) const;

private:
    Opener opener_;
};
