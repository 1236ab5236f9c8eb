/*
 * Picks git's abort arguments for an operation and runs them once, reporting success or the mapped
 * error and dropping git's output.
 */
#include "Git/Commands/Merge/AbortOperationGitCommand.h"

#include "Git/GitRequestFactory.h"

QStringList AbortOperationGitCommand::arguments(Operation operation) {
    switch (operation) {
    case Operation::merge:
        return {QStringLiteral("reset"), QStringLiteral("--merge")};
    case Operation::rebase:
        return {QStringLiteral("rebase"), QStringLiteral("--abort")};
    case Operation::cherryPick:
        return {QStringLiteral("cherry-pick"), QStringLiteral("--abort")};
    case Operation::revert:
        return {QStringLiteral("revert"), QStringLiteral("--abort")};
    case Operation::am:
        return {QStringLiteral("am"), QStringLiteral("--abort")};
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here. Without a
    // default case, compilers can warn when a new enumerator is not handled.
    return {};
}

GitResult<> AbortOperationGitCommand::execute(const GitModule& gitModule, Operation operation) {
    const GitResponse response = gitRequest(gitModule, arguments(operation)).execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}
