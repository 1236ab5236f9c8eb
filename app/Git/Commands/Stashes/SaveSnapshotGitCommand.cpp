#include "Git/Commands/Stashes/SaveSnapshotGitCommand.h"

#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/Stashes/StashChangesGitCommand.h"
#include "Git/GitRequestFactory.h"

namespace SaveSnapshotGitCommand {

QString defaultMessage(const QString& branchName, const QDateTime& now) {
    return QStringLiteral("Snapshot on '") + branchName + QStringLiteral("' ") + mediumDateShortTimeText(now);
}

GitResult<bool> execute(const GitModule& gitModule, const std::optional<QString>& message, bool stageNewFiles,
                        const QString& branchName, JobMonitor& monitor) {
    if (stageNewFiles) {
        if (const GitResult<qsizetype> staged = StashChangesGitCommand::stageNewFiles(gitModule, &monitor);
            !staged)
            return gitFailure(staged.error());
    }
    monitor.update(0, QStringLiteral("Stashing\u2026"), JobMonitorState::inProgress);
    const QString text = message ? *message : defaultMessage(branchName);
    const GitResponse created = gitRequest(gitModule, {"stash", "create", text}).execute(false, &monitor);
    if (!created)
        return created.error().toResult<bool>();
    const QString commit = created->stdOut.trimmed();
    if (commit.isEmpty()) {
        monitor.update(100, QStringLiteral("No local changes to save"), JobMonitorState::inProgress);
        return false;
    }
    const GitResponse stored =
        gitRequest(gitModule, {"stash", "store", "--message", text, commit}).execute(false, &monitor);
    if (!stored)
        return stored.error().toResult<bool>();
    return true;
}

} // namespace SaveSnapshotGitCommand
