/*
 * Shows the sheets for worktrees and submodules, opens worktrees as tabs, and runs the submodule
 * jobs. The functions share one path: check what is needed, take a weak handle to the tab, show a
 * sheet or schedule a job, then lock the handle on the main thread to show an error and refresh
 * the model. If the tab has gone by then, its part of the work is dropped. From the functions that
 * return a sheet or a job, null means that nothing was shown or scheduled.
 */
#include "Commands/WorktreeCommands.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

#include "Commands/CheckoutSubmodules.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Worktrees/WorktreeSheetSupport.h"
#include "Controllers/Sheets/Worktrees/WorktreeSheets.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Operations/BranchReferenceOperations.h"
#include "Git/Commands/Submodules/RemoveSubmoduleGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Platform/MainThread.h"

namespace WorktreeCommands {

namespace {

// Null when the tab is in no window or its window has no manager. Callbacks ask again when they
// run instead of keeping the pointer, because the tab may have left its window in the meantime.
WindowManagerInterface* windowManager(const TabContext& controller) {
    const RepositoryTabHost* host = controller.windowController();
    return host ? host->windowManager() : nullptr;
}

// The worktree sheets need the repository's snapshot as well as the module. The submodule
// functions make their own shorter check, since they do not read the snapshot.
bool canPresent(const TabContext& controller, const SheetHost* host) {
    return controller.gitModule() && controller.repositoryData() && host && host->sheetHostWidget();
}

// A job the user canceled from the activity window ended as asked: no error to show.
void showErrorOf(const TarnSheetController& sheet, TabContext& controller) {
    // An error result that carries no ResultError shows nothing, as there is no text to put in the
    // window.
    if (sheet.result.isError() && sheet.result.resultError() &&
        !sheet.result.resultError()->is(ResultError::Kind::canceled))
        controller.showErrorSheet(*sheet.result.resultError());
}

// Shared by the update and the delete of submodules, so that both jobs appear to the user in the
// same way.
const Job::Flags kQuickFlags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent};

} // namespace

// Shows the sheet that creates a worktree. It returns the sheet only if the host accepted it, and
// null when the snapshot, the configuration or the local branches are lacking.
std::shared_ptr<CreateWorktreeController> showCreateWorktreeSheet(TabContext& controller, SheetHost* host) {
    if (!canPresent(controller, host) || !controller.repositoryConfig())
        return nullptr;
    const auto& data = *controller.repositoryData();
    const auto& references = data.references();
    // The start branch below is picked from this list, so an empty one has to be turned away
    // first.
    if (!references || references->localBranches().empty())
        return nullptr;
    const auto start = WorktreeSheetSupport::startBranch(
        references->localBranches(), controller.repositoryConfig()->leanBranchingMainBranch());
    auto sheet = std::make_shared<CreateWorktreeController>(
        controller.gitModule(), start, data.worktrees(), references->localBranches(),
        controller.commitStore(), references->headOidHandle(), checkoutSubmodules(controller),
        BranchReferenceOperations::worktreesContainer(*controller.gitModule()));
    // The sheet stores callbacks that refer to the tab; a weak handle keeps the sheet from
    // prolonging the tab's life.
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    // Called with the new worktree's path. A failure to open it is shown on the tab the sheet was
    // started from, and the worktree itself stays on disk.
    sheet->openWorktree = [weak](const QString& path) {
        const auto owner = weak.lock();
        if (!owner || !windowManager(*owner))
            return;
        if (const auto opened = windowManager(*owner)->openRepository(path); !opened)
            owner->showErrorSheet(opened.error());
    };
    const bool shown = host->showSheet(
        sheet, false, std::function<void(CreateWorktreeController&)>([weak](CreateWorktreeController& ended) {
            const auto owner = weak.lock();
            if (!owner)
                return;
            showErrorOf(ended, *owner);
            owner->refresh(Subdomain::all, std::nullopt, true);
        }));
    return shown ? sheet : nullptr;
}

std::shared_ptr<RemoveWorktreeController> showRemoveWorktreeSheet(TabContext& controller, SheetHost* host,
                                                                  const Worktree& worktree) {
    // Git refuses to remove the main working tree, so the sheet is not offered for it.
    if (!canPresent(controller, host) || worktree.isPrimary())
        return nullptr;
    auto sheet = std::make_shared<RemoveWorktreeController>(controller.gitModule(), worktree);
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    const bool shown = host->showSheet(
        sheet, false, std::function<void(RemoveWorktreeController&)>([weak](RemoveWorktreeController& ended) {
            const auto owner = weak.lock();
            if (!owner)
                return;
            // An error ends here without a refresh, and a cancelled sheet ends at the next test,
            // so only a success reaches the closing of tabs and the refresh.
            if (ended.result.isError()) {
                showErrorOf(ended, *owner);
                return;
            }
            if (!ended.result.isSuccess())
                return;
            if (windowManager(*owner) && owner->gitModule()) {
                const QString& path = ended.worktree().path();
                // The folder is gone by now, so the module is put together from paths instead of
                // being read from disk. For a worktree at /src/app-fix and a common directory
                // /src/app/.git, the third argument becomes /src/app/.git/worktrees/app-fix.
                const QString& common = owner->gitModule()->commonGitDir();
                const GitModule removed(path, common,
                                        common + QStringLiteral("/worktrees/") + QFileInfo(path).fileName());
                windowManager(*owner)->closeTabsIfRepositoryMissing(removed);
            }
            // Stands outside the block above, so the model is read again even when there is no
            // window manager to close tabs.
            owner->refresh(Subdomain::all, std::nullopt, true);
        }));
    return shown ? sheet : nullptr;
}

// Opens the worktrees in the order given, each in a separate call on the main thread, so one that
// fails does not stop those after it.
void openWorktrees(TabContext& controller, const std::vector<Worktree>& worktrees) {
    if (!controller.gitModule() || worktrees.empty())
        return;
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    for (const Worktree& worktree : worktrees) {
        // The path is copied, because the caller's vector may be gone when this turn comes. The
        // tab is locked anew each time: if it closes partway, the remaining worktrees are not
        // opened.
        runOnMain([weak, path = worktree.path()] {
            const auto owner = weak.lock();
            if (!owner || !windowManager(*owner))
                return;
            // A worktree whose folder has gone cannot be opened: say so rather than do nothing.
            if (const auto opened = windowManager(*owner)->openRepository(path, owner->gitModule().get());
                !opened)
                owner->showErrorSheet(opened.error());
        });
    }
}

std::shared_ptr<AddSubmoduleController> showAddSubmoduleSheet(TabContext& controller, SheetHost* host,
                                                              const std::optional<QString>& clipboardText) {
    if (!controller.gitModule() || !host || !host->sheetHostWidget())
        return nullptr;
    // The clipboard is read only when the caller passes no value; a text that was passed is used
    // as it is.
    const QString text = clipboardText ? *clipboardText : QGuiApplication::clipboard()->text();
    auto sheet = std::make_shared<AddSubmoduleController>(controller.gitModule(), text);
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    const bool shown = host->showSheet(
        sheet, false, std::function<void(AddSubmoduleController&)>([weak](AddSubmoduleController& ended) {
            const auto owner = weak.lock();
            if (!owner)
                return;
            showErrorOf(ended, *owner);
            owner->refresh(Subdomain::all, std::nullopt, true);
        }));
    return shown ? sheet : nullptr;
}

// Schedules the update and returns the queued job, or null without a module or a queue. The
// submodules are copied into the job, so the caller's vector need not outlive the call.
std::shared_ptr<Job> updateSubmodules(TabContext& controller, const std::vector<Submodule>& submodules,
                                      std::function<void(const GitResult<>&)> completion) {
    const auto module = controller.gitModule();
    const auto queue = controller.jobQueue();
    if (!module || !queue)
        return nullptr;
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    auto job = Job::create(
        WorktreeSheetSupport::updateJobName(submodules), kQuickFlags,
        [weak, module, submodules, message = WorktreeSheetSupport::updateJobMessage(submodules),
         completion = std::move(completion)](JobMonitor& monitor) {
            GitResult<> result;
            {
                // The guard covers the git run alone and is released before the result goes to the
                // main thread, so the pause does not last into the refresh.
                const auto pause = FsMonitor::PauseGuard::pauseShared(module);
                result = UpdateSubmodulesGitCommand::update(*module, submodules, monitor);
            }
            monitor.update(0, message, JobMonitorState::inProgress);
            runOnMain([weak, result = std::move(result), completion] {
                // Tested before the tab is locked, so the completion is called even if the tab has
                // closed. It then has to show errors and refresh by itself, because nothing below
                // runs.
                if (completion) {
                    completion(result);
                    return;
                }
                const auto owner = weak.lock();
                if (!owner)
                    return;
                // A cancel from the activity window is the user's own choice, no failure to show.
                if (!result && !result.error().is(ResultError::Kind::canceled))
                    owner->showErrorSheet(result.error());
                // Also reached after an error or a cancel, since some of the submodules may
                // already have been updated by then.
                owner->refresh(Subdomain::repositoryStatus | Subdomain::changedFiles, std::nullopt, true);
            });
        });
    queue->schedule(job);
    return job;
}

// The item is a child of the menu and goes with it. It acts on the submodules as they were when
// the menu was built, and does nothing once the tab has gone.
QAction* addUpdateSubmodulesMenuItem(QMenu& menu, TabContext& controller,
                                     const std::vector<Submodule>& submodules) {
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    auto* item = new MenuItemWithActionHandler(
        WorktreeSheetSupport::updateMenuTitle(submodules), true, QString(),
        [weak, submodules] {
            if (const auto owner = weak.lock())
                updateSubmodules(*owner, submodules);
        },
        &menu);
    menu.addAction(item);
    return item;
}

QAction* addRemoveSubmoduleMenuItem(QMenu& menu, TabContext& controller, SheetHost* host,
                                    const Submodule& submodule) {
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    // The host's page stands for the host: a host whose page is gone is not used.
    QPointer<QWidget> hostObject = host ? host->sheetHostWidget() : nullptr;
    menu.addSeparator();
    // The ellipsis tells the user that a question follows. For the path libs/zlib the title reads:
    // Delete 'libs/zlib'…
    auto* item = new MenuItemWithActionHandler(
        QStringLiteral("Delete '") + submodule.path() + QStringLiteral("'\u2026"), true, QString(),
        [weak, host, hostObject, submodule] {
            // Both must still be there: the tab to run the deletion, and the host's page to show
            // the question on.
            const auto owner = weak.lock();
            if (owner && hostObject)
                removeSubmodule(*owner, host, submodule);
        },
        &menu);
    menu.addAction(item);
    return item;
}

// Returns the question as soon as it is shown, before the user has answered. The deletion starts
// from the alert's callback, so a non-null result does not mean that a submodule was deleted.
std::shared_ptr<AlertSheetController> removeSubmodule(TabContext& controller, SheetHost* host,
                                                      const Submodule& submodule) {
    if (!controller.gitModule() || !host || !host->sheetHostWidget())
        return nullptr;
    // The heading names just the last part of the path and the text below it the whole path: for
    // libs/zlib they say 'zlib' and 'libs/zlib'. That tells apart two submodules whose folders
    // have the same name.
    auto alert = AlertSheetController::destructive(
        QStringLiteral("Are you sure you want to delete submodule '") +
            QFileInfo(submodule.path()).fileName() + QStringLiteral("'?"),
        QStringLiteral("Do you want to delete submodule '") + submodule.path() + QStringLiteral("'?"),
        QStringList{QStringLiteral("Delete"), QStringLiteral("Cancel")});
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    const bool shown = host->showSheet(
        alert, false,
        std::function<void(AlertSheetController&)>([weak,
                                                    path = submodule.path()](AlertSheetController& ended) {
            const auto owner = weak.lock();
            // Delete is the first title in the list, so firstButtonReturn stands for it; other
            // answers leave the submodule alone.
            if (!owner || ended.response() != AlertSheetController::firstButtonReturn || !owner->jobQueue())
                return;
            const auto module = owner->gitModule();
            owner->jobQueue()->schedule(
                Job::create(QStringLiteral("Delete submodule '") + path + '\'', kQuickFlags,
                            [weak, module, path](JobMonitor&) {
                                StepsResult result = RemoveSubmoduleGitCommand::execute(*module, path);
                                runOnMain([weak, result = std::move(result)] {
                                    // Locked a second time, because the tab may have closed while
                                    // git was running.
                                    const auto again = weak.lock();
                                    if (!again)
                                        return;
                                    if (!result)
                                        again->showErrorSheet(result.result.error());
                                    // A refusal left the repository as it was; a failure after the
                                    // submodule was unregistered did not, and the tab shows that.
                                    if (result || result.changedBeforeFailure)
                                        again->refresh(Subdomain::all, std::nullopt, true);
                                });
                            }));
        }));
    return shown ? alert : nullptr;
}

} // namespace WorktreeCommands
