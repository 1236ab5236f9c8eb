#pragma once

// Records the staged changes as a new commit, or rewrites the current one, with "git commit". The
// message goes to git in a file of the private temporary folder (normalised to NFC), removed again after
// the run; a successful commit leaves a one-line summary as the job's closing message. While git holds a
// message it prepared (a merge's or a squash's), comment lines are stripped as git's editor flow does.

#include <memory>
#include <optional>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class CommitGitCommand {
public:
    // commitAndPush does not change the run; it travels in gitCommitFailed so that a retry can repeat the
    // whole request. Blocks until git has finished.
    static GitResult<> execute(const std::shared_ptr<const GitModule>& gitModule, const QString& message,
                               const std::optional<QString>& signingKey, bool signOff, bool amend,
                               bool commitAndPush, bool noVerify, JobMonitor& monitor);

    // The options before the message: the signing options (an empty key still counts), "commit",
    // "--signoff", "--amend" and "--no-verify" as asked for.
    static QStringList arguments(const std::optional<QString>& signingKey, bool signOff, bool amend,
                                 bool noVerify);
    // The summary for git's output of a successful commit, when it shows the branch, the id and the
    // number of files.
    static std::optional<QString> summary(const QString& fullOutput, bool amend);

    static const QRegularExpression& summaryRegex();
    static const QRegularExpression& filesChangedRegex();
};
