#pragma once

// Starts an interactive rebase whose instruction list and commit messages git hands to the rebase helper
// program (tarn_ri), which lets the interactive-rebase window answer.

#include <optional>

#include <QString>
#include <QStringList>

#include "Git/GitEnvironment.h"
#include "Models/GitModule.h"
#include "Models/GitPoint.h"
#include "Models/GitResult.h"

struct RebaseInteractiveGitCommand {
    // Without a destination the whole history down to the root is rebased. Every instruction line ends
    // with instructionPrefix and the commit's full id. A rebase with nothing to do, or one that stopped at
    // a conflict, is a success (the repository state tells the rest).
    static GitResult<> execute(const GitModule& gitModule, const GitPoint* destination,
                               const std::optional<QString>& gpgKey, const QString& instructionPrefix);
    // The same with another editor program in place of the installed helper.
    static GitResult<> execute(const GitModule& gitModule, const GitPoint* destination,
                               const std::optional<QString>& gpgKey, const QString& instructionPrefix,
                               const QString& editorPath);
    // The same with entries on top of the git environment (the rebase window's socket for the helper).
    static GitResult<> execute(const GitModule& gitModule, const GitPoint* destination,
                               const std::optional<QString>& gpgKey, const QString& instructionPrefix,
                               const QString& editorPath, const EnvPairs& environment);

    static QStringList arguments(const GitPoint* destination, const std::optional<QString>& gpgKey,
                                 const QString& instructionPrefix, const QString& editorPath,
                                 const QString& gpgScriptPath);
};
