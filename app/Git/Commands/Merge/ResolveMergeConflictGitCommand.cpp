#include "Git/Commands/Merge/ResolveMergeConflictGitCommand.h"

#include <QDir>

#include "Git/Commands/Merge/ConflictGitRun.h"
#include "Models/GitArguments.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"

GitResult<> ResolveMergeConflictGitCommand::execute(const GitModule& gitModule,
                                                    const ChangedFile& changedFile, const QString& content) {
    const QString file = QDir(gitModule.path()).filePath(changedFile.path());
    QString errorText;
    if (!writeFileAtomically(file, content.toUtf8(), &errorText)) {
        TARN_LOG_ERROR("Cannot write the merged content to '{}': {}", file, errorText);
        return gitFailure(ResultError::unknown());
    }
    return runConflictGitStep(
        gitModule, {QStringLiteral("add"), QStringLiteral("--"), literalPathspec(changedFile.path())});
}
