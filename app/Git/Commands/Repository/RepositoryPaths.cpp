#include "Git/Commands/Repository/RepositoryPaths.h"

#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Git/GitWorkTree.h"

GitResult<QString> showTopLevel(const QString& path) {
    const GitRequest request =
        gitRequestInFolder(path, {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult<QString>();
    QString root = response->stdOut;
    while (root.startsWith('\n') || root.startsWith('\r'))
        root.remove(0, 1);
    while (root.endsWith('\n') || root.endsWith('\r'))
        root.chop(1);
    return root;
}

GitResult<QString> hooksDirectory(const GitModule& gitModule) {
    // The folder git would use, not the none that the trust guard gives the runs that may run hooks.
    const GitRequest request = gitRequest(
        gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QStringLiteral("hooks")},
        {.hooksFolderAsConfigured = true});
    const GitResponse response = request.execute(true);
    if (!response)
        return response.error().toResult<QString>();
    const QString text = response->stdOut.trimmed();
    if (text.isEmpty())
        return gitFailure(ResultError::notFound());
    // "~/" is kept as git wrote it; git itself never prints it for this query.
    if (text.startsWith(QLatin1String("~/")) || text.startsWith(QLatin1Char('/')))
        return text;
    // Relative to the folder git ran in.
    return gitWorkTree(gitModule) + QLatin1Char('/') + text;
}
