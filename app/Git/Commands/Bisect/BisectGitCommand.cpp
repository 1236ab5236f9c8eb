/*
 * Runs one git bisect subcommand and reports its outcome, treating the discovery of the culprit
 * commit as a failure.
 */
#include "Git/Commands/Bisect/BisectGitCommand.h"

#include "Git/GitRequestFactory.h"

QString BisectGitCommand::name(BisectCommand command) {
    switch (command) {
    case BisectCommand::start:
        return QStringLiteral("start");
    case BisectCommand::skip:
        return QStringLiteral("skip");
    case BisectCommand::reset:
        return QStringLiteral("reset");
    case BisectCommand::good:
        return QStringLiteral("good");
    case BisectCommand::bad:
        return QStringLiteral("bad");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

GitResult<> BisectGitCommand::execute(const GitModule& gitModule, BisectCommand command,
                                      JobMonitor* monitor) {
    const GitRequest request = gitRequest(gitModule, {"bisect", name(command)});
    const GitResponse response = request.execute(false, monitor);
    if (!response)
        return response.error().toResult();
    // Git exits successfully when it names the culprit, so the exit status cannot tell this step
    // from an ordinary one and the output text decides.
    if (response->stdOut.contains(QStringLiteral("is the first bad commit")))
        return gitFailure(ResultError::generic(response->stdOut));
    return {};
}
