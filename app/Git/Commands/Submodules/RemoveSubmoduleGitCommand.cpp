/*
 * Runs two git commands in order and stops at the first that fails, handing back its error
 * together with whether an earlier one had succeeded.
 */
#include "Git/Commands/Submodules/RemoveSubmoduleGitCommand.h"

#include "Git/GitRequestFactory.h"

StepsResult RemoveSubmoduleGitCommand::execute(const GitModule& gitModule, const QString& path) {
    // --force lets deinit empty the folder even when it holds local changes, which are lost.
    const QList<QStringList> runs{{QStringLiteral("submodule"), QStringLiteral("deinit"),
                                   QStringLiteral("--force"), QStringLiteral("--"), path},
                                  {QStringLiteral("rm"), QStringLiteral("-r"), QStringLiteral("--"), path}};
    bool changed = false;
    for (const QStringList& arguments : runs) {
        const GitResponse response = gitRequest(gitModule, arguments).execute(false);
        if (!response)
            return StepsResult(response.error().toResult(), changed);
        changed = true;
    }
    return {};
}
