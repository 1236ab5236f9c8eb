/*
 * Turns a menu action and the selected commits into a rebase destination and an opening action. It
 * runs git only to look up parents, through firstParentOf, and starts no rebase itself.
 */
#include "Git/Commands/Rebase/RebaseQuickActionPlan.h"

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

std::shared_ptr<const GitPoint> commitPoint(const std::optional<Sha>& sha) {
    if (!sha)
        return nullptr;
    return std::make_shared<SymbolicReference>(sha->hexString(), sha->shortHexString());
}

std::optional<Sha> firstParentOf(const GitModule& gitModule, const Sha& sha) {
    const GitResponse response =
        gitRequest(gitModule, {"rev-list", "--parents", "-n", "1", sha.hexString(), "--"}).execute(true);
    if (!response) {
        TARN_LOG_ERROR("Commit not found: {}", sha.hexString());
        return std::nullopt;
    }
    // The output is the commit's own id followed by its parents, so a root commit gives one id, an
    // ordinary commit two and a merge three or more; ids[1] is the first parent.
    const QStringList ids = response->stdOut.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (ids.size() < 2)
        return std::nullopt;
    return Sha::fromHexString(ids[1]);
}

std::optional<RebaseQuickActionPlan>
planRebaseQuickAction(const GitModule& gitModule, RebaseQuickAction action, const std::vector<Sha>& commits) {
    if (commits.empty())
        return std::nullopt;
    const Sha& newest = commits.front();
    const Sha& oldest = commits.back();
    switch (action) {
    // The chosen commit is itself the destination, so the list begins with the commits after it.
    case RebaseQuickAction::rebaseToHere:
        return RebaseQuickActionPlan{commitPoint(newest), RebaseInteractiveAction::SelectFirst{}};
    // For a root commit there is no parent, the destination is absent, and the rebase from the
    // root still lists the commit.
    case RebaseQuickAction::reword:
        return RebaseQuickActionPlan{commitPoint(firstParentOf(gitModule, newest)),
                                     RebaseInteractiveAction::Reword{newest}};
    case RebaseQuickAction::edit:
        return RebaseQuickActionPlan{commitPoint(firstParentOf(gitModule, newest)),
                                     RebaseInteractiveAction::Edit{newest}};
    case RebaseQuickAction::fixupIntoParent:
    case RebaseQuickAction::squashIntoParent: {
        // The receiving parent must be in the list too, so the destination lies two steps below
        // the oldest commit. In a history A, B, C, D with C and D selected, B receives them and A
        // is the destination; if B were the root, the destination would be absent.
        const std::optional<Sha> parent = firstParentOf(gitModule, oldest);
        if (!parent)
            return std::nullopt;
        std::shared_ptr<const GitPoint> destination = commitPoint(firstParentOf(gitModule, *parent));
        if (action == RebaseQuickAction::fixupIntoParent)
            return RebaseQuickActionPlan{destination, RebaseInteractiveAction::Fixup{newest, std::nullopt}};
        return RebaseQuickActionPlan{destination, RebaseInteractiveAction::Squash{commits}};
    }
    case RebaseQuickAction::drop: {
        // Nothing is folded into the parent here, so it can serve as the destination itself.
        const std::optional<Sha> parent = firstParentOf(gitModule, oldest);
        if (!parent)
            return std::nullopt;
        return RebaseQuickActionPlan{commitPoint(parent), RebaseInteractiveAction::Drop{commits}};
    }
    }
    return std::nullopt;
}
