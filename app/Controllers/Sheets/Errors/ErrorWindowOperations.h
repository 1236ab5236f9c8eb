#pragma once

// The git operations that the error window's fixes run again: a forced fetch of one remote with its tags,
// a forced LFS unlock, and a commit with the hooks skipped. Each runs on a job's thread and reports to the
// job's monitor. The shared set runs the application's git commands; tests may put their own in.

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "Git/Commands/Repository/CommitFromInputGitCommand.h"
#include "Models/GitResult.h"
#include "Models/Remote.h"

class GitModule;
class JobMonitor;

struct ErrorWindowOperations {
    using Commit = CommitFromInputGitCommand::Commit;

    // Fetches one remote with "--tags" and "--force"; a local tag that the remote moved fails as
    // tagMismatch.
    std::function<GitResult<>(const std::shared_ptr<const GitModule>&, const Remote&, bool tags, bool force,
                              JobMonitor&)>
        fetch;
    // "git lfs unlock", forced or not, of paths.
    std::function<GitResult<>(const std::shared_ptr<const GitModule>&, const QStringList& paths, bool force,
                              JobMonitor&)>
        lfsUnlock;
    // A commit of the staged changes; a refusal fails as gitCommitFailed (repositoryIsLocked when the index
    // stayed locked), carrying what a repeat needs.
    std::function<GitResult<>(const Commit&, JobMonitor&)> commit;
    // Opens a web page in the browser.
    std::function<void(const QUrl&)> openUrl;

    static ErrorWindowOperations& shared();
};
