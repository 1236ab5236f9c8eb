#pragma once

// Finds a stash entry by its commit id rather than by its place in the stash list, so that an operation on
// a stash the user chose acts on that stash even when stashes were made or dropped since the list was read
// (each one renumbers the entries after it).

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Sha.h"

namespace StashEntryCheck {

// The entry's current selector ("stash@{3}"); a failure naming shownName when no entry has the commit
// any more.
GitResult<QString> currentReflogName(const GitModule& gitModule, const Sha& stashId,
                                     const QString& shownName);

} // namespace StashEntryCheck
