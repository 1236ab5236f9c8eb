#include "Git/Commands/Ignore/IgnoreFilesGitCommand.h"

#include <QRegularExpression>

#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Ignore/AddGitignorePatternGitCommand.h"
#include "Git/Commands/Ignore/UntrackFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/ListFilesGitCommand.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"

void IgnoreFilesGitCommand::execute(JobMonitor& monitor, std::shared_ptr<const GitModule> gitModule,
                                    const QString& pattern, std::function<void(TarnSheetResult)> completion) {
    std::shared_ptr<FsMonitor::PauseGuard> pause = FsMonitor::PauseGuard::pauseShared(gitModule);

    static const QRegularExpression newline(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}\\x0b\\x0c\\x{85}]"));
    const QStringList patterns = pattern.trimmed().split(newline);
    const GitResult<QStringList> files = ListFilesGitCommand::execute(*gitModule, patterns, false);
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
