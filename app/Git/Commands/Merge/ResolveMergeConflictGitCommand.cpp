#include "Git/Commands/Merge/ResolveMergeConflictGitCommand.h"

#include <QDir>

#include "Extensions/Foundation/SafeFileWriter.h"
#include "Git/Commands/Merge/ConflictGitRun.h"
#include "Git/GitWorkTree.h"
#include "Models/GitArguments.h"
#include "Platform/Log.h"

GitResult<> ResolveMergeConflictGitCommand::execute(const GitModule& gitModule,
                                                    const ChangedFile& changedFile, const QString& content) {
    return executeData(gitModule, changedFile, content.toUtf8());
}

GitResult<> ResolveMergeConflictGitCommand::executeData(const GitModule& gitModule,
                                                        const ChangedFile& changedFile,
                                                        const QByteArray& content) {
    // The path comes from the repository: no folder on the way and no link at the file is followed, a
    // replaced file keeps its mode and a new one gets the mode git gives it. It is the file of the working
    // tree that git adds from.
    const QString workTree = gitWorkTree(gitModule);
    QString errorText;
    if (!SafeFileWriter::write(workTree, changedFile.path(), content, &errorText)) {
        TARN_LOG_ERROR("Cannot write the merged content to '{}': {}",
                       QDir(workTree).filePath(changedFile.path()), errorText);
        return gitFailure(ResultError::unknown());
    }
    return runConflictGitStep(
        gitModule, {QStringLiteral("add"), QStringLiteral("--"), literalPathspec(changedFile.path())});
}
