#pragma once

// File-system helpers shared by the whole application: the application's own files in the user's data
// folder, file sizes and modification times, the nearest existing folder above a path, and moving a
// damaged settings file out of the way.

#include <compare>
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A file's modification time as the file system keeps it, to the nanosecond: two writes within the same
// millisecond still give different times, so a change made by another process is not missed.
struct FileTime {
    int64_t seconds = 0;
    int64_t nanoseconds = 0;

    QDateTime toDateTime() const;
    friend auto operator<=>(const FileTime&, const FileTime&) = default;
};

// The data files in the application's folder.
enum class ApplicationSupportFile : uint8_t {
    accounts,           // "accounts.json": the hosting-service accounts
    legacyRepositories, // "repositories.json": the older form of the repository list
    repositories,       // "repositories.toml": the repository list
    session,            // "session.json": the saved windows, tabs and workspaces
};

namespace FileManager {

// The file name of one of the application's data files.
QString fileName(ApplicationSupportFile file);

// The application's folder in the user's data folder (Consts::Folders::applicationSupport), or none when
// the platform names no data folder (logged). The folder is not created.
std::optional<QString> tarnApplicationSupportDirectory();

// The path of file in the application's folder, which is created (with any missing folders above it)
// on every call; none when there is no folder or it cannot be created (logged).
std::optional<QString> applicationSupportUrl(ApplicationSupportFile file);

// The size in bytes of the item at path (a symbolic link itself, not its target), or none when it cannot
// be read.
std::optional<int64_t> fileSize(const QString& path);

// The nearest existing folder strictly above path (symbolic links followed); only the root may answer
// for itself. None when there is none.
std::optional<QString> nearestExistingDirectory(const QString& path);

// The modification time of the file at path (symbolic links followed), or none when the file is missing
// or its attributes cannot be read. Two absent times compare equal.
std::optional<FileTime> modificationDate(const QString& path);

// The whole content of a file that a repository (or anyone else) may have put in place, read without ever
// blocking: the open does not wait for a writer (a FIFO in place of the file) and anything but a regular
// file is refused. None when the file is missing, not regular or unreadable; errorText (when given) then
// says why.
// A file that Tarn extends in a working tree is read with links refused: the repository's own file, never
// the file a link in its place points to (a committed link could name any file of the user's).
// With byteLimit, only the file's first byteLimit bytes are read, however large it is.
enum class Links { follow, refuse };
std::optional<QByteArray> readRegularFile(const QString& path, QString* errorText = nullptr,
                                          Links links = Links::follow,
                                          std::optional<qint64> byteLimit = std::nullopt);
// Whether anything lies at path, a link whose target is gone included.
bool entryExists(const QString& path);

// A regular file (symbolic links followed) that can be opened for reading.
bool isReadableFile(const QString& path);

// Creates the folder with any missing folders above it; an existing folder is no failure. On failure
// errorText says why.
bool createDirectory(const QString& path, QString* errorText);

// The path as a file URL text ("file:///…"), the form the settings logs name files by.
QString fileUrlText(const QString& path);

} // namespace FileManager
