/*
 * Lists the tracked files that the patterns match, removes them from the index and then appends
 * the pattern text to ".gitignore".
 */
#include "Git/Commands/Ignore/IgnoreFilesGitCommand.h"

#include <QRegularExpression>

#include "Git/Commands/Ignore/AddGitignorePatternGitCommand.h"
#include "Git/Commands/Ignore/UntrackFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/ListFilesGitCommand.h"
#include "Platform/Log.h"

GitResult<> IgnoreFilesGitCommand::execute(JobMonitor& monitor,
                                           const std::shared_ptr<const GitModule>& gitModule,
                                           const QString& pattern) {
    static const QRegularExpression newline(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}\\x0b\\x0c\\x{85}]"));
    // Trimming and splitting serve only the listing; the append below receives the text as it was
    // given.
    const QStringList patterns = pattern.trimmed().split(newline);
    const GitResult<QStringList> files = ListFilesGitCommand::execute(*gitModule, patterns, false);
    // A failed listing is passed over like an empty one, so the append still runs.
    if (files && !files->isEmpty()) {
        if (!UntrackFilesGitCommand::execute(*gitModule, *files, &monitor))
            TARN_LOG_ERROR("Cannot untrack files");
    }
    return AddGitignorePatternGitCommand::execute(*gitModule, pattern);
}
