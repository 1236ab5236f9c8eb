#include "Git/Commands/WorkingDirectory/DiscardFilesGitCommand.h"

#include <filesystem>
#include <system_error>

#include <QDir>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/Commands/WorkingDirectory/IndexCommand.h"
#include "Git/GitRequestFactory.h"
#include "Git/GitWorkTree.h"
#include "Git/ProcessOutputHandler.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"

namespace {

const QString kSucceeded = QStringLiteral("discarded");
const QString kFailed = QStringLiteral("discard failed");

// Removes the file, link or folder (with its content) at path.
void removeFromDisk(const QString& path) {
    const std::filesystem::path target(FileNameBytes::encode(path).toStdString());
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(target, error);
    if (!error && !std::filesystem::exists(status))
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (!error)
        std::filesystem::remove_all(target, error);
    if (error)
        TARN_LOG_ERROR("Cannot delete the file '{}'. Message: {}", FileManager::fileUrlText(path),
                       error.message());
}

} // namespace

DiscardFilesGitCommand::Discard DiscardFilesGitCommand::discardAction(const ChangedFile& file) {
    using Status = ChangedFile::Status;
    const Status index = file.indexStatus();
    const Status worktree = file.worktreeStatus();
    // Only a file that the index does not hold has no version to go back to.
    if (worktree == Status::untracked || worktree == Status::ignored || index == Status::untracked ||
        index == Status::ignored)
        return Discard::deleteFromDisk;
    // A staged entry alone (added, copied or renamed in the index, with nothing unstaged): its working
    // file is what was staged, so there is nothing to throw away, and deleting it would lose the staged
    // file's only copy on disk.
    if (worktree == Status::none)
        return Discard::nothing;
    return Discard::restoreFromIndex;
}

GitResult<> DiscardFilesGitCommand::execute(const GitModule& gitModule,
                                            const std::vector<std::shared_ptr<const ChangedFile>>& files,
                                            JobMonitor& monitor) {
    if (files.empty())
        return {};
    QStringList deletions;
    QStringList checkouts;
    for (const std::shared_ptr<const ChangedFile>& file : files) {
        switch (discardAction(*file)) {
        case Discard::deleteFromDisk:
            deletions.append(file->path());
            break;
        case Discard::restoreFromIndex:
            checkouts.append(file->path());
            break;
        case Discard::nothing:
            break;
        }
    }
    // The files lie where git works, as the lists show them.
    const QDir root(gitWorkTree(gitModule));
    for (const QString& path : deletions)
        removeFromDisk(root.filePath(path));
    if (checkouts.isEmpty()) {
        monitor.setSucceeded(kSucceeded);
        return {};
    }

    ProcessOutputHandler handler(monitor);
    const GitRequest request =
        gitRequest(gitModule,
                   {QStringLiteral("checkout-index"), QStringLiteral("--index"), QStringLiteral("--force"),
                    QStringLiteral("-z"), QStringLiteral("--stdin"), QStringLiteral("--")},
                   {.stdIn = nulSeparated(checkouts)});
    const ExecuteWithCallbackResponse response = executeIndexCommand(
        request, monitor, [&](const QString& line) { handler.stdoutLine(line); },
        [&](const QString& line) { handler.stderrLine(line); }, [&] { handler.clear(); });
    return indexCommandOutcome(response, monitor, handler.stderrText(), handler.fullOutput(), kSucceeded,
                               kFailed);
}
