#include "Git/Commands/LeanBranching/SyncState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Extensions/Foundation/FolderCreation.h"
#include "Platform/AtomicFile.h"
#include "Platform/Log.h"

namespace SyncState {

QString fileName(SyncFile file) {
    switch (file) {
    case SyncFile::nextStep:
        return QStringLiteral("next-step");
    case SyncFile::localMain:
        return QStringLiteral("localMain");
    case SyncFile::main:
        return QStringLiteral("main");
    case SyncFile::orig:
        return QStringLiteral("orig");
    case SyncFile::origHead:
        return QStringLiteral("orig-head");
    case SyncFile::stash:
        return QStringLiteral("stash");
    case SyncFile::updateSubmodules:
        return QStringLiteral("update-submodules");
    case SyncFile::upstream:
        return QStringLiteral("upstream");
    case SyncFile::upstreamPosition:
        return QStringLiteral("upstream-position");
    }
    return QString();
}

QString directory(const GitModule& gitModule) {
    return QDir(gitModule.worktreeOrCommonGitDir()).filePath(QStringLiteral("tarn/sync"));
}

static QString filePath(const GitModule& gitModule, SyncFile file) {
    return QDir(directory(gitModule)).filePath(fileName(file));
}

bool exists(const GitModule& gitModule) {
    return QFileInfo(directory(gitModule)).isDir();
}

bool create(const GitModule& gitModule) {
    // Tarn's folders inside the git directory, never the git directory itself.
    const QString path = directory(gitModule);
    QString errorText;
    if (FileManager::createDirectoryInExistingFolder(QFileInfo(path).path(), &errorText) &&
        FileManager::createDirectoryInExistingFolder(path, &errorText))
        return true;
    TARN_LOG_ERROR("Cannot create directory {}: {}", path.toStdString(), errorText.toStdString());
    return false;
}

void write(const GitModule& gitModule, SyncFile file, const QString& text) {
    const QString path = filePath(gitModule, file);
    QString errorText;
    if (!writeFileAtomically(path, text.toUtf8(), &errorText, AtomicFileKind::repositoryFile))
        TARN_LOG_ERROR("Cannot write to {}: {}", QUrl::fromLocalFile(path).toString().toStdString(),
                       errorText);
}

std::optional<QString> read(const GitModule& gitModule, SyncFile file) {
    QFile in(filePath(gitModule, file));
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = in.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void remove(const GitModule& gitModule) {
    const QString path = directory(gitModule);
    if (!QFileInfo(path).isDir())
        return;
    if (!QDir(path).removeRecursively())
        TARN_LOG_ERROR("Cannot remove {}", path.toStdString());
}

std::optional<SyncStep> parseStep(const QString& text) {
    qsizetype start = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > static_cast<qlonglong>(SyncStep::applyStash))
        return std::nullopt;
    return static_cast<SyncStep>(value);
}

std::optional<SyncStep> nextStep(const GitModule& gitModule) {
    const std::optional<QString> text = read(gitModule, SyncFile::nextStep);
    return text ? parseStep(*text) : std::nullopt;
}

void setNextStep(const GitModule& gitModule, SyncStep step) {
    write(gitModule, SyncFile::nextStep, QString::number(static_cast<int>(step)));
}

} // namespace SyncState
