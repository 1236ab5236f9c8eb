#include "Git/Commands/Merge/ResolveConflictGitCommand.h"

#include <QDir>

#include "Git/Commands/Merge/ConflictGitRun.h"
#include "Git/Commands/Repository/CheckoutRevisionGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Models/GitArguments.h"
#include "Platform/Log.h"

GitResult<> ResolveConflictGitCommand::execute(const GitModule& gitModule, const ChangedFile& file,
                                               UnmergedFileVersionType version) {
    const QString& path = file.path();
    TARN_LOG_INFO("Resolve '{}' conflict with {} version", path, toString(version));
    const bool deletedBySide =
        (version == UnmergedFileVersionType::local && file.indexStatus() == ChangedFile::Status::deleted) ||
        (version == UnmergedFileVersionType::remote && file.worktreeStatus() == ChangedFile::Status::deleted);
    if (deletedBySide)
        return runConflictGitStep(gitModule,
                                  {QStringLiteral("rm"), QStringLiteral("--"), literalPathspec(path)});
    const GitResult<> written = runConflictGitStep(
        gitModule, {QStringLiteral("checkout-index"), QStringLiteral("-f"),
                    QStringLiteral("--stage=") + QString::number(static_cast<int>(version)),
                    QStringLiteral("--"), path});
    if (!written)
        return written;
    return runConflictGitStep(gitModule,
                              {QStringLiteral("add"), QStringLiteral("--"), literalPathspec(path)});
}

GitResult<> ResolveConflictGitCommand::execute(const GitModule& gitModule,
                                               const ChangedFile& submoduleChangedFile,
                                               const Sha& shaToResolve) {
    const QString& path = submoduleChangedFile.path();
    TARN_LOG_INFO("Resolve '{}' submodule conflict with {} version", path, shaToResolve.hexString());
    const QString folder = QDir(gitModule.path()).filePath(path);
    const GitResult<std::shared_ptr<const GitModule>> submodule = OpenRepositoryGitCommand::execute(folder);
    if (!submodule)
        return gitFailure(submodule.error());
    const std::shared_ptr<JobMonitor> monitor = JobMonitor::standalone();
    if (GitResult<> checkedOut =
            CheckoutRevisionGitCommand::execute(**submodule, shaToResolve, false, *monitor);
        !checkedOut)
        return checkedOut;
    return runConflictGitStep(gitModule, {QStringLiteral("add"), QStringLiteral("--"), folder});
}
