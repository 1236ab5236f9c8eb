/*
 * Supplies the stash sheets with job names, list rows and the git steps that run inside a job. The
 * naming and row functions work only on their arguments. The git functions pass the job's monitor
 * on to a command and return its result; applyStash first looks up where the stash is now.
 */
#include "Controllers/Sheets/Stashes/StashJobs.h"

#include <algorithm>

#include "Extensions/Foundation/TextOrdering.h"
#include "Git/Commands/Stashes/ApplyStashGitCommand.h"
#include "Git/Commands/Stashes/DropStashesGitCommand.h"
#include "Git/Commands/Stashes/StashChangesGitCommand.h"
#include "Git/Commands/Stashes/StashEntryCheck.h"
#include "Git/Commands/Stashes/StashFilesGitCommand.h"
#include "Models/StashMessage.h"

namespace StashJobs {

QString applyJobName(const StashRevision& stash) {
    return QStringLiteral("Apply stash '") + stashDisplayMessage(stash.header().message) + '\'';
}

QString removeJobName(const Stashes& stashes) {
    // A single stash is named by its selector and its full header message, not the shortened
    // display form. Any other count, zero included, gives the plural text.
    if (stashes.size() == 1)
        return QStringLiteral("Delete '") + stashes.front()->reflogName() + ' ' +
               stashes.front()->header().message + '\'';
    return QStringLiteral("Delete ") + QString::number(stashes.size()) + QStringLiteral(" stashes");
}

std::optional<QString> optionalMessage(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

Files partialStashRows(const Files& changedFiles) {
    Files rows;
    QSet<QString> seen;
    for (const auto& file : changedFiles) {
        // Null entries are skipped, and the first entry of a path wins, so the order of the input
        // decides which one is kept.
        if (!file || seen.contains(file->path()))
            continue;
        seen.insert(file->path());
        rows.push_back(file);
    }
    // Digit runs compare as numbers, so "a2" comes before "a10". The stable sort keeps the input
    // order of paths that compare equal, such as those differing only in case.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& left, const auto& right) {
        return localizedNumericCompare(left->path(), right->path(), Qt::CaseInsensitive) < 0;
    });
    return rows;
}

std::optional<int> partialStashScrollRow(const Files& rows, const QSet<QString>& preselected) {
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        // Aims two rows further so that some rows after the match show too. With 5 rows, a match
        // at row 1 gives 3; a match at row 3 gives 3, because row 5 does not exist.
        if (preselected.contains(rows[row]->path()))
            return row + 2 < static_cast<int>(rows.size()) ? row + 2 : row;
    }
    return std::nullopt;
}

GitResult<bool> createStash(const GitModule& gitModule, const std::optional<QString>& message,
                            bool stageNewFiles, JobMonitor& monitor) {
    return StashChangesGitCommand::execute(gitModule, message, stageNewFiles, &monitor);
}

GitResult<> partialStash(const GitModule& gitModule, const std::optional<QString>& message,
                         const Files& files, JobMonitor& monitor) {
    return StashFilesGitCommand::execute(gitModule, message, files, &monitor);
}

GitResult<> applyStash(const GitModule& gitModule, const StashRevision& stash, bool pop,
                       JobMonitor& monitor) {
    // The selector read with the list may be out of date: after a new stash, the entry that was
    // stash@{0} is stash@{1}. The lookup by commit id gives the current name, and a failure stops
    // before anything is applied.
    const GitResult<QString> name =
        StashEntryCheck::currentReflogName(gitModule, stash.sha(), stash.reflogName());
    if (!name)
        return gitFailure(name.error());
    return ApplyStashGitCommand::execute(gitModule, *name, pop, &monitor);
}

GitResult<> dropStashes(const GitModule& gitModule, const Stashes& stashes, JobMonitor& monitor) {
    // Hands over the whole revisions rather than selectors, since dropping one entry renumbers
    // those after it.
    return DropStashesGitCommand::execute(gitModule, stashes, &monitor);
}

} // namespace StashJobs
