/*
 * Drops stashes one at a time, in the order dropOrder gives, asking for each one's current name
 * first. Dropping an entry renumbers those with a higher index, so going downwards leaves the
 * names still to come unchanged.
 */
#include "Git/Commands/Stashes/DropStashesGitCommand.h"

#include <algorithm>

#include "Extensions/Foundation/TextOrdering.h"
#include "Git/Commands/Stashes/StashEntryCheck.h"
#include "Git/GitRequestFactory.h"

namespace DropStashesGitCommand {

std::vector<std::shared_ptr<const StashRevision>>
dropOrder(std::vector<std::shared_ptr<const StashRevision>> stashes) {
    // The numeric comparison puts "stash@{10}" before "stash@{9}"; plain text order would do the
    // reverse.
    std::stable_sort(stashes.begin(), stashes.end(), [](const auto& left, const auto& right) {
        return localizedNumericCompare(left->reflogName(), right->reflogName(), Qt::CaseInsensitive) > 0;
    });
    return stashes;
}

GitResult<> execute(const GitModule& gitModule,
                    const std::vector<std::shared_ptr<const StashRevision>>& stashes, JobMonitor* monitor) {
    for (const auto& stash : dropOrder(stashes)) {
        // The name is looked up inside the loop, right before use, because one fetched earlier
        // could by now belong to another entry.
        const GitResult<QString> name =
            StashEntryCheck::currentReflogName(gitModule, stash->sha(), stash->reflogName());
        if (!name)
            return gitFailure(name.error());
        const QString reference = name->startsWith(QStringLiteral("stash")) ? "refs/" + *name : *name;
        const GitResponse response =
            gitRequest(gitModule, {"stash", "drop", reference}).execute(false, monitor);
        if (!response)
            return response.error().toResult();
    }
    return {};
}

} // namespace DropStashesGitCommand
