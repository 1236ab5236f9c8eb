/*
 * Runs git stash apply or pop with the index first, and a second time without it only if git
 * refused because of the index.
 */
#include "Git/Commands/Stashes/ApplyStashGitCommand.h"

#include "Git/GitRequestFactory.h"

GitResult<> ApplyStashGitCommand::execute(const GitModule& gitModule, const QString& name, bool pop,
                                          JobMonitor* monitor) {
    const QString stash = name.startsWith(QStringLiteral("stash")) ? "refs/" + name : name;
    const QString verb = pop ? QStringLiteral("pop") : QStringLiteral("apply");
    const GitResponse first =
        gitRequest(gitModule, {"stash", verb, "--index", stash}).execute(false, monitor);
    if (first)
        return {};
    // Only this message leads to the second try; any other failure, such as conflicts in the
    // working tree, is returned as it is.
    if (!first.error().is(GitResponseError::Kind::unknownError) ||
        !first.error().stdErr().contains(QStringLiteral("conflicts in index. Try without --index.")))
        return first.error().toResult();
    const GitResponse second = gitRequest(gitModule, {"stash", verb, stash}).execute(false, monitor);
    if (!second)
        return second.error().toResult();
    return {};
}
