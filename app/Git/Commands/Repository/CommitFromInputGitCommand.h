#pragma once

// Records the staged changes with the message on git's standard input, so that no text of the user's can
// become an option: "commit [--gpg-sign=<key>] [--signoff] [--amend] [--no-verify] --file=-", the message
// normalised to NFC. While git reports the index locked the run is repeated up to three times. A job
// canceled meanwhile gives canceled; a refusal fails as repositoryIsLocked when the index stayed locked,
// else as gitCommitFailed carrying what a repeat needs (commitAndPush only travels in it). The job ends
// "Committed" or "Amended commit".

#include <memory>
#include <optional>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct CommitFromInputGitCommand {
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

    static GitResult<> execute(const Commit& commit, JobMonitor& monitor);
};
