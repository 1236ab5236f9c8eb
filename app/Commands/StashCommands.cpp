#include "Commands/StashCommands.h"

#include <algorithm>

#include "Commands/RemoveStash.h"
#include "Commands/SheetPresentation.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabCommandHooks.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/BranchSheetLayout.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/Stashes/StashSheetSupport.h"
#include "Controllers/Sheets/Stashes/StashSheets.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Operations/StashOperations.h"
#include "Git/Commands/Stashes/SaveSnapshotGitCommand.h"
#include "Git/Commands/Stashes/StashChangesGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryStatus.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace StashCommands {

namespace {

const Subdomain kStashRefresh =
    Subdomain::revisions | Subdomain::stashes | Subdomain::repositoryStatus | Subdomain::changedFiles;

bool canPresent(const TabContext& controller, const SheetHost* host) {
    return controller.gitModule() && host && host->sheetHostWidget();
}

QString headName(const TabContext& controller) {
    const auto& data = controller.repositoryData();
    const auto store = controller.commitStore();
    if (!data || !data->references() || !store)
        return {};
    return data->references()->headName(*store).value_or(QString());
}

bool stageNewFiles(UserDefaults* defaults) {
    const UserDefaults& store = sheetDefaults(defaults);
    return store.value(Settings::saveStashSheetStageNewFiles);
}

// A quick job of the tab: body on the job's thread with the file-system monitor paused; on the main thread
// an error goes to the error window and the stash parts are read again.
std::shared_ptr<Job> scheduleQuickJob(TabContext& controller, const QString& name,
                                      std::function<GitResult<>(const GitModule&, JobMonitor&)> body) {
    const auto queue = controller.jobQueue();
    const auto module = controller.gitModule();
    if (!queue || !module)
        return nullptr;
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    auto job = Job::create(name, Job::Flags(7), [weak, module, body = std::move(body)](JobMonitor& monitor) {
        GitResult<> result;
        {
            const auto pause = FsMonitor::PauseGuard::pauseShared(module);
            result = body(*module, monitor);
        }
        runOnMain([weak, result = std::move(result)] {
            const auto owner = weak.lock();
            if (!owner)
                return;
            if (!result)
                owner->showErrorSheet(result.error());
            owner->refresh(kStashRefresh, std::nullopt, true);
        });
    });
    queue->schedule(job);
    return job;
}

} // namespace

std::shared_ptr<CreateStashController> showCreateStashSheet(TabContext& controller, SheetHost* host,
                                                            UserDefaults* defaults) {
    if (!canPresent(controller, host))
        return nullptr;
    return presentRefreshingSheet(controller, *host,
                                  std::make_shared<CreateStashController>(controller.gitModule(), defaults),
                                  kStashRefresh);
}

std::shared_ptr<Job> quickStash(TabContext& controller, UserDefaults* defaults) {
    const bool stage = stageNewFiles(defaults);
    return scheduleQuickJob(
        controller, QStringLiteral("Stash local changes"),
        [stage](const GitModule& module, JobMonitor& monitor) -> GitResult<> {
            return StashChangesGitCommand::stash(module, std::nullopt, stage, &monitor).steps().result;
        });
}

std::shared_ptr<CreatePartialStashController>
showPartialStashSheet(TabContext& controller, SheetHost* host,
                      const std::vector<std::shared_ptr<const ChangedFile>>& selectedFiles) {
    const auto status = controller.repositoryStatus();
    if (!canPresent(controller, host) || !status)
        return nullptr;
    StashSheetSupport::Files all = status->unstaged();
    all.insert(all.end(), status->staged().begin(), status->staged().end());
    return presentRefreshingSheet(
        controller, *host,
        std::make_shared<CreatePartialStashController>(controller.gitModule(), selectedFiles, all),
        kStashRefresh);
}

std::shared_ptr<ApplyStashController> showApplyStashSheet(TabContext& controller, SheetHost* host,
                                                          std::shared_ptr<const StashRevision> stash,
                                                          UserDefaults* defaults) {
    if (!canPresent(controller, host) || !stash)
        return nullptr;
    return presentRefreshingSheet(
        controller, *host,
        std::make_shared<ApplyStashController>(controller.gitModule(), std::move(stash), defaults),
        kStashRefresh);
}

std::shared_ptr<Job> quickApplyStash(TabContext& controller, std::shared_ptr<const StashRevision> stash) {
    if (!stash)
        return nullptr;
    return scheduleQuickJob(controller, StashSheetSupport::applyJobName(*stash),
                            [stash](const GitModule& module, JobMonitor& monitor) {
                                return StashOperations::applyStash(module, *stash, false, monitor);
                            });
}

std::shared_ptr<RemoveStashController>
showRemoveStashSheet(TabContext& controller, SheetHost* host,
                     std::vector<std::shared_ptr<const StashRevision>> stashes) {
    if (!canPresent(controller, host) || stashes.empty())
        return nullptr;
    auto sheet = std::make_shared<RemoveStashController>(controller.gitModule(), std::move(stashes));
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    const bool shown = host->showSheet(
        sheet, false, std::function<void(RemoveStashController&)>([weak](RemoveStashController& ended) {
            if (const auto owner = weak.lock())
                RemoveStash::sheetDidEnd(ended, *owner);
        }));
    return shown ? sheet : nullptr;
}

std::shared_ptr<SaveSnapshotController> showSaveSnapshotSheet(TabContext& controller, SheetHost* host,
                                                              UserDefaults* defaults) {
    if (!canPresent(controller, host) || !controller.commitStore() || !controller.repositoryData())
        return nullptr;
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    auto sheet = std::make_shared<SaveSnapshotController>(
        controller.gitModule(),
        [weak] {
            const auto owner = weak.lock();
            return owner ? headName(*owner) : QString();
        },
        defaults);
    return presentRefreshingSheet(controller, *host, sheet, kStashRefresh);
}

std::shared_ptr<Job> quickSnapshot(TabContext& controller, UserDefaults* defaults) {
    if (!controller.commitStore() || !controller.repositoryData())
        return nullptr;
    const QString branch = headName(controller);
    UserDefaults* store = &sheetDefaults(defaults);
    return scheduleQuickJob(controller, QStringLiteral("Stash snapshot"),
                            [branch, store](const GitModule& module, JobMonitor& monitor) -> GitResult<> {
                                const GitResult<bool> saved = SaveSnapshotGitCommand::execute(
                                    module, std::nullopt, stageNewFiles(store), branch, monitor);
                                if (!saved)
                                    return gitFailure(saved.error());
                                return {};
                            });
}

void installHooks(TabCommands& commands) {
    commands.actions.set(TabAction::saveStash, [](RepositoryTabHost& tab, bool quick) {
        auto* controller = tab.tabContext();
        if (!controller)
            return;
        if (quick)
            quickStash(*controller);
        else
            showCreateStashSheet(*controller, &tab);
    });
    TabCommandHooks& hooks = commands.tab;
    hooks.applyStash = [](TabContext& controller, SheetHost* host, const Sha& id, bool immediately) {
        const auto& data = controller.repositoryData();
        if (!data || !data->stashes())
            return;
        const auto& items = data->stashes()->items();
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&id](const auto& stash) { return stash && stash->sha() == id; });
        if (found == items.end())
            return;
        const std::shared_ptr<const StashRevision> stash = *found;
        if (immediately)
            quickApplyStash(controller, stash);
        else
            showApplyStashSheet(controller, host, stash);
    };
    // "Stash N Files…" of the local changes lists: the sheet with the clicked files ticked.
    commands.localChanges.createPartialStash = [](TabContext& tab, const LocalChangesHooks::Files& files) {
        showPartialStashSheet(tab, tab.windowSheetHost(), files);
    };
    hooks.saveSnapshot = [](TabContext& controller, SheetHost* host, bool immediately) {
        if (immediately)
            quickSnapshot(controller);
        else
            showSaveSnapshotSheet(controller, host);
    };
}

} // namespace StashCommands
