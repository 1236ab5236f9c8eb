#include "Controllers/RevisionDetails/RevisionDetailsController.h"

#include <QStringList>

#include "Platform/UserDefaults.h"

RevisionDetailsController::RevisionDetailsController(std::weak_ptr<RepositoryController> repositoryController,
                                                     int mode, QWidget* parentSplitView,
                                                     UserDefaults* defaults)
    : repositoryController(std::move(repositoryController))
    , mode(mode)
    , parentSplitView_(parentSplitView) {
    UserDefaults& store = defaults ? *defaults : UserDefaults::standard();
    isContentCollapsed_ = store.boolForKey(QStringLiteral("revisionDetailsPaneCollapsed"));
}

RevisionDetailsController::~RevisionDetailsController() {
    delete view_.data();
}

QWidget* RevisionDetailsController::view() {
    if (!view_) {
        view_ = new QLabel();
        view_->setAlignment(Qt::AlignCenter);
        view_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    return view_;
}

void RevisionDetailsController::show(std::shared_ptr<const GitModule> gitModule,
                                     std::shared_ptr<const RevisionDiffTarget> target,
                                     std::optional<QString> fileToSelect) {
    gitModule_ = std::move(gitModule);
    target_ = std::move(target);
    fileToSelect_ = std::move(fileToSelect);
    ++showCount_;
    if (!view_)
        return;
    if (!target_) {
        view_->clear();
        return;
    }
    QStringList ids;
    if (const auto* many = dynamic_cast<const RevisionDiffTarget::MultipleRevisions*>(target_.get())) {
        for (const Sha& sha : many->allShas())
            ids.push_back(sha.shortHexString());
    } else if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(target_.get())) {
        ids = {range->src().shortHexString(), target_->sha().shortHexString()};
    } else {
        ids = {target_->sha().shortHexString()};
    }
    view_->setText(ids.join(QStringLiteral(", ")));
}
