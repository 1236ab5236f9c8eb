#include "Controllers/Repository/RepositoryStatusView.h"

#include <functional>
#include <utility>

#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Jobs/ActivityManagerController.h"

namespace {

// A transient window: it closes when the user clicks outside it or presses Escape, and says so.
class ActivityPopover : public QFrame {
public:
    ActivityPopover(QWidget* anchor, std::function<void(QWidget*)> didClose)
        : QFrame(anchor, Qt::Popup)
        , didClose_(std::move(didClose)) {
        setFrameShape(QFrame::StyledPanel);
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

    // Closing after this tells nobody (the view that opened it is going away).
    void disarm() { didClose_ = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QFrame::keyPressEvent(event);
    }
    void hideEvent(QHideEvent* event) override {
        QFrame::hideEvent(event);
        if (didClose_)
            std::exchange(didClose_, nullptr)(this);
    }

private:
    std::function<void(QWidget*)> didClose_;
};

} // namespace

RepositoryStatusView::RepositoryStatusView(QWidget* parent)
    : QWidget(parent)
    , showActivityManagerButton_(new QToolButton(this)) {
    showActivityManagerButton_->setAutoRaise(true);
    showActivityManagerButton_->setFixedSize(18, 18);
    showActivityManagerButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    showActivityManagerButton_->setToolTip(QStringLiteral("Activity Manager"));
    connect(showActivityManagerButton_, &QToolButton::clicked, this,
            &RepositoryStatusView::showActivityManager);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(showActivityManagerButton_, 0, Qt::AlignLeft | Qt::AlignBottom);
    layout->addStretch();
}

RepositoryStatusView::~RepositoryStatusView() {
    if (auto* popover = static_cast<ActivityPopover*>(activityManagerPopover_.data())) {
        popover->disarm();
        delete popover;
    }
}

void RepositoryStatusView::setJobQueue(std::shared_ptr<JobQueue> jobQueue) {
    jobQueue_ = std::move(jobQueue);
}

ActivityManagerController* RepositoryStatusView::activityManagerController() const {
    return activityManagerPopover_ ? activityManagerPopover_->findChild<ActivityManagerController*>()
                                   : nullptr;
}

void RepositoryStatusView::showActivityManager() {
    if (!jobQueue_)
        return;
    if (QPointer<QWidget> previous = std::exchange(activityManagerPopover_, nullptr))
        previous->close();

    auto* popover = new ActivityPopover(this, [this](QWidget* closed) { popoverDidClose(closed); });
    auto* controller = new ActivityManagerController(jobQueue_, popover);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controller);
    popover->resize(width(), activityPopoverHeight);
    popover->move(mapToGlobal(QPoint(0, height())));
    activityManagerPopover_ = popover;
    popover->show();

    auto* timer = new QTimer(popover);
    timer->setInterval(activityRefreshIntervalMs);
    connect(timer, &QTimer::timeout, controller, &ActivityManagerController::refreshTimerTickWithTimer);
    controller->refreshTimer = timer;
    timer->start();
}

void RepositoryStatusView::popoverDidClose(QWidget* popover) {
    if (auto* controller = popover->findChild<ActivityManagerController*>()) {
        if (controller->refreshTimer)
            controller->refreshTimer->stop();
    }
    if (activityManagerPopover_ == popover)
        activityManagerPopover_ = nullptr;
    popover->deleteLater();
}
