#include "Git/Commands/GitFlow/FinishGitFlowHotfixGitCommand.h"

#include <QSaveFile>

#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"

std::optional<QString> FinishGitFlowHotfixGitCommand::createTempFileWithContent(const QString& content) {
    // The private folder, not the shared one: a fixed name there could be planted by another user.
    const std::optional<QString> folder = privateTemporaryDirectory();
    if (!folder) {
        TARN_LOG_ERROR("Cannot write the tag message: no private temporary folder ({})", __FILE__);
        return std::nullopt;
    }
    const QString path = *folder + QStringLiteral("/tarn-tagMessage.txt");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content.toUtf8()) < 0 || !file.commit()) {
        TARN_LOG_ERROR("Cannot write the tag message to '{}': {} ({})", path, file.errorString(), __FILE__);
        return std::nullopt;
    }
    return path;
}
