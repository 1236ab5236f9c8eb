#pragma once

// Finding installed programs the way the desktop does: an executable by name on PATH, or an application
// by the identifier of its freedesktop entry (a ".desktop" file in the applications folder of
// XDG_DATA_HOME or one of XDG_DATA_DIRS, the first found winning). Reads files and the environment as they
// are at each call, on any thread.

#include <optional>

#include <QString>

namespace DesktopApplications {

// The absolute path of an executable file called name on PATH.
std::optional<QString> findExecutable(const QString& name);

// The path of the entry file of desktopId ("org.gnome.Meld.desktop").
std::optional<QString> desktopEntryPath(const QString& desktopId);

// The program the entry's Exec line starts, as an absolute path of an existing file: an absolute program
// as it stands, a bare name looked up on PATH.
std::optional<QString> desktopEntryExecutable(const QString& desktopId);

// The entry's Icon value: a theme icon name or an absolute image path.
std::optional<QString> desktopEntryIcon(const QString& desktopId);

} // namespace DesktopApplications
