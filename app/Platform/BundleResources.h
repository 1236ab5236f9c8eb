#pragma once

// The files that the installed application brings along (its companion programs, scripts and tool
// folders), and its name and build as a bundle's information gives them. Where a macOS bundle has its
// resource folder, Tarn looks in the folder of its executable, then in "../lib/tarn" and "../share/tarn"
// beside it; a companion program built in the source tree lies in its own folder beside the application's
// ("../tarn_askpasswd/tarn_askpasswd").

#include <optional>

#include <QString>

// The existing file or folder name inside subdirectory (may be empty) of the resource folders, or nothing.
std::optional<QString> resourcePath(const QString& name, const QString& subdirectory = QString());

// A file that lies beside the application: the existing one, or, when it is missing (a packaging fault,
// logged once per name), the path where it belongs next to the executable.
QString resourcePathInBundle(const QString& name);

// "Tarn/" and the build: the application's name ("Tarn" when none is set) and version ("1" when none is
// set).
QString bundleApplicationInfo();
