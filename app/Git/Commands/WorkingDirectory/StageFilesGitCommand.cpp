#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"

#include "Git/Commands/WorkingDirectory/IndexCommand.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"

GitResult<> StageFilesGitCommand::execute(const GitModule& gitModule,
                                          const std::vector<std::shared_ptr<const ChangedFile>>& files,
                                          JobMonitor& monitor) {
    if (files.empty())
        return {};
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(files.size()));
    for (const std::shared_ptr<const ChangedFile>& file : files) {
        // git lists a repository nested in the working tree as its folder with a slash; the index names it
        // without one.
        QString path = file->path();
        if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        paths.append(path);
    }
    ProcessOutputHandler handler(monitor, paths);

    // The paths themselves, not pathspecs: git matches every path it walks against every pathspec, which
    // for thousands of files takes far longer than staging them. A new file is added, a missing one
    // removed, an ignored one added like any other, each through git's own filters. A file that takes the
    // place of a folder, or a file in a folder that took a file's place, replaces the entries in its way.
    const QStringList arguments{QStringLiteral("update-index"), QStringLiteral("--add"),
                                QStringLiteral("--remove"),     QStringLiteral("--replace"),
                                QStringLiteral("--verbose"),    QStringLiteral("-z"),
                                QStringLiteral("--stdin")};
    const GitRequest request = gitRequest(gitModule, arguments, {.stdIn = nulSeparated(paths)});
    const ExecuteWithCallbackResponse response = executeIndexCommand(
        request, monitor, [&](const QString& line) { handler.stdoutLine(line); },
        [&](const QString& line) { handler.stderrLine(line); }, [&] { handler.clear(); });
    return indexCommandOutcome(response, monitor, handler.stderrText(), handler.fullOutput(),
                               QStringLiteral("staged"), QStringLiteral("stage failed"));
}
