#include "Services/ExternalMergeSession.h"

#include <optional>

#include <QDir>

#include "Git/Commands/Merge/CheckoutUnmergedFileGitCommand.h"
#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"

namespace ExternalMergeSession {

GitResult<> open(const MergeTool& tool, const GitModule& gitModule, const QString& path,
                 std::function<void()> finished) {
    const std::optional<QString> folder = makePrivateTemporarySubfolder(QStringLiteral("merge-"));
    if (!folder)
        return gitFailure(ResultError::generic(
            QStringLiteral("Cannot create a folder for the versions of '") + path + QLatin1Char('\'')));
    const auto removeFolder = [folder = *folder] { QDir(folder).removeRecursively(); };

    const GitResult<QString> local =
        CheckoutUnmergedFileGitCommand::execute(gitModule, path, UnmergedFileVersionType::local, *folder);
    if (!local) {
        removeFolder();
        return gitFailure(local.error());
    }
    const GitResult<QString> remote =
        CheckoutUnmergedFileGitCommand::execute(gitModule, path, UnmergedFileVersionType::remote, *folder);
    if (!remote) {
        removeFolder();
        return gitFailure(remote.error());
    }
    // Both sides added the file: there is no base.
    std::optional<QString> base;
    if (const GitResult<QString> checkedOut =
            CheckoutUnmergedFileGitCommand::execute(gitModule, path, UnmergedFileVersionType::base, *folder))
        base = *checkedOut;
    else
        TARN_LOG_INFO("No base version of '{}'", path);

    const QString output = QDir(gitModule.path()).filePath(path);
    GitResult<> started = tool.merge(*remote, *local, output, base, gitModule.path(),
                                     [removeFolder, finished = std::move(finished)] {
                                         removeFolder();
                                         if (finished)
                                             finished();
                                     });
    if (!started)
        removeFolder();
    return started;
}

} // namespace ExternalMergeSession
