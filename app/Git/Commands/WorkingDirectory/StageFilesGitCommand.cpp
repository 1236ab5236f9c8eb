#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"

#include "Git/Commands/WorkingDirectory/IndexCommand.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"
#include "Models/GitArguments.h"

GitResult<> StageFilesGitCommand::execute(const GitModule& gitModule,
                                          const std::vector<std::shared_ptr<const ChangedFile>>& files,
                                          JobMonitor& monitor) {
    if (files.empty())
        return {};
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(files.size()));
    for (const std::shared_ptr<const ChangedFile>& file : files)
        paths.append(file->path());
    ProcessOutputHandler handler(monitor, paths);

    const QStringList arguments{QStringLiteral("add"),
                                QStringLiteral("--force"),
                                QStringLiteral("--verbose"),
                                QStringLiteral("--pathspec-from-file=-"),
                                QStringLiteral("--pathspec-file-nul"),
                                QStringLiteral("--")};
    // Literal pathspecs: a file named "*.txt" stages that file, not every text file.
    const GitRequest request =
        gitRequest(gitModule, arguments, {.stdIn = nulSeparated(literalPathspecs(paths))});
    const ExecuteWithCallbackResponse response = executeIndexCommand(
        request, monitor, [&](const QString& line) { handler.stdoutLine(line); },
        [&](const QString& line) { handler.stderrLine(line); }, [&] { handler.clear(); });
    return indexCommandOutcome(response, monitor, handler.stderrText(), handler.fullOutput(),
                               QStringLiteral("staged"), QStringLiteral("stage failed"));
}
