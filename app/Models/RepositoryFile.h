#pragma once

// One file of a repository as the quick-launch palette offers it for a file argument: its path in the
// repository, relative to the working tree's root. Carried in a QVariant.

#include <QMetaType>
#include <QString>

struct RepositoryFile {
    QString filePath;
};

Q_DECLARE_METATYPE(RepositoryFile)
