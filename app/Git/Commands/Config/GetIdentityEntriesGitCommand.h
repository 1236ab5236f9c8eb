#pragma once

// The user name and e-mail entries that git reads for a repository, with the scope of each, as
// "config --show-scope --get-regexp user\.name|user\.email" lists them: one "<scope>\t<key> <value>" line
// per entry, includes followed. Fails quietly (no log line) when git does.

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct GetIdentityEntriesGitCommand {
    static GitResult<QString> execute(const GitModule& gitModule);
};
