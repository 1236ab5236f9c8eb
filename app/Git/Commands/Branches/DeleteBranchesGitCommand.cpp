/*
 * Counts the commits that only the given tips still reach, and deletes branches with a forced
 * retry when git objects to an unmerged one. The two are separate: execute() does not count, so a
 * caller that wants to warn about lost commits must call lostCommitCount() first. When there is a
 * second run, its result replaces the first one's.
 */
#include "Git/Commands/Branches/DeleteBranchesGitCommand.h"

#include "Git/GitRequestFactory.h"

namespace DeleteBranchesGitCommand {

namespace {

// git's refusal to delete a branch that is not merged into HEAD or its upstream.
bool isNotFullyMerged(const GitResponse& response) {
    // This matches git's English message, so it depends on untranslated output.
    return !response && response.error().stdErr().contains(QLatin1String("is not fully merged"));
}

GitResponse deleteRun(const GitModule& gitModule,
                      const std::vector<std::shared_ptr<const LocalBranch>>& branches, bool force,
                      JobMonitor& monitor) {
    QStringList arguments{QStringLiteral("branch"), QStringLiteral("--delete")};
    if (force)
        arguments << QStringLiteral("--force");
    arguments << QStringLiteral("--");
    for (const auto& branch : branches)
        arguments << branch->name();
    return gitRequest(gitModule, arguments).execute(false, &monitor);
}

} // namespace

GitResult<int> lostCommitCount(const GitModule& gitModule, const QStringList& tips,
                               const QStringList& excluded) {
    QStringList arguments{QStringLiteral("rev-list"), QStringLiteral("--count")};
    arguments << tips;
    arguments << QStringLiteral("--not") << QStringLiteral("--single-worktree");
    // Each --exclude applies to the next --all, so they must come before it. If refs/heads/a has 3
    // commits of its own, excluding it gives 3; otherwise --all would include the tip itself and
    // the count would be 0.
    for (const QString& reference : excluded)
        arguments << QStringLiteral("--exclude=") + reference;
    arguments << QStringLiteral("--all");
    const GitResponse response = gitRequest(gitModule, arguments).execute(true);
    if (!response)
        return response.error().toResult<int>();
    bool ok = false;
    const int count = response->stdOut.trimmed().toInt(&ok);
    if (!ok)
        return gitFailure(ResultError::generic(QStringLiteral("Cannot count the commits of the branches: ") +
                                               response->stdOut.trimmed()));
    return count;
}

GitResult<> execute(const GitModule& gitModule,
                    const std::vector<std::shared_ptr<const LocalBranch>>& branches, bool force,
                    JobMonitor& monitor) {
    GitResponse deleted = deleteRun(gitModule, branches, force, monitor);
    if (!force && isNotFullyMerged(deleted)) {
        std::vector<std::shared_ptr<const LocalBranch>> kept;
        // Git deletes the branches it can even when it refuses others: of a (merged) and b (not
        // merged), only b is left. Naming a again would make the second run fail, so rev-parse
        // picks out those that still exist.
        for (const auto& branch : branches) {
            if (gitRequest(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                       QStringLiteral("--quiet"), branch->fullReference()})
                    .execute(true))
                kept.push_back(branch);
        }
        // With none left, the first run's failure stands.
        if (!kept.empty())
            deleted = deleteRun(gitModule, kept, true, monitor);
    }
    if (!deleted)
        return deleted.error().toResult();
    return {};
}

} // namespace DeleteBranchesGitCommand
