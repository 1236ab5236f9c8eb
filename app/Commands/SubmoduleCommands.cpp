#include "Commands/SubmoduleCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "Commands/Shared/SharedCommand.h"
#include "Commands/WorktreeCommands.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabLocalChanges.h"
#include "Controllers/Shared/TabViews.h"
#include "Controllers/Shared/WindowManagerInterface.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Extensions/Bt/FsMonitor.h"
#include "Git/Commands/Submodules/DiscardSubmoduleChangesGitCommand.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Models/SubmoduleStorage.h"
#include "Platform/MainThread.h"

// Opening

OpenSubmodule& OpenSubmodule::shared() {
    return sharedCommand<OpenSubmodule>();
}

void OpenSubmodule::openFolder(TabContext& controller, const QString& folder) const {
    if (opener_) {
        opener_(controller, folder);
        return;
    }
    const RepositoryTabHost* host = controller.windowController();
    WindowManagerInterface* manager = host ? host->windowManager() : nullptr;
    if (!manager)
        return;
    if (const auto opened = manager->openRepository(folder, controller.gitModule().get()); !opened)
        controller.showErrorSheet(opened.error());
}

void OpenSubmodule::openSubmodules(TabContext& controller, const std::vector<Submodule>& submodules) const {
    const auto module = controller.gitModule();
    if (!module)
        return;
    std::vector<Submodule> ready;
    std::vector<Submodule> uninitialised;
    for (const Submodule& submodule : submodules)
        (UpdateSubmodulesGitCommand::execute(*module, submodule) ? ready : uninitialised)
            .push_back(submodule);
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    const auto openLater = [weak, root = module->path()](const std::vector<Submodule>& list) {
        for (const Submodule& submodule : list) {
            runOnMain([weak, folder = QDir(root).filePath(submodule.path())] {
                if (const auto owner = weak.lock())
                    OpenSubmodule::shared().openFolder(*owner, folder);
            });
        }
    };
    openLater(ready);
    if (uninitialised.empty())
        return;
    WorktreeCommands::updateSubmodules(controller, uninitialised,
                                       [weak, uninitialised, openLater](const GitResult<>& result) {
                                           const auto owner = weak.lock();
                                           if (!owner)
                                               return;
                                           if (!result) {
                                               owner->showErrorSheet(result.error());
                                               return;
                                           }
                                           openLater(uninitialised);
                                       });
}

void OpenSubmodule::openSubmodule(TabContext& controller, const QString& path) const {
    const auto& data = controller.repositoryData();
    if (!data || !data->submodules())
        return;
    openSubmodules(controller, data->submodules()->submodules({path}));
}

void OpenSubmodule::openSubmodule(TabContext& controller, const ChangedFile& file) const {
    openSubmodule(controller, file.path());
}

QString OpenSubmodule::menuTitle(const std::vector<Submodule>& submodules) {
    if (submodules.size() == 1)
        return QStringLiteral("Open '") + submodules.front().path() + QLatin1Char('\'');
    return QStringLiteral("Open %1 submodules").arg(submodules.size());
}

QAction* OpenSubmodule::addMenuItem(QMenu& menu, TabContext& controller,
                                    const std::vector<Submodule>& submodules) const {
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    auto* item = new MenuItemWithActionHandler(
        menuTitle(submodules), true, QString(),
        [weak, submodules] {
            if (const auto owner = weak.lock())
                OpenSubmodule::shared().openSubmodules(*owner, submodules);
        },
        &menu);
    menu.addAction(item);
    return item;
}

// Discarding

QString DiscardSubmoduleChanges::messageText(const QStringList& paths) {
    if (paths.size() == 1)
        return QStringLiteral("Do you want to discard all changes in submodule '") +
               QFileInfo(paths.front()).fileName() + QStringLiteral("'?");
    return QStringLiteral("Do you want to discard all changes in %1 submodules?").arg(paths.size());
}

QString DiscardSubmoduleChanges::informativeText() {
    return QStringLiteral("All uncommitted changes will be lost");
}

QStringList DiscardSubmoduleChanges::buttons(const QStringList& paths) {
    return {paths.size() > 1 ? QStringLiteral("Discard All") : QStringLiteral("Discard"),
            QStringLiteral("Cancel")};
}

std::shared_ptr<AlertSheetController>
DiscardSubmoduleChanges::execute(TabContext& controller, SheetHost* host, const QStringList& paths) const {
    if (!host || !host->sheetHostWidget() || paths.isEmpty())
        return nullptr;
    auto alert = AlertSheetController::destructive(messageText(paths), informativeText(), buttons(paths));
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    const bool shown = host->showSheet(alert, false, [weak, paths](AlertSheetController& ended) {
        const auto owner = weak.lock();
        if (owner && ended.response() == AlertSheetController::firstButtonReturn)
            DiscardSubmoduleChanges().discard(owner->views(), paths);
    });
    return shown ? alert : nullptr;
}

std::shared_ptr<Job> DiscardSubmoduleChanges::discard(TabViews& controller, const QStringList& paths) const {
    const auto module = controller.gitModule();
    const auto queue = controller.jobQueue();
    TabLocalChanges* view = controller.localChanges();
    if (!module || !queue || paths.isEmpty() || (view && view->stageJob()))
        return nullptr;
    const std::weak_ptr<TabViews> weak = controller.weakViewsHandle();
    auto job = Job::create(QStringLiteral("Discard Submodules"),
                           Job::Flags{Job::Flags::logged, Job::Flags::showInStatus},
                           [weak, module, paths](JobMonitor& monitor) {
                               GitResult<> result;
                               {
                                   const auto pause = FsMonitor::PauseGuard::pauseShared(module);
                                   for (const QString& path : paths) {
                                       if (monitor.state() == JobMonitorState::canceled)
                                           break;
                                       result = DiscardSubmoduleChangesGitCommand::execute(*module, path);
                                       if (!result)
                                           break;
                                   }
                               }
                               const bool canceled = monitor.state() == JobMonitorState::canceled;
                               runOnMain([weak, result = std::move(result), canceled] {
                                   if (const auto owner = weak.lock())
                                       finish(*owner, result, canceled);
                               });
                           });
    if (view)
        view->setStageJob(job);
    queue->schedule(job);
    return job;
}

void DiscardSubmoduleChanges::finish(TabViews& controller, const GitResult<>& result, bool canceled) {
    if (!result && !canceled)
        controller.showErrorSheet(result.error());
    // A canceled job releases the view too: nothing else would give its lists back.
    if (TabLocalChanges* view = controller.localChanges())
        view->setStageJob(nullptr);
    controller.refresh(Subdomain::repositoryStatus | Subdomain::changedFiles, std::nullopt, false);
}
