/*
 * Puts together the operations that move the user to another branch or commit, leaving the running
 * to the local-changes engine. Each function first has forModule set up the repository, the stash
 * message and the submodules, then pushes its steps in the order they have to run. A step joins a
 * status text, a lambda that calls one git command, the refusal kind that allows a retry, and the
 * notice for that retry. The git commands sit inside the lambdas, which capture shared pointers
 * and values by copy, so a step still has its data after the function has returned.
 */
#include "Git/Commands/Operations/BranchSwitchOperations.h"

#include "Git/Commands/Branches/CreateBranchGitCommand.h"
#include "Git/Commands/Branches/TrackRemoteBranchGitCommand.h"
#include "Git/Commands/Repository/CheckoutGitCommand.h"
#include "Git/Commands/Repository/CheckoutRevisionGitCommand.h"
#include "Git/Commands/Repository/FastForwardMergeGitCommand.h"

namespace {

// Shared by the branch and the revision checkout so that both show the same status. The static is
// built once, on first use, and lives until the program ends, so handing out a reference is sound.
const QString& checkoutStatus() {
    static const QString text = QStringLiteral("Checkout\u2026");
    return text;
}

} // namespace

// Gives one step, or two when fastForwardTo is set. branch is dereferenced here for the stash
// message, so it must not be null, while a null fastForwardTo just means no second step. force
// reaches the checkout alone; the fast-forward has no such switch.
LocalChangesOperation BranchSwitchOperations::checkoutBranch(
    std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const LocalBranch> branch,
    std::shared_ptr<const RemoteBranch> fastForwardTo, bool force, const QString& headName,
    SubmodulesToUpdate submodules, const QDateTime& now) {
    LocalChangesOperation result = LocalChangesOperation::forModule(
        gitModule, LocalChangesOperation::switchAutostashMessage(headName, branch->name(), false, now),
        std::move(submodules));
    result.steps.push_back({checkoutStatus(),
                            [gitModule, branch, force](JobMonitor& monitor) {
                                return CheckoutGitCommand::execute(*gitModule, *branch, force, monitor);
                            },
                            ResultError::Kind::checkoutLocalChangesWouldBeOverwritten,
                            LocalChangesOperation::checkoutRetryNotice()});
    // This step has to come after the checkout, because git merges into the branch HEAD is on; run
    // earlier, it would move the branch being left. It names the merge's own refusal kind, since
    // the checkout may pass and the merge still be refused for local changes.
    if (fastForwardTo)
        result.steps.push_back({QStringLiteral("Fast-forwarding\u2026"),
                                [gitModule, fastForwardTo](JobMonitor& monitor) {
                                    return FastForwardMergeGitCommand::execute(*gitModule, *fastForwardTo,
                                                                               monitor);
                                },
                                ResultError::Kind::mergeLocalChangesWouldBeOverwritten,
                                LocalChangesOperation::fastForwardRetryNotice()});
    return result;
}

LocalChangesOperation BranchSwitchOperations::checkoutRevision(std::shared_ptr<const GitModule> gitModule,
                                                               const Sha& sha, const QString& shortName,
                                                               bool force, const QString& headName,
                                                               SubmodulesToUpdate submodules,
                                                               const QDateTime& now) {
    // The flag is true here and false in the other three functions: the target is a commit, not a
    // branch, and shortName stands in for a branch name.
    LocalChangesOperation result = LocalChangesOperation::forModule(
        gitModule, LocalChangesOperation::switchAutostashMessage(headName, shortName, true, now),
        std::move(submodules));
    result.steps.push_back({checkoutStatus(),
                            [gitModule, sha, force](JobMonitor& monitor) {
                                return CheckoutRevisionGitCommand::execute(*gitModule, sha, force, monitor);
                            },
                            ResultError::Kind::checkoutLocalChangesWouldBeOverwritten,
                            LocalChangesOperation::checkoutRetryNotice()});
    return result;
}

LocalChangesOperation BranchSwitchOperations::createBranch(std::shared_ptr<const GitModule> gitModule,
                                                           const QString& name, const QString& start,
                                                           bool checkout, bool force, const QString& headName,
                                                           SubmodulesToUpdate submodules,
                                                           const QDateTime& now) {
    // The stash message names the new branch even when it is not checked out.
    LocalChangesOperation result = LocalChangesOperation::forModule(
        gitModule, LocalChangesOperation::switchAutostashMessage(headName, name, false, now),
        checkout ? std::move(submodules) : SubmodulesToUpdate{});
    // Creating and switching are one step: checkout is handed to the command, so no separate
    // checkout follows that could fail after the branch was made.
    result.steps.push_back({QStringLiteral("Creating branch\u2026"),
                            [gitModule, name, start, checkout, force](JobMonitor& monitor) {
                                return CreateBranchGitCommand::execute(*gitModule, name, start, checkout,
                                                                       force, monitor);
                            },
                            ResultError::Kind::checkoutLocalChangesWouldBeOverwritten,
                            LocalChangesOperation::checkoutRetryNotice()});
    return result;
}

LocalChangesOperation
BranchSwitchOperations::trackRemoteBranch(std::shared_ptr<const GitModule> gitModule,
                                          std::shared_ptr<const RemoteBranch> remoteBranch,
                                          const QString& localName, bool force, const QString& headName,
                                          SubmodulesToUpdate submodules, const QDateTime& now) {
    LocalChangesOperation result = LocalChangesOperation::forModule(
        gitModule, LocalChangesOperation::switchAutostashMessage(headName, localName, false, now),
        std::move(submodules));
    // The status text is made now, not when the step runs, so remoteBranch must not be null at
    // this point. A remote branch named origin/main gives "Tracking 'origin/main'…", whereas the
    // stash message above uses localName, the branch the user ends up on.
    result.steps.push_back({QStringLiteral("Tracking '") + remoteBranch->name() + QStringLiteral("'\u2026"),
                            [gitModule, remoteBranch, localName, force](JobMonitor& monitor) {
                                return TrackRemoteBranchGitCommand::execute(*gitModule, *remoteBranch,
                                                                            localName, force, monitor);
                            },
                            ResultError::Kind::checkoutLocalChangesWouldBeOverwritten,
                            LocalChangesOperation::checkoutRetryNotice()});
    return result;
}
