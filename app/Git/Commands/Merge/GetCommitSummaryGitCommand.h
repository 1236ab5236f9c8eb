#pragma once

// The author's name, the author date and the message of one commit, for the sides of a conflict.
// Synchronous; any thread.

#include <QDateTime>
#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct CommitSummary {
    QString author;
    QString email;
    QDateTime date;
    // The whole message as git stores it.
    QString message;

    // The message up to its first line feed, trimmed.
    QString subject() const;
};

namespace GetCommitSummaryGitCommand {

// revision: a full reference name or an object id.
GitResult<CommitSummary> execute(const GitModule& gitModule, const QString& revision);
// The same for an optional revision, as a side of a conflict names it: none without a revision or when the
// commit cannot be read.
std::optional<CommitSummary> find(const GitModule& gitModule, const std::optional<QString>& revision);

// git's "%an%x00%ae%x00%at%x00%B" output; none without three fields, the second a number of seconds, and the
// message after them.
std::optional<CommitSummary> parse(const QString& output);

} // namespace GetCommitSummaryGitCommand
