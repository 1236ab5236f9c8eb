#pragma once

// The rows of the Git LFS files window: every path that Git LFS lists and every locked path (also one that
// the file listing misses), each with its lock's owner, in natural order; the filter over path and owner;
// the rows to select again after the rows changed; and the texts of its lock and unlock jobs.
// Pure functions.

#include <map>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

struct LfsFile {
    QString path;
    // The lock's owner; none when the path is not locked.
    std::optional<QString> owner;

    friend bool operator==(const LfsFile&, const LfsFile&) = default;
};

namespace LfsFilesList {

// One row per listed path with its owner, one more per locked path that is not listed, sorted by path
// (case-insensitive, digit runs by value, in the current locale); the sort is stable.
std::vector<LfsFile> merged(const QStringList& filePaths, const std::map<QString, QString>& locks);

// The rows whose path or owner contains the filter (trimmed; no letter case, no locale); a filter of
// white space keeps every row.
std::vector<LfsFile> filtered(const std::vector<LfsFile>& rows, const QString& filter);

// For each remembered path in its order, the first row with exactly that path; paths that are gone add
// nothing.
std::vector<int> rowsToSelect(const std::vector<LfsFile>& rows, const QStringList& rememberedPaths);

// The status while a lock job runs: "Locking 'a'" for one path, else "Locking N files" ("Unlocking" when
// lock is false).
QString runningText(bool lock, const QStringList& paths);

} // namespace LfsFilesList
