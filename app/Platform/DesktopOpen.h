#pragma once

// Handing files to the desktop's applications through GIO: the default application for a file (by its
// content type, as the desktop's file associations say), the applications that can open a set of files,
// and opening files with one of them. Also selecting files in the file manager: the file manager's
// "org.freedesktop.FileManager1" interface on the session bus when it is there, else the folder opened
// with its default application. Main thread; the applications started run on their own.

#include <optional>
#include <vector>

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUrl>

// An application as the desktop knows it: its entry's identifier ("org.gnome.gedit.desktop"), its name and
// its icon (a theme icon name or an image path; empty without one).
struct DesktopApplication {
    QString id;
    QString name;
    QString icon;

    friend bool operator==(const DesktopApplication&, const DesktopApplication&) = default;
};

namespace DesktopOpen {

// The content type of a file: read from the file when it exists, else guessed from its name.
QString contentType(const QString& path);

// The application that opens path by default; none when no application handles its type.
std::optional<DesktopApplication> defaultApplication(const QString& path);
// The applications that can open every one of paths, in the desktop's order for the first path (its
// default first); empty for no paths.
std::vector<DesktopApplication> applications(const QStringList& paths);

// Opens paths with the application; false (logged) when it is unknown or cannot be started.
bool openWith(const DesktopApplication& application, const QStringList& paths);
// Opens each path with its own default application; false (logged) when one has none or cannot start.
bool openWithDefaultApplication(const QStringList& paths);

// The applications registered for a URL scheme ("x-github-client"), as the desktop's handlers of the type
// "x-scheme-handler/" + scheme, each once, sorted by name (case-sensitive, equal names in the desktop's
// order); a warning is logged when there is none. Empty for a scheme that a URL cannot begin with.
std::vector<DesktopApplication> schemeHandlers(const QString& scheme);
// The identifier of the scheme's default application; none (logged as a warning) without one.
std::optional<QString> defaultSchemeHandler(const QString& scheme);
// Makes the application with that identifier the scheme's default; false (logged) when it is unknown or
// the desktop refuses.
bool setDefaultSchemeHandler(const QString& scheme, const QString& applicationId);
// Whether scheme can begin a URL: a letter, then letters, digits, "+", "-" and ".".
bool isValidUrlScheme(const QString& scheme);

// Selects the paths in the file manager. A single path that no longer exists is shown through its nearest
// existing folder; several paths go as they are. Without the file manager's interface on bus (or when it
// refuses), the folders that hold the paths are opened instead.
void revealInFileManager(const QStringList& paths,
                         const QDBusConnection& bus = QDBusConnection::sessionBus());

// Opens a web address in the desktop's browser; false (logged) when no handler takes it.
bool openUrl(const QUrl& url);

// The nearest existing file or folder of path, climbing to parents; none when nothing of it exists.
std::optional<QString> nearestExisting(const QString& path);

} // namespace DesktopOpen
