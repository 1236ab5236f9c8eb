#include "Controllers/RevisionDetails/RevisionDetailsTabItemController.h"

#include <QWidget>

RevisionFileTreeTabController::RevisionFileTreeTabController() = default;

RevisionFileTreeTabController::~RevisionFileTreeTabController() {
    if (view_ && !view_->parent())
        delete view_;
}

QWidget* RevisionFileTreeTabController::view() {
    if (!view_)
        view_ = new QWidget();
    return view_;
}

void RevisionFileTreeTabController::show(std::shared_ptr<const GitModule> gitModule,
                                         std::shared_ptr<const FullRevisionDetails>,
                                         std::shared_ptr<const RevisionDiffTarget> target,
                                         std::optional<QString> fileToSelect) {
    gitModule_ = std::move(gitModule);
    target_ = std::move(target);
    revealedPath_ = std::move(fileToSelect);
}
