#include "Git/Commands/Stashes/SaveSnapshotGitCommand.h"

#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"
#include "Utils/FileNameBytes.h"

namespace SaveSnapshotGitCommand {

QString defaultMessage(const QString& branchName, const QDateTime& now) {
    return QStringLiteral("Snapshot on '") + branchName + QStringLiteral("' ") + mediumDateShortTimeText(now);
}

GitResult<QStringList> untrackedFiles(const GitModule& gitModule) {
    const GitResponse status =
        gitRequest(gitModule, {"--no-optional-locks", "status", "--porcelain", "-z", "--untracked-files=all"},
                   {.fileNamesOutput = true})
            .execute(false);
    if (!status)
        return status.error().toResult<QStringList>();
    QStringList files;
    const QStringList records = status->stdOut.split(QChar(u'\0'), Qt::SkipEmptyParts);
    for (qsizetype index = 0; index < records.size(); ++index) {
        const QString& record = records[index];
        if (record.size() < 4)
            continue;
        // A rename or copy carries its old path in the next record.
        if (record[0] == u'R' || record[0] == u'C')
            ++index;
        else if (record.startsWith(QStringLiteral("?? ")))
            files.push_back(record.mid(3));
    }
    return files;
}

GitResult<bool> execute(const GitModule& gitModule, const std::optional<QString>& message, bool stageNewFiles,
                        const QString& branchName, JobMonitor& monitor) {
    if (stageNewFiles) {
        const GitResult<QStringList> files = untrackedFiles(gitModule);
        if (!files)
            return gitFailure(files.error());
        if (!files->isEmpty()) {
            monitor.update(0,
                           QStringLiteral("Staging ") + QString::number(files->size()) +
                               QStringLiteral(" files\u2026"),
                           JobMonitorState::inProgress);
            QByteArray input;
            for (const QString& path : *files)
                input += FileNameBytes::encode(literalPathspec(path)) + '\0';
            const GitResponse added =
                gitRequest(gitModule, {"add", "--pathspec-from-file=-", "--pathspec-file-nul"},
                           {.stdIn = input})
                    .execute(false, &monitor);
            if (!added)
                return added.error().toResult<bool>();
        }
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
