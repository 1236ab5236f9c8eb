#include "Controllers/RepositoryManager/RepositoryManagerController.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QVBoxLayout>

#include "Controllers/RepositoryManager/RepositoryDetailsController.h"
#include "Controllers/RepositoryManager/RepositoryManagerSidebarController.h"
#include "Controllers/Shared/RepositoryBrowserHooks.h"
#include "Controls/FileListView/ChangedFileOutlineView.h"
#include "Extensions/Cocoa/DraggingInfoExtensions.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"

RepositoryManagerController::RepositoryManagerController(RepositoryManagerSidebarController& sidebar,
                                                         RepositoryManager& list,
                                                         const RepositoryBrowserHooks& hooks, QWidget* parent)
    : QWidget(parent)
    , sidebar_(&sidebar)
    , scanFolder_(hooks.scanFolder) {
    setObjectName(QStringLiteral("RepositoryManager"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    details_ = new RepositoryDetailsController(list, hooks.makeStatisticsPage, this);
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

std::optional<QStringList> RepositoryManagerController::droppedFolderPaths(const QMimeData& data,
                                                                           const QObject* source,
                                                                           Qt::DropActions possibleActions) {
    for (const QObject* from = source; from; from = from->parent()) {
        // A drag from a changed-file list starts on its viewport.
        if (dynamic_cast<const ChangedFileOutlineView*>(from))
            return std::nullopt;
    }
    if (!(possibleActions & Qt::CopyAction))
        return std::nullopt;
    return ::droppedFolderPaths(&data);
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
    if (droppedFolderPaths(*event->mimeData(), event->source(), event->possibleActions())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void RepositoryManagerController::dragMoveEvent(QDragMoveEvent* event) {
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void RepositoryManagerController::dropEvent(QDropEvent* event) {
    const std::optional<QStringList> paths =
        droppedFolderPaths(*event->mimeData(), event->source(), event->possibleActions());
    if (!paths || !acceptsDrop(*paths)) {
        event->ignore();
        return;
    }
    performDrop(*paths);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
