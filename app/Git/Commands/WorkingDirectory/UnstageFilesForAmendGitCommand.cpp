#include "Git/Commands/WorkingDirectory/UnstageFilesForAmendGitCommand.h"

#include "Git/Commands/WorkingDirectory/IndexCommand.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"
#include "Utils/FileNameBytes.h"

namespace {

QString removalLine(const QString& path) {
    return QStringLiteral("0 0000000000000000000000000000000000000000\t") + path + QChar(u'\0');
}

QString restoreLine(const QString& mode, const QString& treeIsh, const QString& path) {
    return mode + ' ' + treeIsh + '\t' + path + QChar(u'\0');
}

} // namespace

QByteArray
UnstageFilesForAmendGitCommand::indexInfo(const std::vector<std::shared_ptr<const ChangedFile>>& files) {
    QString lines;
    for (const std::shared_ptr<const ChangedFile>& file : files) {
        if (!file->staged() || !file->treeIsh() || !file->fileMode())
            continue;
        const QString& treeIsh = *file->treeIsh();
        if (file->changeType() == ChangedFile::ChangeType::renamed) {
            lines += removalLine(file->path());
            if (file->oldPath())
                lines += restoreLine(*file->fileMode(), treeIsh, *file->oldPath());
        } else if (ChangedFile::isNewFile(file->indexStatus(), file->worktreeStatus())) {
            lines += removalLine(file->path());
        } else {
            // The parent's own mode: an executable, a symbolic link or a submodule comes back as it was.
            lines += restoreLine(*file->fileMode(), treeIsh, file->path());
        }
    }
    return FileNameBytes::encode(lines);
}

GitResult<>
UnstageFilesForAmendGitCommand::execute(const GitModule& gitModule,
                                        const std::vector<std::shared_ptr<const ChangedFile>>& files,
                                        JobMonitor& monitor) {
    if (files.empty())
        return {};
    QByteArray input = indexInfo(files);
    if (input.isEmpty())
        return {};
    ProcessOutputHandler handler(monitor);
    const GitRequest request = gitRequest(
        gitModule, {QStringLiteral("update-index"), QStringLiteral("-z"), QStringLiteral("--index-info")},
        {.stdIn = std::move(input)});
    const ExecuteWithCallbackResponse response = executeIndexCommand(
        request, monitor, [&](const QString& line) { handler.stdoutLine(line); },
        [&](const QString& line) { handler.stderrLine(line); }, [&] { handler.clear(); });
    return indexCommandOutcome(response, monitor, handler.stderrText(), handler.fullOutput(),
                               QStringLiteral("unstaged"), QStringLiteral("unstage failed"));
}
