#include "Git/Commands/Stashes/RenameStashGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

namespace {

const QString kDetailsSeparator = QStringLiteral("\u00b1.");
const QString kReflogSeparator = QStringLiteral("\u00b1");

} // namespace

StepsResult RenameStashGitCommand::execute(const GitModule& gitModule, const QString& reflogName,
                                           const QString& message, JobMonitor* monitor) {
    const GitResponse details =
        gitRequest(gitModule, {"show", "-s", "--pretty=format:%H\u00b1.%T\u00b1.%P", reflogName})
            .execute(false);
    if (!details)
        return details.error().toResult();
    const QStringList fields = details->stdOut.split(kDetailsSeparator);
    if (fields.size() != 3)
        return gitFailure(
            ResultError::parseError("Cannot parse stash details output: '" + details->stdOut + "'"));
    const QString stashId = fields[0];
    const QStringList parents = fields[2].split(QLatin1Char(' '), Qt::SkipEmptyParts);

    QStringList commitTree{"commit-tree", fields[1]};
    for (const QString& parent : parents)
        commitTree << QStringLiteral("-p") << parent;
    commitTree << QStringLiteral("-m") << message;
    const GitResponse commit = gitRequest(gitModule, commitTree).execute(false, monitor);
    if (!commit)
        return commit.error().toResult();
    const QString newId = commit->stdOut.trimmed();

    const GitResponse store =
        gitRequest(gitModule, {"stash", "store", "-m", message, newId}).execute(false, monitor);
    if (!store)
        return store.error().toResult();

    // The new entry is in the list from here on: a failure leaves both entries.
    constexpr bool stored = true;
    const GitResult<QString> oldName = getStashReflogName(gitModule, stashId);
    if (!oldName) {
        if (oldName.error().is(ResultError::Kind::notFound))
            return {gitFailure(ResultError::generic("Cannot find reflog object for " + stashId)), stored};
        return {gitFailure(oldName.error()), stored};
    }
    const GitResponse drop = gitRequest(gitModule, {"stash", "drop", *oldName}).execute(false, monitor);
    if (!drop)
        return {drop.error().toResult(), stored};
    return {};
}

GitResult<QString> RenameStashGitCommand::getStashReflogName(const GitModule& gitModule,
                                                             const QString& stashId) {
    const GitResponse reflog =
        gitRequest(gitModule, {"reflog", "--format=%H\u00b1%gD", "stash"}).execute(false);
    if (!reflog)
        return reflog.error().toResult<QString>();
    for (const QString& line : reflog->stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList pieces = line.split(kReflogSeparator, Qt::SkipEmptyParts);
        if (pieces.size() != 2) {
            TARN_LOG_WARNING("Cannot parse stash details output: '{}'", line);
            continue;
        }
        if (pieces[0] == stashId)
            return pieces[1];
    }
    return gitFailure(ResultError::notFound());
}
