#include "Git/Commands/Submodules/RemoveSubmoduleGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<> RemoveSubmoduleGitCommand::execute(const GitModule& gitModule, const QString& path) {
    const QList<QStringList> runs{{QStringLiteral("submodule"), QStringLiteral("deinit"),
                                   QStringLiteral("--force"), QStringLiteral("--"), path},
                                  {QStringLiteral("rm"), QStringLiteral("-r"), QStringLiteral("--"), path}};
    for (const QStringList& arguments : runs) {
        const GitResponse response = gitRequest(gitModule, arguments).execute(false);
        if (!response)
            return response.error().toResult();
    }
    return {};
}
