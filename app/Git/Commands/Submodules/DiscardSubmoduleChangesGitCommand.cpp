#include "Git/Commands/Submodules/DiscardSubmoduleChangesGitCommand.h"

#include <QDir>

#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/GitRequestFactory.h"

GitResult<> DiscardSubmoduleChangesGitCommand::execute(const GitModule& gitModule, const QString& path) {
    const QString folder = QDir(gitModule.path()).filePath(path);
    const GitResult<std::shared_ptr<const GitModule>> submodule =
        OpenRepositoryGitCommand::executeCheckoutIn(folder);
    if (!submodule)
        return gitFailure(submodule.error());
    const QList<std::pair<const GitModule*, QStringList>> runs{
        {submodule->get(), {QStringLiteral("reset"), QStringLiteral("--hard"), QStringLiteral("HEAD")}},
        {submodule->get(), {QStringLiteral("clean"), QStringLiteral("-f")}},
        {&gitModule,
         {QStringLiteral("submodule"), QStringLiteral("update"), QStringLiteral("--init"),
          QStringLiteral("--recursive"), QStringLiteral("--"), path}}};
    for (const auto& [module, arguments] : runs) {
        // The update may fetch the submodule's commits, from the hosts of the repository's remotes.
        const GitResponse response =
            gitRequest(*module, arguments, {.credentialsFor = RemoteCommandSupport::remoteNames(gitModule)})
                .execute(false);
        if (!response)
            return response.error().toResult();
    }
    return {};
}
