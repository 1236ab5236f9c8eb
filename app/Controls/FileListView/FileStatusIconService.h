#pragma once

// The small status image in front of a changed file, by change type alone: a staged and an unstaged
// entry of one change type look alike, a conflict shows the caution image, an ignored file the image of
// an added one. Images are the theme's, looked up by name once per process. Main thread only.

#include <map>

#include <QIcon>
#include <QString>

#include "Models/ChangedFile.h"

class FileStatusIconService {
public:
    static FileStatusIconService& shared();

    // The image's name for a change type.
    static QString imageName(ChangedFile::ChangeType changeType);
    QIcon icon(ChangedFile::ChangeType changeType);

private:
    std::map<ChangedFile::ChangeType, QIcon> iconCache_;
};
