#pragma once

// Making one of Tarn's own folders inside a folder that must already be there, such as the "tarn" folder
// inside a repository's git directory.

#include <QString>

namespace FileManager {

// Creates the folder inside its parent, which must be an existing folder: nothing above it is ever made,
// so that a folder Tarn keeps inside a repository's git directory does not bring back a repository that
// was moved or deleted. An existing folder is no failure. On failure errorText says why.
bool createDirectoryInExistingFolder(const QString& path, QString* errorText);

} // namespace FileManager
