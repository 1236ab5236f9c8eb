/*
 * Provides the interactive rebase entries of a commit menu and starts the chosen action.
 * hasMergeCommits() and isLinearChain() work out facts about the history from commit rows;
 * runQuickAction() turns a quick action into a plan and passes it to showInteractiveRebase(). That
 * presents the sheet at once for the checked-out branch, or after a checkout job for another one.
 * In the second case the caller gets null although the sheet may still appear, so null does not
 * prove that nothing was started.
 */
#include "Commands/RebaseInteractiveCommands.h"

#include <unordered_set>

#include "Commands/SheetPresentation.h"
#include "Commands/ShowRevisionInSeparateWindow.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveController.h"
#include "Controllers/Sheets/Remotes/PullJobs.h"
#include "Git/Commands/Repository/CheckoutGitCommand.h"
#include "Git/RepositoryConfig.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/Subdomain.h"
#include "Platform/MainThread.h"

namespace RebaseInteractiveCommands {

// Walks the rows once with two frontiers, the commits expected next from tip and those expected
// next from commit. A row found in a frontier is replaced there by its parents, so children must
// come before their parents in rows. Only merges reached from tip count. With rows 5, 4, 3, tip 5
// and commit 3, the walk ends at 3 with false; if 4 had the parents 3 and 1, the result would be
// true.
bool hasMergeCommits(uint32_t tip, uint32_t commit, const std::vector<CommitRow>& rows) {
    std::unordered_set<uint32_t> tipSide{tip};
    std::unordered_set<uint32_t> targetSide{commit};
    bool result = false;
    for (const CommitRow& row : rows) {
        if (tipSide.contains(row.handle)) {
            if (row.parents.size() >= 2)
                result = true;
            // Both sides have met, so older rows do not matter. The merge test above comes first,
            // so a meeting commit that is itself a merge counts too.
            if (targetSide.contains(row.handle))
                break;
            tipSide.erase(row.handle);
            tipSide.insert(row.parents.begin(), row.parents.end());
        } else if (targetSide.contains(row.handle)) {
            // The target side must advance as well for diverged histories: with tip 9 and commit
            // 8, both children of 7, row 9 and row 8 each move their frontier to 7, and the walk
            // stops there.
            targetSide.erase(row.handle);
            targetSide.insert(row.parents.begin(), row.parents.end());
        }
    }
    return result;
}

// Rows run from child to parent, and each must have the next row as its only parent: 5, 4, 3 in a
// line pass, while 5 with parent 4 followed by 3 fails. The last row's parents are not looked at,
// so a list of one or none is linear. Writing index + 1 avoids size() - 1, which would wrap around
// for an empty list.
bool isLinearChain(const std::vector<CommitRow>& rows) {
    for (size_t index = 0; index + 1 < rows.size(); ++index) {
        if (rows[index].parents.size() != 1 || rows[index].parents.front() != rows[index + 1].handle)
            return false;
    }
    return true;
}

namespace {

void addAction(QMenu& menu, const QString& title, bool enabled, RebaseQuickAction action,
               const Chosen& chosen) {
    QAction* item = menu.addAction(title);
    item->setEnabled(enabled);
    // Both values are copied into the slot, since it runs on a later click, when the caller's
    // references may be gone.
    QObject::connect(item, &QAction::triggered, [chosen, action] { chosen(action); });
}

} // namespace

void addMenuItems(QMenu& menu, const OneCommit& commit, const Chosen& chosen) {
    const QString toHere =
        QStringLiteral("Interactively Rebase '") + commit.branchName + QStringLiteral("' to Here\u2026");
    // The quick actions are offered only where the branch reaches the commit with no merge commit
    // in the way. Otherwise the full rebase stands directly in the menu, enabled without regard to
    // isHead.
    if (!commit.isReachable || commit.hasMergeCommits) {
        addAction(menu, toHere, true, RebaseQuickAction::rebaseToHere, chosen);
        menu.addSeparator();
        return;
    }
    QMenu* submenu = menu.addMenu(QStringLiteral("Interactive Rebase"));
    // Rebasing the branch onto its own head would leave no commits to replay, so the entry is
    // disabled there.
    addAction(*submenu, toHere, !commit.isHead, RebaseQuickAction::rebaseToHere, chosen);
    submenu->addSeparator();
    submenu->addSection(QStringLiteral("    Quick Actions"));
    addAction(*submenu, QStringLiteral("Reword Message\u2026"), true, RebaseQuickAction::reword, chosen);
    addAction(*submenu, QStringLiteral("Edit\u2026"), true, RebaseQuickAction::edit, chosen);
    // Squash, fixup and drop all need a parent, to melt the commit into or to rebuild on, so a
    // root commit shows them disabled.
    addAction(*submenu, QStringLiteral("Squash into Parent\u2026"), commit.hasParent,
              RebaseQuickAction::squashIntoParent, chosen);
    addAction(*submenu, QStringLiteral("Fixup into Parent\u2026"), commit.hasParent,
              RebaseQuickAction::fixupIntoParent, chosen);
    addAction(*submenu, QStringLiteral("Drop\u2026"), commit.hasParent, RebaseQuickAction::drop, chosen);
    menu.addSeparator();
}

void addMenuItems(QMenu& menu, bool allReachable, bool linearChain, const Chosen& chosen) {
    // One unreachable commit in the selection is enough to add nothing, not even the separator.
    if (!allReachable)
        return;
    // Squashing is tied to an unbroken chain of commits; dropping is offered for a selection with
    // gaps too.
    if (linearChain)
        addAction(menu, QStringLiteral("Squash into Parent\u2026"), true, RebaseQuickAction::squashIntoParent,
                  chosen);
    addAction(menu, QStringLiteral("Drop\u2026"), true, RebaseQuickAction::drop, chosen);
    menu.addSeparator();
}

namespace {

std::shared_ptr<RebaseInteractiveController> presentSheet(TabContext& repositoryController, SheetHost& host,
                                                          const LocalBranch& source,
                                                          std::shared_ptr<const GitPoint> destination,
                                                          RebaseInteractiveAction::Value action) {
    const std::shared_ptr<const GitModule>& module = repositoryController.gitModule();
    const std::shared_ptr<const RepositoryData>& data = repositoryController.repositoryData();
    // Tested again although showInteractiveRebase() has done so: after a checkout job, time has
    // passed and the tab may no longer have them.
    if (!module || !data)
        return nullptr;
    std::optional<QString> signingKey;
    if (const auto& config = repositoryController.repositoryConfig())
        signingKey = config->signingKey();
    auto sheet = std::make_shared<RebaseInteractiveController>(
        RebaseInteractiveRun::Setup{module, source.name(), std::move(destination), std::move(action),
                                    data->references(), signingKey, QString(),
                                    PullJobs::submodulesToUpdate(repositoryController)},
        std::make_shared<const LocalBranch>(source));
    // The details host needs shared ownership of the tab, which the plain reference cannot give.
    // If the lock fails, the sheet is still presented, with that member left as constructed.
    if (const std::shared_ptr<TabContext> shared = repositoryController.weakHandle().lock())
        sheet->revisionDetailsHost = detachedRevisionDetailsHost(shared);
    return presentRefreshingSheet(repositoryController, host, std::move(sheet));
}

} // namespace

std::shared_ptr<RebaseInteractiveController>
showInteractiveRebase(TabContext& repositoryController, SheetHost* host, const LocalBranch& source,
                      std::shared_ptr<const GitPoint> destination, RebaseInteractiveAction::Value action) {
    const std::shared_ptr<const GitModule>& module = repositoryController.gitModule();
    // Everything the sheet needs is tested before the checkout, so that the branch is not switched
    // for a sheet that could not be shown.
    if (!module || !repositoryController.repositoryData() || !host)
        return nullptr;
    if (source.isActive())
        return presentSheet(repositoryController, *host, source, std::move(destination), std::move(action));
    // git rebases the checked-out branch: another one is checked out first, as a job of the tab, so that
    // the window goes on meanwhile and the checkout can be canceled. A refusal (local changes that the
    // checkout would overwrite) ends there with its error, a cancel without one; either is read again.
    const std::shared_ptr<JobQueue> queue = repositoryController.jobQueue();
    if (!queue)
        return nullptr;
    auto branch = std::make_shared<const LocalBranch>(source);
    // The job captures no host, as that raw pointer may be stale by the time the checkout ends.
    // The closures are mutable so that destination and action can be moved from the job to the
    // main thread; they can therefore be handed on only once.
    queue->schedule(Job::create(
        QStringLiteral("Checkout '") + source.name() + '\'',
        Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
        [weak = repositoryController.weakHandle(), module, branch, destination = std::move(destination),
         action = std::move(action)](JobMonitor& monitor) mutable {
            GitResult<> checkedOut = CheckoutGitCommand::execute(*module, *branch, false, monitor);
            // A cancel can show in the monitor's state or as the error's kind. The first may hold
            // even though the checkout succeeded, and the sheet must not open then either.
            const bool canceled = monitor.state() == JobMonitorState::canceled ||
                                  (!checkedOut && checkedOut.error().is(ResultError::Kind::canceled));
            runOnMain([weak, branch, destination = std::move(destination), action = std::move(action),
                       checkedOut = std::move(checkedOut), canceled]() mutable {
                const auto owner = weak.lock();
                if (!owner)
                    return;
                if (!checkedOut || canceled) {
                    if (!canceled)
                        owner->showErrorSheet(checkedOut.error());
                    // Also needed after a cancel, since the checkout may already have changed the
                    // working tree.
                    owner->refresh(Subdomain::all, std::nullopt, true);
                    return;
                }
                // The sheet goes on the tab's window, as it would have without the checkout.
                if (SheetHost* tabHost = owner->windowSheetHost())
                    presentSheet(*owner, *tabHost, *branch, std::move(destination), std::move(action));
            });
        }));
    return nullptr;
}

std::shared_ptr<RebaseInteractiveController> runQuickAction(TabContext& repositoryController, SheetHost* host,
                                                            const LocalBranch& source,
                                                            RebaseQuickAction action,
                                                            const std::vector<Sha>& commits) {
    const std::shared_ptr<const GitModule>& module = repositoryController.gitModule();
    if (!module)
        return nullptr;
    // Planning comes before any checkout, so commits that yield no plan end here with the branch
    // unchanged. A null host is left to showInteractiveRebase() to turn away.
    std::optional<RebaseQuickActionPlan> plan = planRebaseQuickAction(*module, action, commits);
    if (!plan)
        return nullptr;
    return showInteractiveRebase(repositoryController, host, source, std::move(plan->destination),
                                 std::move(plan->action));
}

} // namespace RebaseInteractiveCommands
