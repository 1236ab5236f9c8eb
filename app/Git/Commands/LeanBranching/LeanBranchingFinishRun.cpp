/*
 * Checks whether a lean branch can be finished, plans the finish and carries it out. The branches
 * found in one references snapshot go to problem(), which gives a reason for the user, and to
 * plan(), which checks again more strictly and records the commit count and whether the local main
 * must move first. The plan then drives run(), where mergeType() picks the kind of merge. The
 * checks rest on pairs of commit counts between two branches, and run() does not repeat them.
 */
#include "Git/Commands/LeanBranching/LeanBranchingFinishRun.h"

#include "Extensions/Bt/LibraryReads.h"
#include "Git/Commands/LeanBranching/LeanBranchingMainBranch.h"
#include "Git/Commands/Repository/CheckoutGitCommand.h"
#include "Git/Commands/Repository/FastForwardLocalBranchGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"

namespace LeanBranchingFinishRun {

namespace {

QString quoted(const Reference& reference) {
    return QLatin1Char('\'') + reference.name() + QLatin1Char('\'');
}

} // namespace

// Each upstream is looked up only when its local branch exists, so a null upstream can mean either
// a missing branch or one without an upstream.
FinishBranches branches(const GitModule& gitModule, const RepositoryReferences& references,
                        const std::optional<QString>& configuredMain, const CommitStore& commitStore) {
    FinishBranches result;
    result.current = references.activeBranch();
    if (result.current)
        result.currentUpstream = LeanBranchingMainBranch::upstream(references, *result.current);
    result.localMain = LeanBranchingMainBranch::localMain(references, configuredMain);
    if (result.localMain)
        result.mainUpstream = LeanBranchingMainBranch::upstream(references, *result.localMain);
    result.main = LeanBranchingMainBranch::mainBranch(gitModule, references, configuredMain, commitStore);
    return result;
}

std::optional<QString> problem(const GitModule& gitModule, const FinishBranches& branches,
                               const CommitStore& commitStore) {
    if (!branches.current || !branches.localMain || !branches.main)
        return QString();
    // In the pair, first counts the commits that only left has and second those that only right
    // has. Swapping the arguments would turn every check below around.
    const auto counts = [&](const Reference& left, const Reference& right) {
        return getBehindAhead(gitModule, left.oidHandle(), right.oidHandle(), commitStore);
    };
    if (branches.currentUpstream) {
        const auto upstream = counts(*branches.current, *branches.currentUpstream);
        if (!upstream)
            return upstream.error().description();
        // Commits that only the branch has do not block: 2 unpushed commits and none missing from
        // the upstream give (2, 0), which passes.
        if (upstream->second >= 1)
            return QStringLiteral("You must sync ") + quoted(*branches.current) + QStringLiteral(" first");
    }
    if (branches.mainUpstream) {
        const auto main = counts(*branches.localMain, *branches.mainUpstream);
        if (!main)
            return main.error().description();
        // Only a diverged main blocks. One that is merely behind passes, because the job can
        // fast-forward it, and one that is merely ahead needs no move.
        if (main->first > 0 && main->second > 0)
            return QStringLiteral("You must checkout and sync ") + quoted(*branches.localMain) +
                   QStringLiteral(" first");
    }
    const auto withMain = counts(*branches.current, *branches.main);
    if (!withMain)
        return withMain.error().description();
    // A branch that is only behind, such as (0, 3), passes here; plan() makes the stricter test
    // against the local main.
    if (withMain->first > 0 && withMain->second > 0)
        return QStringLiteral("You must sync ") + quoted(*branches.current) + QStringLiteral(" with ") +
               quoted(*branches.main) + QStringLiteral(" first");
    return std::nullopt;
}

GitResult<FinishPlan> plan(const GitModule& gitModule, const FinishBranches& branches, bool noFastForward,
                           std::optional<QString> signingKey, const CommitStore& commitStore) {
    // These two are dereferenced below and again in run(), so a plan that succeeds always holds
    // both.
    if (!branches.current || !branches.localMain)
        return gitFailure(
            ResultError::bug(QStringLiteral("Cannot finish without a branch and a main branch")));
    FinishPlan result;
    result.current = branches.current;
    result.localMain = branches.localMain;
    result.mainUpstream = branches.mainUpstream;
    result.noFastForward = noFastForward;
    result.signingKey = std::move(signingKey);
    if (branches.mainUpstream) {
        const auto counts = getBehindAhead(gitModule, branches.localMain->oidHandle(),
                                           branches.mainUpstream->oidHandle(), commitStore);
        if (!counts)
            return gitFailure(counts.error());
        if (counts->first > 0 && counts->second > 0)
            return gitFailure(ResultError::generic(
                quoted(*branches.localMain) + QStringLiteral(" is not in sync with ") +
                quoted(*branches.mainUpstream) + QStringLiteral(". You must checkout and sync ") +
                quoted(*branches.localMain) + QStringLiteral(" first.")));
        // Divergence was refused just above, so commits on the upstream's side mean that the local
        // main has none of its own and can be fast-forwarded.
        result.fastForwardMain = counts->second > 0;
    }
    const auto counts = getBehindAhead(gitModule, branches.current->oidHandle(),
                                       branches.localMain->oidHandle(), commitStore);
    if (!counts)
        return gitFailure(counts.error());
    // After a fast-forward the local main stands where its upstream stood; the branch must hold that.
    if (result.fastForwardMain) {
        // Say the local main is at A, its upstream two commits on at C, and the branch adds D
        // after C. Against the local main the branch has 3 commits, but against the upstream only
        // 1, and 1 is what remains to merge once main has moved.
        const auto withUpstream = getBehindAhead(gitModule, branches.current->oidHandle(),
                                                 branches.mainUpstream->oidHandle(), commitStore);
        if (!withUpstream)
            return gitFailure(withUpstream.error());
        if (withUpstream->second >= 1)
            return gitFailure(ResultError::generic(
                quoted(*branches.current) + QStringLiteral(" is not in sync with ") +
                quoted(*branches.mainUpstream) + QStringLiteral(". You must sync first.")));
        result.commitCount = withUpstream->first;
        return result;
    }
    // Without a fast-forward the local main stays where it is, so a single commit that the branch
    // lacks is enough to refuse.
    if (counts->second >= 1)
        return gitFailure(
            ResultError::generic(quoted(*branches.current) + QStringLiteral(" is not in sync with ") +
                                 quoted(*branches.localMain) + QStringLiteral(". You must sync first.")));
    result.commitCount = counts->first;
    return result;
}

MergeType mergeType(const FinishPlan& plan) {
    // A count of 1 with fast-forwards allowed gives fastForward; counts of 0 or 3, or
    // noFastForward set, give noFastForward.
    return !plan.noFastForward && plan.commitCount == 1 ? MergeType::fastForward : MergeType::noFastForward;
}

// The order matters: the local main is moved before it is checked out, and it must be checked out
// before the merge, which names only the branch to merge in. The plan must hold both local
// branches.
GitResult<> run(const GitModule& gitModule, const FinishPlan& plan, const SubmodulesToUpdate& submodules,
                const std::function<void(const QString&)>& status, JobMonitor& monitor) {
    const auto updateSubmodules = [&]() -> GitResult<> {
        if (submodules.submodules.empty())
            return {};
        status(QStringLiteral("Updating submodules\u2026"));
        return UpdateSubmodulesGitCommand::execute(gitModule, submodules, std::nullopt, monitor);
    };
    const QString mainName = quoted(*plan.localMain);
    if (plan.fastForwardMain && plan.mainUpstream) {
        status(QStringLiteral("Fast-forward ") + mainName + QStringLiteral(" to ") +
               quoted(*plan.mainUpstream));
        // A failure here ends the job before the checkout and the submodule update.
        if (GitResult<> forwarded =
                FastForwardLocalBranchGitCommand::execute(gitModule, *plan.localMain, monitor);
            !forwarded)
            return forwarded;
    }
    status(QStringLiteral("Checkout ") + mainName + QStringLiteral("\u2026"));
    // After a failed checkout the submodules are still updated, but that result is dropped so that
    // the checkout's error is the one returned.
    if (GitResult<> checkedOut = CheckoutGitCommand::execute(gitModule, *plan.localMain, false, monitor);
        !checkedOut) {
        (void)updateSubmodules();
        return checkedOut;
    }
    monitor.appendOutput(QStringLiteral("\n"));
    const MergeType type = mergeType(plan);
    if (type == MergeType::fastForward)
        monitor.appendOutput(quoted(*plan.current) +
                             QStringLiteral(" consists of a single commit. Using fast-forward\n"));
    status(QStringLiteral("Merging into ") + mainName + QStringLiteral("\u2026"));
    const GitResult<> merged =
        HistoryOperations::executeMerge(gitModule, *plan.current, type, plan.signingKey, &monitor);
    // Runs whether or not the merge succeeded. If both fail, the merge's error is returned, and
    // the submodules' error shows only after a good merge.
    const GitResult<> updated = updateSubmodules();
    if (!merged)
        return merged;
    return updated;
}

} // namespace LeanBranchingFinishRun
