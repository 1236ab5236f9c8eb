#include "Git/Commands/Rebase/RebaseTodoFiles.h"

#include <QDateTime>
#include <QFileInfo>

#include "Git/GitRequestFactory.h"
#include "Platform/AtomicFile.h"

GitResult<> writeRebaseTodoFiles(const QString& todoListPath, const TodoList& list, bool includeUpdateRefs) {
    QString errorText;
    if (!writeFileAtomically(todoListPath, todoFileContent(list, includeUpdateRefs).toUtf8(), &errorText,
                             AtomicFileKind::repositoryFile))
        return gitFailure(
            ResultError::generic(QStringLiteral("Cannot write the rebase instructions: ") + errorText));
    const QString archivePath =
        QFileInfo(todoListPath).absolutePath() + QStringLiteral("/tarn-message-archive");
    if (!writeFileAtomically(archivePath, messageArchive(list), &errorText, AtomicFileKind::repositoryFile))
        return gitFailure(
            ResultError::generic(QStringLiteral("Cannot write the rebase messages: ") + errorText));
    return {};
}

QString backupBranchName(const QString& branchName, const QDateTime& time) {
    return QStringLiteral("backup/") + branchName + QLatin1Char('-') +
           time.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
}

GitResult<QString> createRebaseBackupBranch(const GitModule& gitModule, const QString& branchName) {
    const QString base = backupBranchName(branchName, QDateTime::currentDateTime());
    QString name = base;
    // The plain name counts as the first, so numbering starts at 2. Suffixes are added to base,
    // not to the last try: "x", "x-2", "x-3".
    for (int suffix = 2;; ++suffix) {
        const GitResponse exists =
            gitRequest(gitModule, {"rev-parse", "--verify", "--quiet", "refs/heads/" + name}).execute(true);
        // A failed lookup is taken as a free name. Should the name exist after all, "git branch"
        // without --force refuses it and the error is returned below.
        if (!exists)
            break;
        name = base + QLatin1Char('-') + QString::number(suffix);
    }
    const GitResponse created = gitRequest(gitModule, {"branch", "--no-track", name, "HEAD"}).execute(false);
    if (!created) {
        const ResultError error = created.error().toResultError();
        return gitFailure(ResultError::generic(QStringLiteral("Cannot create the backup branch '") + name +
                                               QStringLiteral("': ") + error.description()));
    }
    return name;
}
