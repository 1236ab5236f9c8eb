#pragma once

// Hands a unified diff that holds only the chosen hunks or lines to "git apply": into the working tree,
// into the index (stage) or backwards out of the index (unstage). A locked index and a patch that no
// longer fits are reported as their own errors. Into the index a hunk may match with one line of context
// ("-C1"); into the working tree every context line must match at the place the patch names, so that
// discarded lines can never land at another place (checked by a verbose trial run first).

#include <optional>

#include <QByteArray>
#include <QStringList>

#include "Models/GitModule.h"
#include "Models/GitResponseError.h"
#include "Models/GitResult.h"

class ApplyPartialPatchGitCommand {
public:
    static GitResult<> applyToWorkingTree(const GitModule& gitModule, const QByteArray& patch);
    static GitResult<> stage(const GitModule& gitModule, const QByteArray& patch);
    static GitResult<> unstage(const GitModule& gitModule, const QByteArray& patch);

    static GitResult<> execute(const GitModule& gitModule, const QByteArray& patch,
                               const QStringList& arguments);

    // patchDoesNotApply when git's verbose output says it would move a hunk or reduce its context.
    static std::optional<ResultError> misplacedHunkError(const QString& verboseOutput);

private:
    static GitResult<> failure(const GitResponseError& error);
};
