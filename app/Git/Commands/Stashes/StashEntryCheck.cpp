#include "Git/Commands/Stashes/StashEntryCheck.h"

#include "Git/Commands/Stashes/RenameStashGitCommand.h"

namespace StashEntryCheck {

GitResult<QString> currentReflogName(const GitModule& gitModule, const Sha& stashId,
                                     const QString& shownName) {
    GitResult<QString> name = RenameStashGitCommand::getStashReflogName(gitModule, stashId.hexString());
    if (!name && name.error().is(ResultError::Kind::notFound))
        return gitFailure(ResultError::generic(QStringLiteral("The stash '") + shownName +
                                               QStringLiteral("' is no longer in the stash list; it was "
                                                              "dropped or changed meanwhile.")));
    return name;
}

} // namespace StashEntryCheck
