#include "Commands/ConflictCommands.h"

#include <QWidget>

#include "Commands/CheckoutSubmodules.h"
#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Shared/RepositoryCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabLocalChanges.h"
#include "Controllers/Shared/TabViews.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/LeanBranching/LeanBranchingSync.h"
#include "Git/Commands/Merge/GetCommitSummaryGitCommand.h"
#include "Git/Commands/Rebase/ContinueRebaseGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Git/RepositoryConfig.h"
#include "Git/RepositorySettings.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryStatus.h"
#include "Platform/MainThread.h"

namespace {

using Operation = AbortOperationGitCommand::Operation;

// The refresh after an abort, or the submodule update job that ends in it.
void afterAbort(TabContext& controller) {
    const auto module = controller.gitModule();
    if (!module)
        return;
    SubmodulesToUpdate submodules = checkoutSubmodules(controller);
    if (submodules.submodules.empty()) {
        controller.refresh(Subdomain::all);
        return;
    }
    const auto queue = controller.jobQueue();
    if (!queue)
        return;
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    queue->schedule(Job::create(QStringLiteral("Update Submodules"), Job::Flags::logged,
                                [weak, module, submodules = std::move(submodules)](JobMonitor& monitor) {
                                    monitor.update(0, QStringLiteral("Updating submodules\u2026"),
                                                   JobMonitorState::inProgress);
                                    GitResult<> result = UpdateSubmodulesGitCommand::execute(
                                        *module, submodules, std::nullopt, monitor);
                                    runOnMain([weak, result = std::move(result)] {
                                        const auto owner = weak.lock();
                                        if (!owner)
                                            return;
                                        owner->refresh(Subdomain::all);
                                        if (!result)
                                            owner->showErrorSheet(result.error());
                                    });
                                }));
}

} // namespace

AbortConflict& AbortConflict::shared() {
    return sharedCommand<AbortConflict>();
}

std::optional<AbortConflict::Question> AbortConflict::question(RepositoryState::Kind kind) {
    using Kind = RepositoryState::Kind;
    const QString lost = QStringLiteral("All uncommitted changes will be lost.");
    const QString cancel = QStringLiteral("Cancel");
    const auto merge = [&](const QString& button) {
        return Question{
            QStringLiteral("Do you want to abort the merge?"), lost, {button, cancel}, Operation::merge};
    };
    const Question cherryPick{QStringLiteral("Do you want to abort cherry-pick?"),
                              lost,
                              {QStringLiteral("Abort cherry-pick"), cancel},
                              Operation::cherryPick};
    switch (kind) {
    case Kind::mergeInProgress:
    case Kind::squashInProgress:
        return merge(QStringLiteral("Abort merge"));
    case Kind::unmergedFiles:
        return merge(QStringLiteral("Abort"));
    case Kind::rebaseInProgress:
        return Question{QStringLiteral("Do you want to abort the rebase?"),
                        QStringLiteral("Undo the rebase and check out the original branch."),
                        {QStringLiteral("Abort rebase"), cancel},
                        Operation::rebase};
    case Kind::cherryPickInProgress:
    case Kind::sequencerInProgress:
        return cherryPick;
    case Kind::revertInProgress:
        return Question{QStringLiteral("Do you want to abort revert?"),
                        lost,
                        {QStringLiteral("Abort revert"), cancel},
                        Operation::revert};
    case Kind::amInProgress:
        return Question{QStringLiteral("Do you want to abort applying patches?"),
                        lost,
                        {QStringLiteral("Abort AM"), cancel},
                        Operation::am};
    case Kind::bisectInProgress:
    case Kind::ok:
        break;
    }
    return std::nullopt;
}

std::shared_ptr<AlertSheetController> AbortConflict::execute(TabContext& controller, SheetHost* host,
                                                             RepositoryState::Kind kind) const {
    if (!host || !host->sheetHostWidget() || !controller.gitModule() || kind == RepositoryState::Kind::ok)
        return nullptr;
    if (kind == RepositoryState::Kind::bisectInProgress) {
        // The bisect's own command, which the repository commands install.
        if (const auto& bisect = controller.commands().repository.bisect)
            bisect(controller, RepositoryCommandHooks::BisectAction::reset);
        return nullptr;
    }
    const std::optional<Question> asked = question(kind);
    if (!asked)
        return nullptr;
    auto alert =
        AlertSheetController::destructive(asked->messageText, asked->informativeText, asked->buttons);
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    const bool shown =
        host->showSheet(alert, false, [weak, operation = asked->operation](AlertSheetController& ended) {
            const auto owner = weak.lock();
            if (owner && ended.response() == AlertSheetController::firstButtonReturn)
                AbortConflict::shared().abort(owner->views(), operation);
        });
    return shown ? alert : nullptr;
}

GitResult<> AbortConflict::abort(TabViews& controller, Operation operation) const {
    const auto module = controller.gitModule();
    if (!module)
        return {};
    GitResult<> result;
    {
        // The abort's own file changes raise no refresh: the one below reads everything.
        const auto pause = FsMonitor::PauseGuard::pauseShared(module);
        result = AbortOperationGitCommand::execute(*module, operation);
    }
    if (!result)
        controller.showErrorSheet(result.error());
    controller.repositorySettings().saveDraftMessage(QString());
    if (operation == Operation::rebase) {
        if (TabLocalChanges* view = controller.localChanges())
            view->emptyMessageAndUncheckAmend();
    }
    // The submodules and the refresh come after what the lean-branching workflow does (the tab's command
    // table hands the abort to it), which may be a job of its own.
    const auto& afterRebaseAbort = controller.commands().handOffs.afterRebaseAbort;
    if (operation == Operation::rebase && afterRebaseAbort)
        afterRebaseAbort(controller, afterAbort);
    else
        afterAbort(controller);
    return result;
}

void showConflictedFiles(TabViews& controller) {
    controller.showLocalChanges(false);
    const auto status = controller.repositoryStatus();
    TabLocalChanges* view = controller.localChanges();
    if (!status || !view || status->repositoryState().unmergedFiles().empty())
        return;
    view->selectUnstagedFile(status->repositoryState().unmergedFiles().front()->path());
}

SkipRebaseCommit& SkipRebaseCommit::shared() {
    return sharedCommand<SkipRebaseCommit>();
}

SkipRebaseCommit::Question SkipRebaseCommit::question(bool nothingToCommit, const QString& commit) {
    const QString named = commit.isEmpty() ? QStringLiteral("the commit") : commit;
    const QStringList buttons{QStringLiteral("Skip Commit"), QStringLiteral("Cancel")};
    if (nothingToCommit)
        return {
            QStringLiteral("Nothing to commit for ") + named,
            QStringLiteral("Nothing is staged for this commit: with the conflicts resolved this way it "
                           "would change nothing. Skip it to go on with the rebase without it (uncommitted "
                           "changes to tracked files are lost), or change and stage the files, then "
                           "continue."),
            buttons};
    return {QStringLiteral("Do you want to skip ") + named + QLatin1Char('?'),
            QStringLiteral("The rebase goes on without it: the commit is left out of the rebased branch, and "
                           "uncommitted changes to tracked files are lost."),
            buttons};
}

std::shared_ptr<AlertSheetController> SkipRebaseCommit::execute(TabContext& controller, SheetHost* host,
                                                                bool nothingToCommit) const {
    const auto module = controller.gitModule();
    const auto status = controller.repositoryStatus();
    const auto* rebase =
        status ? status->repositoryState().get<RepositoryState::RebaseInProgress>() : nullptr;
    if (!host || !host->sheetHostWidget() || !module || !rebase)
        return nullptr;
    QString commit;
    if (rebase->activeSha) {
        const QString id = rebase->activeSha->hexString();
        const std::optional<CommitSummary> summary = GetCommitSummaryGitCommand::find(*module, id);
        commit =
            (summary ? QLatin1Char('\'') + summary->subject() + QStringLiteral("' (") : QStringLiteral("(")) +
            rebase->activeSha->shortHexString() + QLatin1Char(')');
    }
    const Question asked = question(nothingToCommit, commit);
    auto alert = AlertSheetController::destructive(asked.messageText, asked.informativeText, asked.buttons);
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    const bool shown = host->showSheet(alert, false, [weak](AlertSheetController& ended) {
        const auto owner = weak.lock();
        if (!owner || ended.response() != AlertSheetController::firstButtonReturn)
            return;
        const auto gitModule = owner->gitModule();
        const auto queue = owner->jobQueue();
        if (!gitModule || !queue)
            return;
        const std::shared_ptr<CommitStore> store = owner->commitStore();
        const SubmodulesToUpdate submodules = checkoutSubmodules(*owner);
        const auto& config = owner->repositoryConfig();
        const std::optional<QString> signingKey = config ? config->signingKey() : std::nullopt;
        queue->schedule(
            Job::create(QStringLiteral("Skip Commit"), Job::Flags::logged, [=](JobMonitor& monitor) {
                monitor.update(0, QStringLiteral("Skipping the commit\u2026"), JobMonitorState::inProgress);
                GitResult<> result;
                {
                    const auto pause = FsMonitor::PauseGuard::pauseShared(gitModule);
                    result = ContinueRebaseGitCommand::skip(*gitModule);
                    // The rebase of a lean-branching sync: the sync goes on with its steps.
                    if (result && store && SyncState::exists(*gitModule))
                        result = LeanBranching::runSteps(*gitModule, *store, submodules, signingKey, monitor);
                }
                runOnMain([weak, result = std::move(result)] {
                    const auto current = weak.lock();
                    if (!current)
                        return;
                    if (!result)
                        current->showErrorSheet(result.error());
                    afterAbort(*current);
                });
            }));
    });
    return shown ? alert : nullptr;
}
