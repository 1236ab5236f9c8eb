/*
 * Checks the conflicting versions of one path out into a new folder and hands them to a merge
 * tool, with the working-tree file as the output. The folder is the resource to keep track of:
 * checkOut makes it, and from then on a step that fails passes it to discard, while a successful
 * start leaves that duty to the callback that runs when the tool ends. The error of the failed
 * step goes back to the caller.
 */
#include "Services/ExternalMergeSession.h"

#include <QDir>

#include "Git/Commands/Merge/CheckoutUnmergedFileGitCommand.h"
#include "Git/GitWorkTree.h"
#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"

namespace ExternalMergeSession {

GitResult<CheckedOutVersions> checkOut(const GitModule& gitModule, const QString& path) {
    const std::optional<QString> folder = makePrivateTemporarySubfolder(QStringLiteral("merge-"));
    if (!folder)
        return gitFailure(ResultError::generic(
            QStringLiteral("Cannot create a folder for the versions of '") + path + QLatin1Char('\'')));
    // The folder is recorded before the first checkout, so discard can remove it however few
    // versions have been filled in.
    CheckedOutVersions versions{*folder, {}, {}, std::nullopt};

    const GitResult<QString> local =
        CheckoutUnmergedFileGitCommand::execute(gitModule, path, UnmergedFileVersionType::local, *folder);
    if (!local) {
        TARN_LOG_ERROR("Cannot checkout local version of file");
        discard(versions);
        return gitFailure(local.error());
    }
    versions.local = *local;
    const GitResult<QString> remote =
        CheckoutUnmergedFileGitCommand::execute(gitModule, path, UnmergedFileVersionType::remote, *folder);
    if (!remote) {
        TARN_LOG_ERROR("Cannot checkout remote version of file");
        discard(versions);
        return gitFailure(remote.error());
    }
    versions.remote = *remote;
    // Both sides added the file: there is no base.
    if (const GitResult<QString> checkedOut =
            CheckoutUnmergedFileGitCommand::execute(gitModule, path, UnmergedFileVersionType::base, *folder))
        versions.base = *checkedOut;
    else
        TARN_LOG_INFO("No base version of '{}'", path);
    // A base that could not be checked out still counts as success; only a missing local or remote
    // version ends the run.
    return versions;
}

void discard(const CheckedOutVersions& versions) {
    // QDir takes an empty path for the current directory, so without this test a
    // default-constructed value would empty the folder the program runs in.
    if (versions.folder.isEmpty())
        return;
    TARN_LOG_INFO("Remove temporary merge files.");
    if (!QDir(versions.folder).removeRecursively())
        TARN_LOG_WARNING("Cannot remove temporary file '{}'. Error: '{}'", versions.folder,
                         QStringLiteral("some files were left behind"));
}

GitResult<> start(const MergeTool& tool, const CheckedOutVersions& versions, const GitModule& gitModule,
                  const QString& path, std::function<void()> finished) {
    // The tool writes the file of the working tree that git adds from, and runs at its top.
    const QString workTree = gitWorkTree(gitModule);
    const QString output = QDir(workTree).filePath(path);
    // The callback holds its own copy of versions, because the caller's object, such as the local
    // one in open, may be gone by the time the tool ends.
    GitResult<> started = tool.merge(versions.remote, versions.local, output, versions.base, workTree,
                                     [versions, finished = std::move(finished)] {
                                         discard(versions);
                                         if (finished)
                                             finished();
                                     });
    if (!started)
        discard(versions);
    return started;
}

GitResult<> open(const MergeTool& tool, const GitModule& gitModule, const QString& path,
                 std::function<void()> finished) {
    GitResult<CheckedOutVersions> versions = checkOut(gitModule, path);
    if (!versions)
        return gitFailure(versions.error());
    return start(tool, *versions, gitModule, path, std::move(finished));
}

} // namespace ExternalMergeSession
