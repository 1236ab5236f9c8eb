#include "Commands/ShowRevisionInSeparateWindow.h"

#include <algorithm>

#include "Commands/RevisionDetailsFileActions.h"
#include "Commands/Shared/SharedCommand.h"
#include "Commands/SubWindows.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/Repository/RepositoryTabHost.h"
#include "Controllers/RevisionDetails/RevisionDetailsWindowController.h"
#include "Controllers/RevisionDetails/RevisionPopUpWindowController.h"
#include "Controllers/Shared/RepositoryControllerInterface.h"
#include "Git/RepositoryConfig.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"

namespace {

TarnWindowController* windowControllerOf(RepositoryControllerInterface& controller) {
    return dynamic_cast<TarnWindowController*>(controller.windowController());
}

bool opensWindow(const RevisionDiffTarget* target) {
    return dynamic_cast<const RevisionDiffTarget::Revision*>(target) ||
           dynamic_cast<const RevisionDiffTarget::Range*>(target);
}

const QString popUpName = QStringLiteral("RevisionPopUpWindow");

} // namespace

RevisionDetailsHost
detachedRevisionDetailsHost(const std::shared_ptr<RepositoryControllerInterface>& controller) {
    const std::weak_ptr<RepositoryControllerInterface> weak = controller;
    RevisionDetailsHost host;
    host.repositoryData = [weak]() -> std::shared_ptr<const RepositoryData> {
        const auto tab = weak.lock();
        return tab ? tab->repositoryData() : nullptr;
    };
    host.commitStore = [weak]() -> std::shared_ptr<CommitStore> {
        const auto tab = weak.lock();
        return tab ? tab->commitStore() : nullptr;
    };
    host.jobQueue = [weak]() -> std::shared_ptr<JobQueue> {
        const auto tab = weak.lock();
        return tab ? tab->jobQueue() : nullptr;
    };
    host.tabWidth = [weak] {
        const auto tab = weak.lock();
        return tab && tab->repositoryConfig() ? static_cast<int>(tab->repositoryConfig()->tabWidth()) : 4;
    };
    host.selectRevision = [weak](const Sha& sha) {
        if (const auto tab = weak.lock())
            tab->selectRevision(sha);
    };
    return host;
}

ShowRevisionInSeparateWindow& ShowRevisionInSeparateWindow::shared() {
    return sharedCommand<ShowRevisionInSeparateWindow>();
}

RevisionDetailsWindowController*
ShowRevisionInSeparateWindow::execute(RepositoryControllerInterface& controller,
                                      std::shared_ptr<const RevisionDiffTarget> target,
                                      std::optional<QString> fileToSelect) {
    if (!opensWindow(target.get()))
        return nullptr;
    TarnWindowController* tab = windowControllerOf(controller);
    if (!tab)
        return nullptr;
    auto* window = RevisionDetailsWindowController::create(
        detachedRevisionDetailsHost(controller.weakHandle().lock()), controller.gitModule(),
        std::move(target), std::move(fileToSelect));
    RevisionDetailsFileActions::install(controller, window->revisionDetailsController());
    window->onClose = keepSubWindowUntilClosed(*tab, window->window());
    window->showWindow();
    return window;
}

ToggleRevisionPopUp& ToggleRevisionPopUp::shared() {
    return sharedCommand<ToggleRevisionPopUp>();
}

RevisionPopUpWindowController* ToggleRevisionPopUp::execute(RepositoryControllerInterface& controller,
                                                            std::shared_ptr<const RevisionDiffTarget> target,
                                                            std::optional<QString> fileToSelect) {
    TarnWindowController* tab = windowControllerOf(controller);
    if (!tab || !target)
        return nullptr;
    for (const QPointer<QWidget>& window : tab->subWindowControllers()) {
        if (window && window->objectName() == popUpName && window->isVisible()) {
            window->close();
            return nullptr;
        }
    }
    // The working tree and several commits have no commit to show.
    if (!opensWindow(target.get()))
        return nullptr;
    QWidget* parent = controller.view() ? controller.view()->window() : nullptr;
    auto* popUp = RevisionPopUpWindowController::create(
        detachedRevisionDetailsHost(controller.weakHandle().lock()), controller.gitModule(),
        std::move(target), std::move(fileToSelect), parent);
    const std::weak_ptr<RepositoryControllerInterface> weak = controller.weakHandle().lock();
    popUp->revisionDetailsController().onShowInSeparateWindow =
        [weak](std::shared_ptr<const RevisionDiffTarget> shown, std::optional<QString> path) {
            if (const auto owner = weak.lock())
                ShowRevisionInSeparateWindow::shared().execute(*owner, std::move(shown), std::move(path));
        };
    RevisionDetailsFileActions::install(controller, popUp->revisionDetailsController());
    popUp->onClose = keepSubWindowUntilClosed(*tab, popUp->window());
    popUp->showWindow();
    return popUp;
}
