#include "Git/Commands/Ignore/IgnorePathsGitCommand.h"

#include "Git/Commands/Ignore/AddGitignorePatternGitCommand.h"
#include "Git/Commands/Ignore/UntrackFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/ListFilesGitCommand.h"
#include "Platform/Log.h"
#include "Utils/LineBreaks.h"

GitResult<QString> IgnorePathsGitCommand::pattern(const QString& path) {
    if (path.isEmpty())
        return gitFailure(ResultError::generic(QStringLiteral("An empty path cannot be ignored.")));
    if (Strings::indexOfLineBreak(path) >= 0)
        return gitFailure(ResultError::generic(
            QStringLiteral("The path '%1' cannot be ignored: it holds a line break.").arg(path)));
    QString line;
    line.reserve(path.size() + 8);
    // Without a "/" before its end a pattern matches in every folder; a leading one ties it to the top.
    if (!path.contains(u'/'))
        line += u'/';
    // Every character with a meaning of its own, anywhere: a backslash makes each one literal, and a "#"
    // or "!" is then never read as a comment or a negation.
    static const QString special = QStringLiteral("\\*?[]#!");
    qsizetype trailingSpaces = 0;
    while (trailingSpaces < path.size() && path.at(path.size() - 1 - trailingSpaces) == u' ')
        ++trailingSpaces;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        // Spaces at the end of a line are dropped unless escaped.
        if (special.contains(c) || (c == u' ' && i >= path.size() - trailingSpaces))
            line += u'\\';
        line += c;
    }
    return line;
}

GitResult<> IgnorePathsGitCommand::execute(const GitModule& gitModule, const QStringList& paths,
                                           JobMonitor* monitor) {
    QStringList lines;
    for (const QString& path : paths) {
        GitResult<QString> line = pattern(path);
        if (!line)
            return gitFailure(line.error());
        lines.append(*line);
    }
    if (lines.isEmpty())
        return {};
    const GitResult<QStringList> tracked = ListFilesGitCommand::execute(gitModule, lines, false);
    if (tracked && !tracked->isEmpty()) {
        if (!UntrackFilesGitCommand::execute(gitModule, *tracked, monitor))
            TARN_LOG_ERROR("Cannot untrack files");
    }
    return AddGitignorePatternGitCommand::execute(gitModule, lines.join(u'\n'));
}
