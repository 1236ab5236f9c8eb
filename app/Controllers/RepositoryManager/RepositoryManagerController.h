#pragma once

// The repository browser: what a tab shows when it shows no repository. This is its content area, which
// owns the details pane (RepositoryDetailsController) and is the hub between it and the sidebar
// (RepositoryManagerSidebarController, the tab's sidebar beside it): the sidebar's selection goes to the
// pane, and a removal from the pane rebuilds the sidebar. Folders dropped here are scanned and their
// repositories added to the list; a drop is taken only when its first folder is the working tree of an
// ordinary repository. Main thread.

#include <functional>
#include <optional>

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QMimeData;
class RepositoryDetailsController;
class RepositoryManager;
struct RepositoryBrowserHooks;
#include "Controllers/RepositoryManager/RepositoryManagerSidebarController.h"

class RepositoryManagerController : public QWidget {
public:
    // Takes from hooks the scan of a dropped folder (which adds what it finds to list and saves it) and
    // the details pane's statistics page.
    RepositoryManagerController(RepositoryManagerSidebarController& sidebar, RepositoryManager& list,
                                const RepositoryBrowserHooks& hooks, QWidget* parent = nullptr);

    RepositoryManagerSidebarController* sidebar() const { return sidebar_; }
    RepositoryDetailsController* repositoryDetailsController() const { return details_; }

    // The folders of a file drag, read as every file drop reads them
    // (Extensions/Cocoa/DraggingInfoExtensions.h); none when it comes from the application's own changed-file
    // lists (their paths are files of a repository, not repositories to add) or when its source does not
    // allow copying. An empty list is a list. Paths are not checked on disk.
    static std::optional<QStringList> droppedFolderPaths(const QMimeData& data, const QObject* source,
                                                         Qt::DropActions possibleActions);
    // Whether a drop of paths is taken: its first path is an ordinary repository's working tree.
    static bool acceptsDrop(const QStringList& paths);
    // Scans every path in order and rebuilds the sidebar; true.
    bool performDrop(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPointer<RepositoryManagerSidebarController> sidebar_;
    RepositoryDetailsController* details_ = nullptr;
    std::function<void(const QString&)> scanFolder_;
};
