#include "Git/Commands/Ignore/AddGitignorePatternGitCommand.h"

#include <QDir>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"

GitResult<> AddGitignorePatternGitCommand::execute(const GitModule& gitModule, const QString& pattern) {
    const QString path = QDir(gitModule.path()).filePath(QStringLiteral(".gitignore"));
    QString content;
    if (FileManager::entryExists(path)) {
        QString why;
        const std::optional<QByteArray> existing =
            FileManager::readRegularFile(path, &why, FileManager::Links::refuse);
        if (!existing) {
            TARN_LOG_ERROR("Cannot read '{}': {}", path, why);
            return gitFailure(
                ResultError::exception(QStringLiteral("Cannot add to '.gitignore': %1.").arg(why)));
        }
        // As the file-name codec reads it: its lines, and the names in them, keep their bytes.
        content = FileNameBytes::decode(*existing);
        // A final "\r\n" is one character of its own, not a line feed, so it gets one more.
        if (!content.isEmpty() &&
            !(content.endsWith(QLatin1Char('\n')) && !content.endsWith(QStringLiteral("\r\n"))))
            content += QLatin1Char('\n');
    }
    content += pattern + QLatin1Char('\n');
    QString errorText;
    if (!writeFileAtomically(path, FileNameBytes::encode(content), &errorText,
                             AtomicFileKind::repositoryFile)) {
        TARN_LOG_ERROR("Cannot write '{}': {}", path, errorText);
        return gitFailure(ResultError::exception(errorText));
    }
    return {};
}
