// Files and folders dropped on the tab from the file manager: a patch file is applied to the working
// tree, a folder opens as a repository in a tab of its own.

#include "Controllers/Repository/RepositoryController.h"

#include <QFileInfo>
#include <QUrl>

#include "Commands/ApplyPatch.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Extensions/Cocoa/DraggingInfoExtensions.h"
#include "UI/WindowManager/WindowManager.h"

Qt::DropAction RepositoryController::draggingEntered(QDragEnterEvent& event) {
    return droppedFolderPaths(event) ? Qt::CopyAction : Qt::IgnoreAction;
}

Qt::DropAction RepositoryController::draggingUpdated(QDragMoveEvent& event) {
    return droppedFolderPaths(event) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool RepositoryController::prepareForDragOperation(QDropEvent&) {
    return true;
}

bool RepositoryController::performDragOperation(QDropEvent& event) {
    const std::optional<QStringList> paths = droppedFolderPaths(event);
    if (!paths || paths->isEmpty())
        return false;
    // Only the first path counts: a drop is one action.
    const QFileInfo file(paths->front());
    if (file.suffix() == QLatin1String("patch")) {
        ApplyPatch::shared().execute(*this, QUrl::fromLocalFile(file.filePath()));
        return true;
    }
    if (!file.isDir())
        return false;
    WindowManager* manager = windowController_ ? windowController_->windowManager() : nullptr;
    if (!manager)
        return false;
    // Opening a tab can reorder or replace tabs; this controller stays alive until the drop is answered.
    const std::shared_ptr<RepositoryController> self = shared_from_this();
    const GitResult<WindowManager::Window*> opened = manager->openRepository(file.filePath());
    if (!opened) {
        showErrorSheet(opened.error());
        return false;
    }
    return *opened != nullptr;
}
