#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"

#include "Git/Commands/WorkingDirectory/IndexCommand.h"
#include "Git/Commands/WorkingDirectory/StageProcessOutputHandler.h"
#include "Git/GitRequest.h"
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
    StageProcessOutputHandler handler(monitor, paths);

    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList{QStringLiteral("add"),
                                  QStringLiteral("--force"),
                                  QStringLiteral("--verbose"),
                                  QStringLiteral("--pathspec-from-file=-"),
                                  QStringLiteral("--pathspec-file-nul"),
                                  QStringLiteral("--")};
    // Literal pathspecs: a file named "*.txt" stages that file, not every text file.
    request.stdIn = nulSeparated(literalPathspecs(paths));
    const ExecuteWithCallbackResponse response = executeIndexCommand(
        request, monitor, [&](const QString& line) { handler.handleLine(false, line); },
        [&](const QString& line) { handler.handleStderr(line); });
    return indexCommandOutcome(response, monitor, handler.stderrText(), handler.fullOutput(),
                               QStringLiteral("staged"), QStringLiteral("stage failed"));
}
