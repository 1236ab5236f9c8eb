#include "Git/Commands/WorkingDirectory/UnstageFilesGitCommand.h"

#include "Git/Commands/WorkingDirectory/IndexCommand.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"
#include "Models/GitArguments.h"

namespace {

const QString kSucceeded = QStringLiteral("unstaged");
const QString kFailed = QStringLiteral("unstage failed");

} // namespace

GitResult<> UnstageFilesGitCommand::execute(const GitModule& gitModule,
                                            const std::vector<std::shared_ptr<const ChangedFile>>& files,
                                            JobMonitor& monitor) {
    if (files.empty())
        return {};
    QStringList newEntries;
    QStringList resetPaths;
    for (const std::shared_ptr<const ChangedFile>& file : files) {
        const ChangedFile::ChangeType type = file->changeType();
        if (type == ChangedFile::ChangeType::added) {
            newEntries.append(file->path());
            continue;
        }
        resetPaths.append(file->path());
        if (file->oldPath() &&
            (type == ChangedFile::ChangeType::renamed || type == ChangedFile::ChangeType::copied))
            resetPaths.append(*file->oldPath());
    }

    ProcessOutputHandler handler(monitor);
    const auto run = [&](QStringList arguments, QByteArray input) -> GitResult<> {
        const GitRequest request = gitRequest(gitModule, std::move(arguments), {.stdIn = std::move(input)});
        const ExecuteWithCallbackResponse response = executeIndexCommand(
            request, monitor, [&](const QString& line) { handler.stdoutLine(line); },
            [&](const QString& line) { handler.stderrLine(line); }, [&] { handler.clear(); });
        if (monitor.state() == JobMonitorState::canceled)
            return gitFailure(ResultError::canceled());
        if (response)
            return {};
        return indexCommandOutcome(response, monitor, handler.stderrText(), handler.fullOutput(), kSucceeded,
                                   kFailed);
    };

    if (!newEntries.isEmpty()) {
        const GitResult<> removed =
            run(QStringList{QStringLiteral("update-index"), QStringLiteral("--force-remove"),
                            QStringLiteral("-z"), QStringLiteral("--stdin")},
                nulSeparated(newEntries));
        if (!removed)
            return removed;
    }
    if (!resetPaths.isEmpty()) {
        const GitResult<> reset =
            run(QStringList{QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--no-refresh"),
                            QStringLiteral("HEAD"), QStringLiteral("--pathspec-from-file=-"),
                            QStringLiteral("--pathspec-file-nul"), QStringLiteral("--")},
                nulSeparated(literalPathspecs(resetPaths)));
        if (!reset)
            return reset;
    }
    monitor.setSucceeded(kSucceeded);
    return {};
}
