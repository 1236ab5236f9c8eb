#pragma once

// File-system helpers that the settings loaders and their change detection share.

#include <compare>
#include <cstdint>
#include <optional>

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

namespace FileManager {

// The modification time of the file at path (symbolic links followed), or none when the file is missing
// or its attributes cannot be read. Two absent times compare equal.
std::optional<FileTime> modificationDate(const QString& path);

// Moves a damaged file out of the way: to its own path with ".bad" appended, first removing an older
// entry of that name. True when the file now lies there; otherwise logs "failed to move '<file URL>'
// aside:", a line feed and the error, and the file stays where it was.
bool moveAside(const QString& path);

// A regular file (symbolic links followed) that can be opened for reading.
bool isReadableFile(const QString& path);

// Creates the folder with any missing folders above it; an existing folder is no failure. On failure
// errorText says why.
bool createDirectory(const QString& path, QString* errorText);

// The path as a file URL text ("file:///…"), the form the settings logs name files by.
QString fileUrlText(const QString& path);

} // namespace FileManager
