#include "Git/Commands/Blob/SaveBlobGitCommand.h"

#include <QDir>
#include <QFileInfo>

#include "Git/GitRequestFactory.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"

std::optional<QString> SaveBlobGitCommand::execute(const GitModule& gitModule, const QString& sha,
                                                   const QString& filepath,
                                                   const std::optional<QString>& destination) {
    // A revision that git would read as an option names no commit.
    if (sha.startsWith(QLatin1Char('-')))
        return std::nullopt;
    const std::optional<QString> folder = destination ? destination : privateTemporaryDirectory();
    if (!folder)
        return std::nullopt;
    const QString name = QFileInfo(filepath).fileName();
    // The file goes into the folder itself, never above it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    const QString target = QDir(*folder).filePath(name);

    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("cat-file"), QStringLiteral("blob"), sha + ':' + filepath});
    const GitDataResponse response = request.executeData();
    if (!response)
        return std::nullopt;

    QString errorText;
    if (!writeFileAtomically(target, response->stdoutData, &errorText, AtomicFileKind::userDocument)) {
        TARN_LOG_ERROR("Cannot write '{}': {}", target, errorText);
        return std::nullopt;
    }
    return target;
}
