#include "Git/Commands/Branches/CreateBranchGitCommand.h"

#include "Git/Commands/Branches/NewBranchCheckoutOutcome.h"
#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"

QStringList CreateBranchGitCommand::arguments(const QString& name, const QString& start, bool checkout,
                                              bool force) {
    if (!checkout)
        return {QStringLiteral("branch"), QStringLiteral("--no-track"), QStringLiteral("--"), name, start};
    QStringList arguments{QStringLiteral("checkout"), QStringLiteral("--no-track"), QStringLiteral("-b"),
                          name, start};
    if (force)
        arguments.append(QStringLiteral("--force"));
    // Without it, a start point that is also a file's name would be read as a path to restore.
    arguments.append(QStringLiteral("--"));
    return arguments;
}

GitResult<> CreateBranchGitCommand::execute(const GitModule& gitModule, const QString& name,
                                            const QString& start, bool checkout, bool force,
                                            JobMonitor& monitor) {
    if (GitResult<> refused = refuseOptionLike(name, QStringLiteral("branch name")); !refused)
        return refused;
    if (GitResult<> refused = refuseOptionLike(start, QStringLiteral("start point")); !refused)
        return refused;
    // A checkout of the new branch lets Git LFS download its files, from the default remote.
    GitRequestOptions options;
    if (checkout)
        options.credentialsFor = QStringList();
    const GitRequest request = gitRequest(gitModule, arguments(name, start, checkout, force), options);
    return newBranchCheckoutOutcome(request.execute(false, &monitor), monitor);
}
