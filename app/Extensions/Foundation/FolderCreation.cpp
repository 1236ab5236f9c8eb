#include "Extensions/Foundation/FolderCreation.h"
#include "Utils/FileNameBytes.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace FileManager {

bool createDirectoryInExistingFolder(const QString& path, QString* errorText) {
    const QString parent = QFileInfo(QDir::cleanPath(path)).path();
    const auto fail = [&](const QString& why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    if (!QFileInfo(parent).isDir())
        return fail(QStringLiteral("the folder %1 does not exist").arg(parent));
    if (::mkdir(FileNameBytes::encode(path).constData(), 0777) == 0)
        return true;
    const int error = errno;
    if (error == EEXIST && QFileInfo(path).isDir())
        return true;
    return fail(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace FileManager
