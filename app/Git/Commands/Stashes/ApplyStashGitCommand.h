#pragma once

// Applies or pops a stash, keeping its staged state where git can.

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct ApplyStashGitCommand {
    // name is a stash selector ("stash@{0}", passed as "refs/stash@{0}") or another stash revision. When
    // the staged state cannot be restored, the stash is applied once more without it.
    static GitResult<> execute(const GitModule& gitModule, const QString& name, bool pop,
                               JobMonitor* monitor = nullptr);
};
