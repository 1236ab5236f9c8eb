/*
 * Builds and narrows the rows of the LFS files list without keeping any state. The rows come from
 * merged(), go through filtered(), and rowsToSelect() then turns remembered paths into indexes.
 * Those indexes hold only for the very vector passed in, so the selection has to be worked out
 * after filtering.
 */
#include "Controllers/Sheets/GitLfs/LfsFilesList.h"

#include <algorithm>
#include <set>

#include "Extensions/Foundation/TextOrdering.h"

namespace LfsFilesList {

std::vector<LfsFile> merged(const QStringList& filePaths, const std::map<QString, QString>& locks) {
    std::vector<LfsFile> rows;
    // Keeps a locked path that is also listed from getting a second row. Files b and a10 with
    // locks a9 (Ann) and b (Bo) give a9 (Ann), a10 (no owner) and b (Bo).
    std::set<QString> listed;
    rows.reserve(static_cast<size_t>(filePaths.size()) + locks.size());
    for (const QString& path : filePaths) {
        const auto lock = locks.find(path);
        rows.push_back(
            LfsFile{path, lock == locks.end() ? std::nullopt : std::optional<QString>(lock->second)});
        listed.insert(path);
    }
    for (const auto& [path, owner] : locks) {
        if (!listed.contains(path))
            rows.push_back(LfsFile{path, owner});
    }
    // Paths that compare equal keep the order of insertion, so listed files stay ahead of rows
    // that come from the locks alone.
    std::stable_sort(rows.begin(), rows.end(), [](const LfsFile& left, const LfsFile& right) {
        return localizedNumericCompare(left.path, right.path, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

std::vector<LfsFile> filtered(const std::vector<LfsFile>& rows, const QString& filter) {
    const QString text = filter.trimmed();
    if (text.isEmpty())
        return rows;
    std::vector<LfsFile> kept;
    for (const LfsFile& row : rows) {
        // An unlocked row has no owner to search and can match by its path only.
        if (row.path.contains(text, Qt::CaseInsensitive) ||
            (row.owner && row.owner->contains(text, Qt::CaseInsensitive)))
            kept.push_back(row);
    }
    return kept;
}

std::vector<int> rowsToSelect(const std::vector<LfsFile>& rows, const QStringList& rememberedPaths) {
    std::vector<int> selected;
    for (const QString& path : rememberedPaths) {
        const auto found =
            std::find_if(rows.begin(), rows.end(), [&path](const LfsFile& row) { return row.path == path; });
        if (found != rows.end())
            selected.push_back(static_cast<int>(found - rows.begin()));
    }
    return selected;
}

QString runningText(bool lock, const QStringList& paths) {
    const QString verb = lock ? QStringLiteral("Locking ") : QStringLiteral("Unlocking ");
    // No paths at all takes the plural form too: "Locking 0 files".
    if (paths.size() == 1)
        return verb + QLatin1Char('\'') + paths.front() + QLatin1Char('\'');
    return verb + QString::number(paths.size()) + QStringLiteral(" files");
}

} // namespace LfsFilesList
