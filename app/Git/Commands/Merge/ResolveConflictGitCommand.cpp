#include "Git/Commands/Merge/ResolveConflictGitCommand.h"

#include <QDir>

#include "Git/Commands/Merge/ConflictGitRun.h"
#include "Git/Commands/Repository/CheckoutRevisionGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/GitWorkTree.h"
#include "Models/GitArguments.h"
#include "Platform/Log.h"

namespace {

// Whether git holds the side at all: a side that never had the path (the other side added it, or renamed
// a file to it) has no stage, and taking that side means the path goes. A failed look leaves the decision
// to the checkout, which then reports git's error.
bool hasStage(const GitModule& gitModule, const QString& path, UnmergedFileVersionType version) {
    const GitResult<GitOutput> entries =
        runConflictGit(gitModule, {QStringLiteral("ls-files"), QStringLiteral("-u"), QStringLiteral("-z"),
                                   QStringLiteral("--"), literalPathspec(path)});
    if (!entries)
        return true;
    // The literal pathspec of a file matches that file alone; a path with no entries is no conflict, and
    // the checkout says so.
    const QStringList lines = entries->stdOut.split(QChar(u'\0'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return true;
    const QString stage = QString::number(static_cast<int>(version));
    for (const QString& entry : lines) {
        // "<mode> <object> <stage>\t<path>"
        if (entry.section(QLatin1Char('\t'), 0, 0).section(QLatin1Char(' '), 2, 2) == stage)
            return true;
    }
    return false;
}

} // namespace

GitResult<> ResolveConflictGitCommand::execute(const GitModule& gitModule, const ChangedFile& file,
                                               UnmergedFileVersionType version) {
    const QString& path = file.path();
    TARN_LOG_INFO("Resolve '{}' conflict with {} version", path, toString(version));
    const bool deletedBySide =
        (version == UnmergedFileVersionType::local && file.indexStatus() == ChangedFile::Status::deleted) ||
        (version == UnmergedFileVersionType::remote && file.worktreeStatus() == ChangedFile::Status::deleted);
    if (deletedBySide || !hasStage(gitModule, path, version))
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
                                               const std::vector<std::shared_ptr<const ChangedFile>>& files,
                                               UnmergedFileVersionType version) {
    for (const auto& file : files)
        if (GitResult<> outcome = execute(gitModule, *file, version); !outcome)
            return outcome;
    return {};
}

GitResult<> ResolveConflictGitCommand::execute(const GitModule& gitModule,
                                               const ChangedFile& submoduleChangedFile,
                                               const Sha& shaToResolve) {
    const QString& path = submoduleChangedFile.path();
    TARN_LOG_INFO("Resolve '{}' submodule conflict with {} version", path, shaToResolve.hexString());
    const QString folder = QDir(gitWorkTree(gitModule)).filePath(path);
    const GitResult<std::shared_ptr<const GitModule>> submodule =
        OpenRepositoryGitCommand::executeCheckoutIn(folder);
    if (!submodule)
        return gitFailure(submodule.error());
    const std::shared_ptr<JobMonitor> monitor = JobMonitor::standalone();
    if (GitResult<> checkedOut =
            CheckoutRevisionGitCommand::execute(**submodule, shaToResolve, false, *monitor);
        !checkedOut)
        return checkedOut;
    // The submodule's path as itself: a "*" or ":" in it is no pattern that stages other paths.
    return runConflictGitStep(gitModule,
                              {QStringLiteral("add"), QStringLiteral("--"), literalPathspec(path)});
}
