#pragma once

// Files and folders dropped on a repository tab from the file manager: copy is offered while the drag
// carries file paths. Of the paths only the first counts, a drop being one action: a "*.patch" file is
// applied to the working tree (true), a folder opens as a repository in a tab (true once a tab shows it;
// the error is shown when it cannot be opened), anything else is refused. The drop delegate of the tab's
// view; owned by the tab's controller, which it reaches through hooks. Main thread.

#include <functional>
#include <memory>

#include <QUrl>

#include "Controls/DragOperationHostView.h"
#include "Models/ResultError.h"

class WindowManagerInterface;

class RepositoryFileDrop : public DragOperationHostViewDelegate {
public:
    struct Hooks {
        // Applies the patch file to the tab's working tree.
        std::function<void(const QUrl& patchFile)> applyPatch;
        // The application's window manager; null while the tab is in no window.
        std::function<WindowManagerInterface*()> windowManager;
        std::function<void(const ResultError&)> showErrorSheet;
        // A weak handle on the tab, which must outlive the drop.
        std::function<std::weak_ptr<const void>()> lifetime;
    };

    explicit RepositoryFileDrop(Hooks hooks);

    Qt::DropAction draggingEntered(QDragEnterEvent& event) override;
    Qt::DropAction draggingUpdated(QDragMoveEvent& event) override;
    bool prepareForDragOperation(QDropEvent& event) override;
    bool performDragOperation(QDropEvent& event) override;

private:
    Hooks hooks_;
};
