#pragma once

// What the error window's fixes run again: a forced fetch of one remote with its tags, a forced LFS unlock,
// a commit with the hooks skipped, the web page of a help link, and the failure of that forced fetch as a
// failed fetch is shown. A part of the tab's command table (TabCommands::errorWindow), which the
// composition fills with the application's git commands (Commands/ErrorWindowCommands); the error window
// reads it from the tab it serves. An entry left empty offers nothing to run. The git operations run on a
// job's thread and report to the job's monitor; the rest on the main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "Models/GitResult.h"
#include "Models/Remote.h"

class GitModule;
class JobMonitor;
class TabContext;

struct ErrorWindowHooks {
    // What a commit that git refused needs to run again.
    struct Commit {
        std::shared_ptr<const GitModule> gitModule;
        QString message;
        std::optional<QString> signingKey;
        bool signOff = false;
        bool amend = false;
        bool commitAndPush = false;
        // Skips the pre-commit and commit-msg hooks.
        bool noVerify = false;
    };

    // Fetches one remote with "--tags" and "--force" as the Fetch sheet's fetch does (its summary of the
    // references that changed, a rejected login as connectionError, an unknown host named in the job); a
    // local tag that the remote moved fails as tagMismatch.
    std::function<GitResult<>(const std::shared_ptr<const GitModule>&, const Remote&, bool tags, bool force,
                              JobMonitor&)>
        fetch;
    // "git lfs unlock", forced or not, of paths.
    std::function<GitResult<>(const std::shared_ptr<const GitModule>&, const QStringList& paths, bool force,
                              JobMonitor&)>
        lfsUnlock;
    // A commit of the staged changes as the commit view makes it (its signing, a prepared merge message's
    // comments stripped, the summary as the job's closing message); a refusal fails as gitCommitFailed
    // (repositoryIsLocked when the index stayed locked), carrying what a repeat needs.
    std::function<GitResult<>(const Commit&, JobMonitor&)> commit;
    // Opens a web page in the browser.
    std::function<void(const QUrl&)> openUrl;

    // Shows the failure of the forced fetch of remote in the tab's error window as a failed fetch of the
    // Fetch sheet is shown (a remote out of reach: Tarn's words and Retry); empty: the failure only ends
    // the error window with it. Main thread.
    std::function<void(TabContext&, const ResultError&, const std::shared_ptr<const GitModule>&,
                       const Remote&)>
        showFetchFailure;
};
