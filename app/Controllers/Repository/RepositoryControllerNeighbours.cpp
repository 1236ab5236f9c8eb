// What the commit list's navigation asks of the tab's other views: the local-changes view, which is made
// on first use, and the commit-details pane.

#include "Controllers/Commit/CommitController.h"
#include "Controllers/Repository/RepositoryController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Git/WorktreeConfig.h"
#include "Models/RevisionDiffTarget.h"
#include "UI/RevisionList/RevisionTableController.h"

// The controller is made on the first call and gets the prepared message only then, so a later
// call returns the same view without overwriting what has been typed. It is handed a weak pointer
// because the tab owns it.
QWidget* RepositoryController::localChangesView() {
    if (!commitController_) {
        commitController_ = std::make_unique<CommitController>(weak_from_this());
        commitController_->setMessage(preparedCommitMessage());
    }
    return commitController_->view();
}

// Without a commit controller the local changes were never opened in this tab, so there is no text
// to save and the stored draft stays untouched.
void RepositoryController::saveCommitMessageDraft() {
    if (commitController_ && settings_.gitModule)
        WorktreeConfig::saveDraftMessage(commitController_->commitMessage(), settings_);
}

void RepositoryController::showCommitInRevisionDetails(const Sha& sha) {
    if (revisionDetailsController_ && settings_.gitModule)
        revisionDetailsController_->show(settings_.gitModule, RevisionDiffTarget::fromSelection({sha}),
                                         std::nullopt);
}

// Shows the pane's own module and target again with another file, so the wanted commit must be in
// the pane before this call. A pane without a target is left as it is.
void RepositoryController::selectFileInRevisionDetails(const QString& path) {
    if (revisionDetailsController_ && revisionDetailsController_->target())
        revisionDetailsController_->show(revisionDetailsController_->gitModule(),
                                         revisionDetailsController_->target(), path);
}

void RepositoryController::updateRevisionDetails() {
    if (revisionDetailsController_ && revisionDetailsController_->target())
        revisionDetailsController_->show(revisionDetailsController_->gitModule(),
                                         revisionDetailsController_->target(),
                                         revisionDetailsController_->fileToSelect());
}

// Goes by handle with fetchMissing set, so a commit beyond the loaded pages can still be fetched;
// the overload that takes a file path looks only among the rows already in the graph.
void RepositoryController::selectRevision(const Sha& sha) {
    if (commitStore_)
        selectRevisionHandles({commitStore_->oidHandle(sha)}, true, true);
}

UserDefaults& RepositoryController::userDefaults() const { return defaults(); }

void RepositoryController::collapseRevisionRow(int64_t row) {
    if (revisionTableController_)
        revisionTableController_->collapseMergeOrSelectChild(static_cast<int>(row));
}

void RepositoryController::expandRevisionRow(int64_t row) {
    if (revisionTableController_)
        revisionTableController_->expandMerge(static_cast<int>(row));
}
