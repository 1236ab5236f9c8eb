#include "Git/Commands/Stashes/ApplyStashGitCommand.h"

#include "Git/GitRequest.h"

GitResult<> ApplyStashGitCommand::execute(const GitModule& gitModule, const QString& name, bool pop,
                                          JobMonitor* monitor) {
    const QString stash = name.startsWith(QStringLiteral("stash")) ? "refs/" + name : name;
    const QString verb = pop ? QStringLiteral("pop") : QStringLiteral("apply");
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList{"stash", verb, "--index", stash};
    const GitResponse first = request.execute(false, monitor);
    if (first)
        return {};
    if (!first.error().is(GitResponseError::Kind::unknownError) ||
        !first.error().stdErr().contains(QStringLiteral("conflicts in index. Try without --index.")))
        return first.error().toResult();
    request.command = QStringList{"stash", verb, stash};
    const GitResponse second = request.execute(false, monitor);
    if (!second)
        return second.error().toResult();
    return {};
}
