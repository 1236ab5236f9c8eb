#pragma once

// The author's name, the author date and the subject line of one commit, for the sides of a conflict.
// Synchronous; any thread.

#include <QDateTime>
#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct CommitSummary {
    QString author;
    QString email;
    QDateTime date;
    QString subject;
};

namespace GetCommitSummaryGitCommand {

// revision: a full reference name or an object id.
GitResult<CommitSummary> execute(const GitModule& gitModule, const QString& revision);
// The same for an optional revision, as a side of a conflict names it: none without a revision or when the
// commit cannot be read.
std::optional<CommitSummary> find(const GitModule& gitModule, const std::optional<QString>& revision);

// git's "%an%x00%ae%x00%at%x00%s" output; none when it is not four fields with a number of seconds.
std::optional<CommitSummary> parse(const QString& output);

} // namespace GetCommitSummaryGitCommand
