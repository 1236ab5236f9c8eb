#include "Git/Commands/Merge/ResolveMergeConflictGitCommand.h"

#include <QDir>

#include "Extensions/Foundation/SafeFileWriter.h"
#include "Git/Commands/Merge/ConflictGitRun.h"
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
    // replaced file keeps its mode and a new one gets the mode git gives it.
    QString errorText;
    if (!SafeFileWriter::write(gitModule.path(), changedFile.path(), content, &errorText)) {
        TARN_LOG_ERROR("Cannot write the merged content to '{}': {}",
                       QDir(gitModule.path()).filePath(changedFile.path()), errorText);
        return gitFailure(ResultError::unknown());
    }
    return runConflictGitStep(
        gitModule, {QStringLiteral("add"), QStringLiteral("--"), literalPathspec(changedFile.path())});
}
