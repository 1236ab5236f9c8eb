#pragma once

// Which of the shared theme's images stands for a file's status, for a change type and for a remote's
// hosting service. Each gives the image's name; load the image by that name.

#include <QString>

#include "Models/ChangedFile.h"
#include "Models/RemoteType.h"

QString statusImageName(ChangedFile::Status status);
QString statusImageName(ChangedFile::ChangeType changeType);
QString remoteTypeImage(RemoteType type);
