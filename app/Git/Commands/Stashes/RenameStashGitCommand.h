#pragma once

// Changes a stash's message by rebuilding the stash commit with the same tree and parents, storing it as
// a new stash entry and dropping the old one.

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/StepsResult.h"

struct RenameStashGitCommand {
    // reflogName is the entry's selector ("stash@{2}"). A failure after the new entry was stored leaves
    // both entries in place, and is told as one after a change.
    static StepsResult execute(const GitModule& gitModule, const QString& reflogName, const QString& message,
                               JobMonitor* monitor = nullptr);
    // The current selector of the stash entry whose commit is stashId; notFound when no entry has it.
    static GitResult<QString> getStashReflogName(const GitModule& gitModule, const QString& stashId);
};
