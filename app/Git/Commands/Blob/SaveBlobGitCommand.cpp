#include "Git/Commands/Blob/SaveBlobGitCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "Git/GitRequestFactory.h"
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

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(response->stdoutData) != response->stdoutData.size() ||
        !file.commit()) {
        TARN_LOG_ERROR("Cannot write '{}': {}", target, file.errorString());
        return std::nullopt;
    }
    return target;
}
