#include "Git/Commands/Stashes/StashChangesGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"
#include "Utils/FileNameBytes.h"

namespace {

struct WorkingTreeFiles {
    QStringList untracked;
    bool hasConflict = false;
};

GitResult<WorkingTreeFiles> workingTreeFiles(const GitModule& gitModule) {
    const GitResponse status =
        gitRequest(gitModule, {"--no-optional-locks", "status", "--porcelain", "-z", "--untracked-files=all"},
                   {.fileNamesOutput = true})
            .execute(false);
    if (!status)
        return status.error().toResult<WorkingTreeFiles>();
    WorkingTreeFiles files;
    const QStringList records = status->stdOut.split(QChar(u'\0'), Qt::SkipEmptyParts);
    for (qsizetype index = 0; index < records.size(); ++index) {
        const QString& record = records[index];
        if (record.size() < 4)
            continue;
        const QStringView code = QStringView(record).left(2);
        // A rename or copy carries its old path in the next record.
        if (record[0] == u'R' || record[0] == u'C')
            ++index;
        else if (code == u"??")
            files.untracked.push_back(record.mid(3));
        else if (code.contains(u'U') || code == u"AA" || code == u"DD")
            files.hasConflict = true;
    }
    return files;
}

GitResponse stashSave(const GitModule& gitModule, const std::optional<QString>& message,
                      bool messageAfterDashes, JobMonitor* monitor) {
    QStringList arguments{QStringLiteral("stash"), QStringLiteral("save")};
    if (message)
        arguments << (messageAfterDashes ? QStringLiteral("--") : QStringLiteral("-m")) << *message;
    const GitRequest request = gitRequest(gitModule, arguments);
    return request.execute(false, monitor);
}

GitResult<bool> save(const GitModule& gitModule, const std::optional<QString>& message, JobMonitor* monitor,
                     bool messageAfterDashes) {
    const GitResponse response = stashSave(gitModule, message, messageAfterDashes, monitor);
    if (!response) {
        // A git that takes the message after "-m" for a path wants it after "--"; asked once more only.
        if (!messageAfterDashes && response.error().is(GitResponseError::Kind::unknownError) &&
            response.error().stdErr().contains(QLatin1String("did not match any file(s) known to git")))
            return save(gitModule, message, monitor, true);
        return response.error().toResult<bool>();
    }
    return !response->stdOut.contains(QLatin1String("No local changes to save"));
}

} // namespace

namespace StashChangesGitCommand {

GitResult<qsizetype> stageNewFiles(const GitModule& gitModule, JobMonitor* monitor) {
    const GitResult<WorkingTreeFiles> files = workingTreeFiles(gitModule);
    if (!files)
        return gitFailure(files.error());
    if (files->hasConflict || files->untracked.isEmpty())
        return 0;
    if (monitor)
        monitor->update(0,
                        QStringLiteral("Staging ") + QString::number(files->untracked.size()) +
                            QStringLiteral(" files\u2026"),
                        JobMonitorState::inProgress);
    QByteArray input;
    for (const QString& path : files->untracked)
        input += FileNameBytes::encode(literalPathspec(path)) + '\0';
    const GitResponse added =
        gitRequest(gitModule, {"add", "--pathspec-from-file=-", "--pathspec-file-nul"}, {.stdIn = input})
            .execute(false, monitor);
    if (!added)
        return added.error().toResult<qsizetype>();
    return files->untracked.size();
}

Outcome stash(const GitModule& gitModule, const std::optional<QString>& message, bool addNewFiles,
              JobMonitor* monitor) {
    Outcome outcome{GitResult<bool>(false)};
    if (addNewFiles) {
        const GitResult<qsizetype> staged = stageNewFiles(gitModule, monitor);
        if (!staged) {
            outcome.stashed = gitFailure(staged.error());
            return outcome;
        }
        outcome.stagedNewFiles = *staged > 0;
    }
    outcome.stashed = save(gitModule, message, monitor, false);
    return outcome;
}

GitResult<bool> execute(const GitModule& gitModule, const std::optional<QString>& message, bool addNewFiles,
                        JobMonitor* monitor) {
    return stash(gitModule, message, addNewFiles, monitor).stashed;
}

} // namespace StashChangesGitCommand
