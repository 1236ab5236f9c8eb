#pragma once

// The application's private folder for temporary files: made once per run with mkdtemp inside the
// system's temporary folder, mode 0700, and checked to be a real directory of this user that nobody else
// can enter. It is removed with its content when the application ends; a run that ended without removing
// it (killed, crashed) leaves it locked by nobody, and the next run removes it. Temporary files never get
// fixed names in a shared folder.

#include <optional>

#include <QString>

// The folder, or nothing (logged) when it cannot be made safely.
std::optional<QString> privateTemporaryDirectory();

// A new folder of its own inside it (mkdtemp, mode 0700), named prefix and six unique characters: runs
// that use the same file names inside never meet. The caller removes it.
std::optional<QString> makePrivateTemporarySubfolder(const QString& prefix);

// Whether path is a directory (not a symbolic link) owned by this user with no rights for anyone else.
bool isPrivateDirectory(const QString& path);
