#include "Controllers/RepositoryManager/RepositoryManagerController.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QVBoxLayout>

#include "Controllers/RepositoryManager/RepositoryDetailsController.h"
#include "Controllers/RepositoryManager/RepositoryManagerSidebarController.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"

namespace {

QStringList droppedFolderPaths(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile());
    }
    return paths;
}

} // namespace

RepositoryManagerController::RepositoryManagerController(RepositoryManagerSidebarController& sidebar,
                                                         RepositoryManager& list,
                                                         std::function<void(const QString&)> scanFolder,
                                                         QWidget* parent)
    : QWidget(parent)
    , sidebar_(&sidebar)
    , scanFolder_(std::move(scanFolder)) {
    setObjectName(QStringLiteral("RepositoryManager"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    details_ = new RepositoryDetailsController(list, this);
    layout->addWidget(details_);
    QPointer<RepositoryDetailsController> details(details_);
    sidebar.selectionChanged = [details](const std::optional<RepositoryManager::Repository>& entry) {
        if (!details)
            return;
        if (entry)
            details->setRepository(*entry);
        else
            details->showEmptyFallbackView();
    };
    QPointer<RepositoryManagerSidebarController> weakSidebar(&sidebar);
    details_->repositoryRemoved = [weakSidebar] {
        if (weakSidebar)
            weakSidebar->reloadItems(true);
    };
}

bool RepositoryManagerController::acceptsDrop(const QStringList& paths) {
    return !paths.isEmpty() &&
           OpenRepositoryGitCommand::repositoryKind(paths.front()) == RepositoryKind::repository;
}

bool RepositoryManagerController::performDrop(const QStringList& paths) {
    for (const QString& path : paths) {
        if (scanFolder_)
            scanFolder_(path);
    }
    if (sidebar_ && !paths.isEmpty())
        sidebar_->reloadItems(true);
    return true;
}

void RepositoryManagerController::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void RepositoryManagerController::dragMoveEvent(QDragMoveEvent* event) {
    event->acceptProposedAction();
}

void RepositoryManagerController::dropEvent(QDropEvent* event) {
    const QStringList paths = droppedFolderPaths(*event->mimeData());
    if (!acceptsDrop(paths)) {
        event->ignore();
        return;
    }
    performDrop(paths);
    event->acceptProposedAction();
}
