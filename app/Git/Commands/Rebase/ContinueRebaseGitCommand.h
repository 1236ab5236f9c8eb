#pragma once

// Continues a rebase that stopped, and skips the commit it stopped at when the user asks for that, both
// with the rebase helper program as git's editor, with Tarn's comment character and the cleanup that keeps
// the messages the helper restores whole.
//
// A continue never skips. Where the rebase stopped at a commit that is still to be made (a conflict, or a
// patch that did not apply) and nothing is staged for it, git would drop the commit without a word (it
// became empty); there the continue does not run git and says so, so that the user decides (change the
// files, or skip the commit). A stop for amending, at a "break" or after a failed "exec" has no commit
// left to make and continues whatever is staged.

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct ContinueRebaseGitCommand {
    enum class Outcome {
        continued,
        // Nothing staged for the commit the rebase stopped at; git did not run.
        nothingToCommit,
    };

    static GitResult<Outcome> execute(const GitModule& gitModule);
    // The same with another editor program in place of the installed helper.
    static GitResult<Outcome> execute(const GitModule& gitModule, const QString& editorPath);

    // "rebase --skip": the commit the rebase stopped at is left out, the working tree's changes to tracked
    // files go, and the rebase goes on.
    static GitResult<> skip(const GitModule& gitModule);
    static GitResult<> skip(const GitModule& gitModule, const QString& editorPath);

    // The rebase stopped at a commit that is still to be made: a pick, reword, squash or fixup that
    // conflicted (git's merge-based rebase left its message and is not stopped to amend), or a patch of
    // the patch-based rebase that did not apply. Reads git's state files only.
    static bool stoppedAtCommit(const GitModule& gitModule);
};
