#include "Git/Commands/Ignore/IgnoreFilesGitCommand.h"

#include <QRegularExpression>

#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Ignore/AddGitignorePatternGitCommand.h"
#include "Git/Commands/Ignore/UntrackFilesGitCommand.h"
#include "Models/GitRequest.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"

GitResult<QStringList> IgnoreFilesGitCommand::listIgnoredTrackedFiles(const GitModule& gitModule,
                                                                      const QStringList& patterns) {
    QStringList arguments{"ls-files", "-z", "--modified", "--cached", "--ignored"};
    for (const QString& pattern : patterns)
        arguments << "--exclude=" + pattern;
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    const GitResponse response = request.execute(true);
    if (!response)
        return response.error().toResult<QStringList>();
    QStringList files;
    for (const QString& file : response->stdOut.split(QChar(u'\0'), Qt::SkipEmptyParts)) {
        // A modified tracked file is listed twice.
        if (files.isEmpty() || files.last() != file)
            files << file;
    }
    files.removeDuplicates();
    return files;
}

void IgnoreFilesGitCommand::execute(JobMonitor& monitor, std::shared_ptr<const GitModule> gitModule,
                                    const QString& pattern, std::function<void(TarnSheetResult)> completion) {
    std::shared_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(gitModule);

    static const QRegularExpression newline(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}\\x0b\\x0c\\x{85}]"));
    const QStringList patterns = pattern.trimmed().split(newline);
    const GitResult<QStringList> files = listIgnoredTrackedFiles(*gitModule, patterns);
    if (files && !files->isEmpty()) {
        if (!UntrackFilesGitCommand::execute(*gitModule, *files, &monitor))
            TARN_LOG_ERROR("Cannot untrack files");
    }
    const GitResult<> appended = AddGitignorePatternGitCommand::execute(*gitModule, pattern);
    const TarnSheetResult result =
        appended ? TarnSheetResult::success() : TarnSheetResult::error(appended.error());
    runOnMain([completion = std::move(completion), result, pause = std::move(pause)]() mutable {
        if (completion)
            completion(result);
        pause.reset();
    });
}
