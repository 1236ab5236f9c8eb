/*
 * Gives the stash sheets their job names, the optional message and the rows of the partial-stash
 * list, without touching widgets or running git. The scroll row refers to positions in the list
 * that partialStashRows returns.
 */
#include "Controllers/Sheets/Stashes/StashSheetSupport.h"

#include <algorithm>

#include "Extensions/Foundation/TextOrdering.h"
#include "Models/StashMessage.h"

namespace StashSheetSupport {

QString applyJobName(const StashRevision& stash) {
    return QStringLiteral("Apply stash '") + stashDisplayMessage(stash.header().message) + '\'';
}

QString removeJobName(const Stashes& stashes) {
    if (stashes.size() == 1)
        return QStringLiteral("Delete '") + stashes.front()->reflogName() + ' ' +
               stashes.front()->header().message + '\'';
    return QStringLiteral("Delete ") + QString::number(stashes.size()) + QStringLiteral(" stashes");
}

std::optional<QString> optionalMessage(const QString& text) {
    // Only a truly empty text counts as no message; one made of spaces is passed on unchanged.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

Files partialStashRows(const Files& changedFiles) {
    Files rows;
    QSet<QString> seen;
    for (const auto& file : changedFiles) {
        if (!file || seen.contains(file->path()))
            continue;
        // Remembering the path drops later entries for the same file, so each path gets one row.
        seen.insert(file->path());
        rows.push_back(file);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& left, const auto& right) {
        return localizedNumericCompare(left->path(), right->path(), Qt::CaseInsensitive) < 0;
    });
    return rows;
}

std::optional<int> partialStashScrollRow(const Files& rows, const QSet<QString>& preselected) {
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        // Rows are dereferenced without a null test, which holds for lists from partialStashRows.
        // The search ends at the first preselected path, whatever else is preselected.
        if (preselected.contains(rows[row]->path()))
            return row + 2 < static_cast<int>(rows.size()) ? row + 2 : row;
    }
    return std::nullopt;
}

} // namespace StashSheetSupport
