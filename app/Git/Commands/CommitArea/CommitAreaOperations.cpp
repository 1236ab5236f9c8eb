/*
 * Runs the git steps behind the commit area and reports what each did in plain structs. A commit
 * may be followed by a continue of the waiting cherry-pick sequence, and the two results are kept
 * apart. A stopped operation is continued by its own command, and the outcome then takes one of
 * three ways: nothing to commit, a lean-branching sync that goes on, or the plain result combined
 * with a submodule update.
 */
#include "Git/Commands/CommitArea/CommitAreaOperations.h"

#include "Git/Commands/LeanBranching/LeanBranchingSync.h"
#include "Git/Commands/LeanBranching/SyncState.h"
#include "Git/Commands/Rebase/ContinueRebaseGitCommand.h"
#include "Git/Commands/Repository/CommitGitCommand.h"
#include "Git/Commands/Repository/ContinueAmGitCommand.h"
#include "Git/Commands/Revision/ContinueCherryPickGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"

namespace CommitAreaOperations {

Committed commit(const std::shared_ptr<const GitModule>& gitModule, const QString& message,
                 const std::optional<QString>& signingKey, bool signOff, bool amend, bool commitAndPush,
                 bool continuePick, JobMonitor& monitor) {
    Committed committed{CommitGitCommand::execute(gitModule, message, signingKey, signOff, amend,
                                                  commitAndPush, false, monitor),
                        std::nullopt};
    // The order matters: the sequence is looked at after the commit went in, so a failed commit
    // never moves git on. A failed continue lands in continuedPick and leaves commit a success,
    // because the commit exists by then.
    if (committed.commit && continuePick && ContinueCherryPickGitCommand::sequenceWaits(*gitModule))
        committed.continuedPick = ContinueCherryPickGitCommand::execute(*gitModule);
    return committed;
}

Continued continueOperation(Stopped operation, const GitModule& gitModule,
                            const std::shared_ptr<CommitStore>& store, const SubmodulesToUpdate& submodules,
                            const std::optional<QString>& signingKey, JobMonitor& monitor) {
    Continued outcome;
    // Starts as a success, so the rebase case needs to store failures only.
    GitResult<> continued;
    switch (operation) {
    case Stopped::rebase: {
        const GitResult<ContinueRebaseGitCommand::Outcome> rebased =
            ContinueRebaseGitCommand::execute(gitModule);
        if (rebased && *rebased == ContinueRebaseGitCommand::Outcome::nothingToCommit) {
            // result stays at its default here, so a caller has to look at nothingToCommit before
            // it reads result as a finished continue.
            outcome.nothingToCommit = true;
            return outcome;
        }
        if (!rebased)
            continued = gitFailure(rebased.error());
        // A rebase of a lean-branching sync that stopped on conflicts: the sync goes on with the step that
        // stopped (its steps update the submodules themselves).
        if (continued && store && SyncState::exists(gitModule)) {
            outcome.syncWentOn = true;
            outcome.result = LeanBranching::runSteps(gitModule, *store, submodules, signingKey, monitor);
            // Read after the steps have run, since they can themselves end the rebase or leave one
            // stopped.
            outcome.rebaseEnded = !LeanBranching::rebaseInProgress(gitModule);
            return outcome;
        }
        break;
    }
    case Stopped::am:
        continued = ContinueAmGitCommand::execute(gitModule);
        break;
    case Stopped::cherryPick:
        continued = ContinueCherryPickGitCommand::execute(gitModule);
        break;
    }
    if (submodules.submodules.empty()) {
        outcome.result = continued;
        return outcome;
    }
    const GitResult<> updated =
        UpdateSubmodulesGitCommand::execute(gitModule, submodules, std::nullopt, monitor);
    outcome.result = continued ? updated : continued;
    return outcome;
}

} // namespace CommitAreaOperations
