#pragma once

// Continues a rebase that stopped, or skips the stopped commit when nothing differs from HEAD any more
// (a conflict resolved by taking HEAD's side), with the rebase helper program as git's editor.

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct ContinueRebaseGitCommand {
    static GitResult<> execute(const GitModule& gitModule);
    // The same with another editor program in place of the installed helper.
    static GitResult<> execute(const GitModule& gitModule, const QString& editorPath);
};
