#pragma once

// Hands a unified diff that holds only the chosen hunks or lines to "git apply": into the working tree,
// into the index (stage) or backwards out of the index (unstage). Runs git once; a locked index and a
// patch that no longer fits are reported as their own errors.

#include <QByteArray>
#include <QStringList>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

class ApplyPartialPatchGitCommand {
public:
    static GitResult<> applyToWorkingTree(const GitModule& gitModule, const QByteArray& patch);
    static GitResult<> stage(const GitModule& gitModule, const QByteArray& patch);
    static GitResult<> unstage(const GitModule& gitModule, const QByteArray& patch);

    static GitResult<> execute(const GitModule& gitModule, const QByteArray& patch,
                               const QStringList& arguments);
};
