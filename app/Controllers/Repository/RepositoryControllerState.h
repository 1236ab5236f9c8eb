#pragma once

// What a repository tab's controller shares with its collaborators, in groups that each have one writer:
//   RepositoryModelState   the commit store, the current RepositoryData snapshot and RepositoryStatus, the
//                          commit list's rows and the controller's lifetime; written only by the controller,
//                          which holds it as a base, opens the repository and swaps in each snapshot and
//                          status
//   RepositoryViewHandles  the handles of the tab's views; written only by RepositoryContentViews, which
//                          makes the views and holds them
//   RepositorySettings     the repository's module and settings files; held by RepositorySettingsUpdates,
//                          which sets the module and changes the files; the tab's features reach the
//                          same settings through the controller's repositorySettings()
// A collaborator takes a const reference to each group it reads, and nothing of the groups it does not.
// The model's fields keep the controller's member names, since the controller and the tab's tests use
// them as the controller's own members. Main thread.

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

class RevisionDetailsController;
class RevisionsDataSource;

struct RepositoryModelState {
    RepositoryModelState();
    ~RepositoryModelState();
    RepositoryModelState(const RepositoryModelState&) = delete;
    RepositoryModelState& operator=(const RepositoryModelState&) = delete;

    // A weak handle on the controller, for work that ends after the call that started it (jobs, signal
    // connections, closures handed to other views): such work does nothing once the handle expired, and
    // holds it locked while it runs. Set by the controller.
    std::function<std::weak_ptr<const void>()> lifetime_;

    std::shared_ptr<CommitStore> commitStore_;
    std::shared_ptr<const RepositoryData> repositoryData_;
    std::shared_ptr<const RepositoryStatus> repositoryStatus_;

    // The commit list's rows; made with the model, before any view. The handle is never replaced; the
    // controller fills the rows from each snapshot.
    const std::shared_ptr<RevisionsDataSource> revisionsDataSource_;
};

// The tab's views, made with the tab's content view; null before it. view_ holds all the others.
struct RepositoryViewHandles {
    RepositoryViewHandles();
    ~RepositoryViewHandles();
    RepositoryViewHandles(const RepositoryViewHandles&) = delete;
    RepositoryViewHandles& operator=(const RepositoryViewHandles&) = delete;

    QPointer<DragOperationHostView> view_;
    QPointer<RevisionTableView> tableView_;
    // The commit list above, the commit details below.
    QPointer<ThemedSplitView> contentSplitView_;
    QPointer<QWidget> commitDetailsContainer_;
    // Holds the local-changes view; hidden while the commit list shows.
    QPointer<QWidget> commitViewContainer_;
    QPointer<ThemedView> notificationBarContainer_;
    QPointer<RevisionListStatusBar> revisionListStatusBar_;
    QPointer<ContextSearchBarView> contextSearchBarView_;
    // The details pane, made with the view.
    std::unique_ptr<RevisionDetailsController> revisionDetailsController_;
};
