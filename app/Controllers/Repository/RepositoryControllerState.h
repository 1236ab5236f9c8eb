#pragma once

// What a repository tab's controller shares with its collaborators: the tab's model (the repository and
// its settings, the commit store, the current RepositoryData snapshot and RepositoryStatus) and the
// handles of the tab's views. The controller holds it as a base and hands its collaborators a reference;
// only the controller swaps in a new repository, snapshot or status. The fields keep the controller's
// member names, since the controller and the tab's tests use them as the controller's own members. Main
// thread.

#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "Controls/DragOperationHostView.h"
#include "Controls/ThemedSplitView.h"
#include "Controls/ThemedView.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/RepositorySettings.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryStatus.h"
#include "UI/RevisionList/RevisionListStatusBar.h"
#include "UI/RevisionList/RevisionTableView.h"
#include "UI/Search/ContextSearchBarView.h"

class CommitController;
class RevisionDetailsController;
class RevisionsDataSource;

struct RepositoryControllerState {
    RepositoryControllerState();
    ~RepositoryControllerState();
    RepositoryControllerState(const RepositoryControllerState&) = delete;
    RepositoryControllerState& operator=(const RepositoryControllerState&) = delete;

    // A weak handle on the controller, for work that ends after the call that started it (jobs, signal
    // connections, closures handed to other views): such work does nothing once the handle expired, and
    // holds it locked while it runs. Set by the controller.
    std::function<std::weak_ptr<const void>()> lifetime_;

    // The model.
    RepositorySettings settings_;
    std::shared_ptr<CommitStore> commitStore_;
    std::shared_ptr<const RepositoryData> repositoryData_;
    std::shared_ptr<const RepositoryStatus> repositoryStatus_;

    // The commit list's rows; made with the state, before any view.
    std::shared_ptr<RevisionsDataSource> revisionsDataSource_;

    // The tab's views, made with the tab's content view; null before it. view_ holds all the others.
    mutable QPointer<DragOperationHostView> view_;
    QPointer<RevisionTableView> tableView_;
    // The commit list above, the commit details below.
    QPointer<ThemedSplitView> contentSplitView_;
    QPointer<QWidget> commitDetailsContainer_;
    // Holds the local-changes view; hidden while the commit list shows.
    QPointer<QWidget> commitViewContainer_;
    QPointer<ThemedView> notificationBarContainer_;
    QPointer<RevisionListStatusBar> revisionListStatusBar_;
    QPointer<ContextSearchBarView> contextSearchBarView_;
    // The details pane, made with the view; the local-changes view, made on first use.
    std::unique_ptr<RevisionDetailsController> revisionDetailsController_;
    std::unique_ptr<CommitController> commitController_;
};
