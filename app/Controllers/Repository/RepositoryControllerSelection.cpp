// Stand-ins for the commit list's selection and navigation, which the shell calls through
// RepositoryControllerInterface; the full operations replace this file.

#include "Controllers/Repository/RepositoryController.h"

#include <QLayout>

#include "Controllers/Commit/CommitController.h"

void RepositoryController::showLocalChanges(bool) {
    view();
    if (!commitController_) {
        commitController_ = std::make_unique<CommitController>(weak_from_this());
        commitViewContainer_->layout()->addWidget(commitController_->view());
        commitController_->setMessage(preparedCommitMessage());
    }
    commitViewContainer_->show();
    contentSplitView_->hide();
    refresh(Subdomain::repositoryStatusAndChangedFiles, std::nullopt, false);
}

void RepositoryController::showRevisionList(bool) {
    if (!commitViewContainer_ || commitViewContainer_->isHidden())
        return;
    commitViewContainer_->hide();
    contentSplitView_->show();
    refresh(Subdomain::all, std::nullopt, true);
}

void RepositoryController::selectRevision(const Sha&) {}
