/*
 * Answers a drag over a tab by whether droppedFolderPaths finds paths in it, and acts on the first
 * path once it is dropped. The hover answers do not look at what the path is, so a drag offered as
 * a copy can still be refused at the drop.
 */
#include "Controllers/Repository/RepositoryFileDrop.h"

#include <QFileInfo>

#include "Controllers/Shared/WindowManagerInterface.h"
#include "Extensions/Cocoa/DraggingInfoExtensions.h"

RepositoryFileDrop::RepositoryFileDrop(Hooks hooks)
    : hooks_(std::move(hooks)) {}

Qt::DropAction RepositoryFileDrop::draggingEntered(QDragEnterEvent& event) {
    return droppedFolderPaths(event) ? Qt::CopyAction : Qt::IgnoreAction;
}

Qt::DropAction RepositoryFileDrop::draggingUpdated(QDragMoveEvent& event) {
    return droppedFolderPaths(event) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool RepositoryFileDrop::prepareForDragOperation(QDropEvent&) {
    return true;
}

bool RepositoryFileDrop::performDragOperation(QDropEvent& event) {
    const std::optional<QStringList> paths = droppedFolderPaths(event);
    if (!paths || paths->isEmpty())
        return false;
    const QFileInfo file(paths->front());
    // The suffix is the text after the last dot, compared case-sensitively: "a.v2.patch" matches,
    // "a.PATCH" does not.
    if (file.suffix() == QLatin1String("patch")) {
        hooks_.applyPatch(QUrl::fromLocalFile(file.filePath()));
        return true;
    }
    if (!file.isDir())
        return false;
    WindowManagerInterface* manager = hooks_.windowManager();
    if (!manager)
        return false;
    // Opening a tab can reorder or replace tabs; the tab stays alive until the drop is answered.
    const std::shared_ptr<const void> tab = hooks_.lifetime().lock();
    const GitResult<WindowManagerInterface::Window*> opened = manager->openRepository(file.filePath());
    if (!opened) {
        hooks_.showErrorSheet(opened.error());
        return false;
    }
    // A result without an error can still hold a null window, which counts as refused.
    return *opened != nullptr;
}
