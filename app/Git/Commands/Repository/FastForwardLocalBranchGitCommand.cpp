/*
 * Takes one of two roads, depending on whether the branch is the active one. The active branch
 * goes through git's merge, which also updates the index and the working tree. For another branch
 * a chain of checks runs first, and each one ends the run on failure: no worktree has it checked
 * out, both ends resolve to commits, and the current commit is an ancestor of the target. Only
 * then is the reference written, with the same two ids that the ancestor check used.
 */
#include "Git/Commands/Repository/FastForwardLocalBranchGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Models/Sha.h"

namespace {

// The commit id that a full reference name points at.
GitResult<QString> resolveCommit(const GitModule& gitModule, const QString& fullReference,
                                 JobMonitor& monitor) {
    // The "^{commit}" suffix makes git follow a tag to its commit and fail when the name leads to
    // no commit.
    const GitResponse response =
        gitRequest(gitModule,
                   {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                    QStringLiteral("--end-of-options"), fullReference + QStringLiteral("^{commit}")})
            .execute(false, &monitor);
    if (!response)
        return response.error().toResult<QString>();
    const QString id = response->stdOut.trimmed();
    // The id becomes an argument of the later git runs, so anything but a plain id stops here.
    if (!Sha::fromHexString(id))
        return gitFailure(ResultError::parseError(QStringLiteral("Not a commit id: '") + id + '\''));
    return id;
}

// The worktree folder that has fullReference checked out, if any ("git worktree list --porcelain").
GitResult<std::optional<QString>> worktreeWithBranch(const GitModule& gitModule,
                                                     const QString& fullReference) {
    const GitResponse response = gitRequest(gitModule, {QStringLiteral("worktree"), QStringLiteral("list"),
                                                        QStringLiteral("--porcelain")})
                                     .execute(false);
    if (!response)
        return response.error().toResult<std::optional<QString>>();
    // Each worktree's block starts with its "worktree" line and names the branch further down, so
    // the folder is remembered until then. "worktree /a" followed by "branch refs/heads/x" gives
    // "/a" for refs/heads/x. A detached worktree has no "branch" line and never matches.
    QString folder;
    for (const QString& line : response->stdOut.split('\n')) {
        if (line.startsWith(QStringLiteral("worktree ")))
            folder = line.mid(9);
        else if (line == QStringLiteral("branch ") + fullReference)
            return std::optional<QString>(folder);
    }
    return std::optional<QString>();
}

} // namespace

GitResult<> FastForwardLocalBranchGitCommand::execute(const GitModule& gitModule, const LocalBranch& branch,
                                                      JobMonitor& monitor) {
    const std::optional<QString>& upstream = branch.upstreamFullReference();
    if (!upstream)
        return gitFailure(ResultError::bug(QStringLiteral(
            "Fast-forward can be used only for local branches with a remote tracking reference")));
    if (branch.isActive()) {
        const GitResponse response =
            gitRequest(gitModule, {QStringLiteral("merge"), QStringLiteral("--ff-only"), *upstream})
                .execute(false, &monitor);
        if (!response)
            return response.error().toResult();
        return {};
    }

    // Moving the reference directly would also take a branch backwards or sideways, or change what another
    // worktree has checked out under its feet.
    const GitResult<std::optional<QString>> checkedOut =
        worktreeWithBranch(gitModule, branch.fullReference());
    if (!checkedOut)
        return gitFailure(checkedOut.error());
    if (*checkedOut)
        return gitFailure(ResultError::generic(QStringLiteral("The branch '") + branch.name() +
                                               QStringLiteral("' is checked out in the worktree '") +
                                               **checkedOut + QStringLiteral("'. Fast-forward it there.")));
    const GitResult<QString> current = resolveCommit(gitModule, branch.fullReference(), monitor);
    if (!current)
        return gitFailure(current.error());
    // Both names are turned into ids before the comparison. If the upstream moves afterwards, the
    // branch still goes to the commit that was checked.
    const GitResult<QString> target = resolveCommit(gitModule, *upstream, monitor);
    if (!target)
        return gitFailure(target.error());
    // A commit counts as its own ancestor, so a branch that is already level with its upstream
    // passes too.
    const GitResponse ancestor = gitRequest(gitModule, {QStringLiteral("merge-base"),
                                                        QStringLiteral("--is-ancestor"), *current, *target})
                                     .execute(true, &monitor);
    if (!ancestor) {
        // Exit status 1 is git's answer "not an ancestor". Other statuses, such as 128, mean that
        // the check itself failed and keep git's own error.
        if (ancestor.error().is(GitResponseError::Kind::unknownError) && ancestor.error().status() == 1)
            return gitFailure(
                ResultError::generic(QStringLiteral("The branch '") + branch.name() +
                                     QStringLiteral("' cannot be fast-forwarded to '") + *upstream +
                                     QStringLiteral("': it has commits that the upstream lacks.")));
        return ancestor.error().toResult();
    }
    // The old value makes git refuse when the branch moved since it was read.
    const GitResponse response =
        gitRequest(gitModule, {QStringLiteral("update-ref"), branch.fullReference(), *target, *current})
            .execute(false, &monitor);
    if (!response)
        return response.error().toResult();
    return {};
}
