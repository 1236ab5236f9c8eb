#include "Controllers/MainWindow/TarnWindowController.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "Jobs/JobQueue.h"
#include "Models/GitModule.h"

TarnWindowController::TarnWindowController()
    : jobQueue_(JobQueue::create()) {}

TarnWindowController::~TarnWindowController() {
    // The page goes with its tab; deleting it also takes it out of the window that showed it.
    delete view_.data();
}

void TarnWindowController::showRepository(std::shared_ptr<const GitModule> module, bool focus) {
    gitModule_ = std::move(module);
    showsRepositoryManager_ = false;
    updateView();
    if (focus && view_)
        view_->setFocus(Qt::OtherFocusReason);
    if (contentChanged_)
        contentChanged_();
}

void TarnWindowController::showRepositoryManager() {
    gitModule_.reset();
    showsRepositoryManager_ = true;
    updateView();
    if (contentChanged_)
        contentChanged_();
}

QString TarnWindowController::title() const {
    if (gitModule_)
        return QFileInfo(gitModule_->path()).fileName();
    if (showsRepositoryManager_)
        return QStringLiteral("Repository Manager");
    return QString();
}

QWidget* TarnWindowController::view() const {
    if (!view_) {
        view_ = new QWidget();
        view_->setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(view_);
        caption_ = new QLabel(view_);
        caption_->setAlignment(Qt::AlignCenter);
        caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(caption_);
        updateView();
    }
    return view_;
}

void TarnWindowController::updateView() const {
    if (!caption_)
        return;
    if (!gitModule_) {
        caption_->setText(title());
        return;
    }
    QString text = QStringLiteral("Working tree: %1\nGit directory: %2")
                       .arg(gitModule_->path(), gitModule_->commonGitDir());
    if (gitModule_->worktreeGitDir())
        text += QStringLiteral("\nWorktree git directory: %1").arg(*gitModule_->worktreeGitDir());
    caption_->setText(text);
}
