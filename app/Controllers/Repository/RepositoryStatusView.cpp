/*
 * Shows in one small widget what the tab is doing: the active job with its progress, otherwise the
 * repository with its branch, otherwise a welcome text. updateContents makes that choice from the
 * job queue and the controller, and then places the subviews by hand, because their sizes follow
 * from the texts. It runs when the queue or the controller is set, on notifications, when the
 * pointer enters or leaves, and on a timer that ticks while there is a job to show. A click on the
 * texts or the activity button opens a popover with the activity manager, which is created anew
 * each time and deleted after it closes.
 */
#include "Controllers/Repository/RepositoryStatusView.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <QEnterEvent>
#include <QFrame>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controllers/Repository/RepositoryController.h"
#include "Controls/ControlFonts.h"
#include "Controls/ControlImages.h"
#include "Controls/SpinningProgressIndicator.h"
#include "Controls/ThinProgressIndicator.h"
#include "Git/Commands/Repository/RepositoryPresence.h"
#include "Jobs/Job.h"
#include "Jobs/JobNotifications.h"
#include "Jobs/JobQueue.h"
#include "Models/RepositoryData.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"
#include "Services/ThemeColor.h"
#include "UI/ActivityManager/ActivityManagerController.h"
#include "UI/NotificationNames.h"

namespace {

const QString kFilterOffIcon = QStringLiteral("BranchFilterOffIcon");
const QString kFilterOnIcon = QStringLiteral("BranchFilterOnIcon");

// A transient window: it closes when the user clicks outside it or presses Escape, and says so.
class ActivityPopover : public QFrame {
public:
    ActivityPopover(QWidget* anchor, std::function<void(QWidget*)> didClose)
        : QFrame(anchor, Qt::Popup)
        , didClose_(std::move(didClose)) {
        setFrameShape(QFrame::StyledPanel);
        // Qt must not delete the popover on closing: popoverDidClose does that later, or the
        // view's destructor.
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
    // Hiding is the common end of Escape, a click outside and a call to close, so the callback is
    // run from here and not from each of them.
    void hideEvent(QHideEvent* event) override {
        QFrame::hideEvent(event);
        // The callback is cleared before it runs, so it is told at most once, even if the popover
        // is hidden again before its deletion.
        if (didClose_)
            std::exchange(didClose_, nullptr)(this);
    }

private:
    std::function<void(QWidget*)> didClose_;
};

// A one-line text that truncates at its tail and reports clicks on the text itself (not on the empty
// space beside it); the click goes no further.
class ClickableTextField : public QLabel {
public:
    ClickableTextField(QWidget* parent, std::function<void()> clicked)
        : QLabel(parent)
        , clicked_(std::move(clicked)) {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        const QRect textRect(QPoint(0, 0), QSize(fontMetrics().horizontalAdvance(text()), height()));
        // The text is centred, so the space left over is split in two: a text 80 wide in a label
        // 200 wide starts at 60, and clicks from 60 to 139 count. For a text wider than the label
        // the start is held at 0, and the whole label reacts.
        const int left = std::max(0, (width() - textRect.width()) / 2);
        if (textRect.translated(left, 0).contains(event->position().toPoint()) && clicked_)
            clicked_();
        // Accepted in either case, so a press beside the text does not reach the parent either.
        event->accept();
    }
    // Drawn by hand because a QLabel cuts a long text off without an ellipsis. text() keeps the
    // full string, which layoutSubviews and the click test measure.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect(), int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }

private:
    std::function<void()> clicked_;
};

// The button is exactly as large as its icon, and it takes no focus, so a click leaves the
// keyboard where it was.
QToolButton* borderlessButton(QWidget* parent, const QIcon& icon, const QString& toolTip, QSize size) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(icon);
    button->setIconSize(size);
    button->setFixedSize(size);
    button->setToolTip(toolTip);
    return button;
}

QLabel* clickableLabel(QWidget* parent, double pointSize, QFont::Weight weight,
                       std::function<void()> clicked) {
    auto* label = new ClickableTextField(parent, std::move(clicked));
    label->setFont(systemFontOfSize(pointSize, weight));
    return label;
}

} // namespace

RepositoryStatusView::RepositoryStatusView(QWidget* parent)
    : QWidget(parent) {
    setupSubviews();
}

RepositoryStatusView::~RepositoryStatusView() {
    // The pointer is set only in showActivityManager, and to an ActivityPopover, so the cast
    // holds; it is null when no popover is open. Disarming comes before the deletion, so that
    // popoverDidClose is not called on a view that is being destroyed.
    if (auto* popover = static_cast<ActivityPopover*>(activityManagerPopover_.data())) {
        popover->disarm();
        delete popover;
    }
}

void RepositoryStatusView::setupSubviews() {
    const QColor secondary = Theme::shared().secondaryLabelColor.resolve(this);

    showActivityManagerButton_ =
        borderlessButton(this, ControlImages::image(Theme::shared().resourceJobManager, secondary),
                         QStringLiteral("Activity Manager"), QSize(18, 18));
    connect(showActivityManagerButton_, &QToolButton::clicked, this,
            &RepositoryStatusView::showActivityManager);

    cancelJobButton_ = borderlessButton(
        this, ControlImages::image(QStringLiteral("NSStopProgressFreestandingTemplate"), secondary),
        QStringLiteral("Cancel"), QSize(12, 12));
    cancelJobButton_->hide();
    connect(cancelJobButton_, &QToolButton::clicked, this, &RepositoryStatusView::cancelActiveJob);

    filterButton_ =
        borderlessButton(this, ControlImages::image(kFilterOffIcon, secondary), QString(), QSize(13, 13));
    // Remembered so that showFilterButton can tell whether the icon has to be made again.
    filterButtonImageName_ = kFilterOffIcon;
    filterButton_->hide();
    connect(filterButton_, &QToolButton::clicked, this, [this] {
        // The controller is held weakly, so it may be gone by the time of the click; the callback
        // may also be unset.
        if (const auto controller = repositoryController_.lock(); controller && toggleActiveBranchFilter)
            toggleActiveBranchFilter(*controller);
    });

    const auto openActivity = [this] { showActivityManager(); };
    titleLabel_ = clickableLabel(this, 13, QFont::Medium, openActivity);
    descriptionLabel_ = clickableLabel(this, 11.5, QFont::Normal, openActivity);

    busyIndicator_ = new SpinningProgressIndicator(this);
    busyIndicator_->setFixedSize(12, 12);
    busyIndicator_->hide();

    progressBar_ = new ThinProgressIndicator(this);

    selectBranchButton_ = new QToolButton(this);
    selectBranchButton_->setAutoRaise(true);
    selectBranchButton_->setFocusPolicy(Qt::NoFocus);
    selectBranchButton_->setFont(systemFontOfSize(11.5));
    selectBranchButton_->setText(QStringLiteral(" "));
    selectBranchButton_->setIcon(NamedImage::image(Theme::shared().resourceTriangleDown));
    selectBranchButton_->setIconSize(QSize(12, 12));
    selectBranchButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The triangle goes right of the title.
    selectBranchButton_->setLayoutDirection(Qt::RightToLeft);
    selectBranchButton_->setFixedHeight(18);
    selectBranchButton_->hide();
    connect(selectBranchButton_, &QToolButton::clicked, this, [this] {
        if (showQuickLaunchCheckout)
            showQuickLaunchCheckout();
    });

    branchImage_ = new QLabel(this);
    branchImage_->setFixedSize(13, 13);
    branchImage_->setPixmap(NamedImage::image(Theme::shared().resourceBranch).pixmap(QSize(13, 13)));
    branchImage_->hide();

    // Only prepared here; updateRefreshTimer starts it when there is a job.
    refreshTimer_.setInterval(refreshIntervalMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &RepositoryStatusView::refreshTimerTick);
    jobScheduledObserver_ = NotificationCenter::defaultCenter().addObserver(
        jobScheduledNotification(), [this](const Notification& notification) {
            // The notification centre is shared, so jobs of other queues arrive here too and are
            // sorted out by their sender.
            if (jobQueue_ && notification.sender == jobQueue_.get()) {
                updateContents();
                updateRefreshTimer();
            }
        });
    // The sender is not looked at: new data of another repository merely causes one extra update.
    repositoryDataObserver_ = NotificationCenter::defaultCenter().addObserver(
        NotificationName::repositoryDataUpdated(), [this](const Notification&) {
            if (isVisible())
                updateContents();
        });

    setMaximumWidth(maximumWidth);
    setFixedHeight(viewHeight);
    setAttribute(Qt::WA_Hover);
    layoutSubviews();
}

// With a null queue updateContents returns at once, so the last contents stay on screen, while
// updateRefreshTimer stops a running timer.
void RepositoryStatusView::setJobQueue(std::shared_ptr<JobQueue> jobQueue) {
    jobQueue_ = std::move(jobQueue);
    updateContents();
    updateRefreshTimer();
}

void RepositoryStatusView::setRepositoryController(std::weak_ptr<RepositoryController> repositoryController) {
    repositoryController_ = std::move(repositoryController);
    updateContents();
}

void RepositoryStatusView::refreshTimerTick() {
    // Only a window on screen is worth updating.
    if (isVisible() && !window()->isMinimized())
        updateContents();
    // Outside the visibility test, so the timer also ends when the job finishes while the window
    // is minimized.
    updateRefreshTimer();
}

void RepositoryStatusView::updateRefreshTimer() {
    const bool jobToShow = jobQueue_ && (jobQueue_->hasRunningJobs() || jobQueue_->activeJob());
    // Started only when it is idle, because QTimer::start begins the interval again: jobs
    // scheduled in quick succession would keep pushing the tick back.
    if (jobToShow && !refreshTimer_.isActive())
        refreshTimer_.start();
    else if (!jobToShow && refreshTimer_.isActive()) {
        refreshTimer_.stop();
        // The last look after the job: its end and the repository it left.
        updateContents();
    }
}

// Acts on a change only, so the repeated updates do not restart the animation. isHidden tells
// whether the indicator itself was hidden; isVisible would also be false when merely the window is
// hidden.
void RepositoryStatusView::setBusy(bool busy) {
    if (busy && busyIndicator_->isHidden()) {
        busyIndicator_->show();
        busyIndicator_->startAnimation();
    } else if (!busy && !busyIndicator_->isHidden()) {
        busyIndicator_->hide();
        busyIndicator_->stopAnimation();
    }
}

void RepositoryStatusView::updateContents() {
    if (!jobQueue_)
        return;
    // The spinner follows the running jobs, while the texts below follow the active job; the two
    // need not agree.
    setBusy(jobQueue_->hasRunningJobs());
    if (const std::shared_ptr<Job> job = jobQueue_->activeJob())
        showJob(*job);
    else {
        cancelJobButton_->hide();
        progressBar_->reset();
        const auto controller = repositoryController_.lock();
        if (controller && controller->gitModule())
            showRepository(*controller);
        else
            showWelcome();
    }
    // Comes last, since the new texts decide the widths.
    layoutSubviews();
}

void RepositoryStatusView::showJob(const Job& job) {
    titleLabel_->setText(job.name());
    selectBranchButton_->hide();
    branchImage_->hide();
    filterButton_->hide();

    const JobMonitor& monitor = job.monitor();
    // Cancellation is a request: the monitor is canceled at once, but the job may go on for a
    // while. Until it has finished the text is "canceling...", then "canceled", and the cancel
    // button is gone from the moment of the request.
    const bool finished = job.status() == Job::Status::finished;
    QString description;
    if (monitor.state() == JobMonitorState::canceled) {
        cancelJobButton_->hide();
        description = finished ? QStringLiteral("canceled") : QStringLiteral("canceling...");
    } else {
        cancelJobButton_->setHidden(finished);
        description = monitor.progressMessage().value_or(QString());
    }
    descriptionLabel_->setText(description);
    descriptionLabel_->show();

    if (const std::optional<double> progress = monitor.progress())
        progressBar_->animate(*progress * 0.95 + 5);
    else
        progressBar_->reset();
}

void RepositoryStatusView::showRepository(const RepositoryController& controller) {
    // With the parent name "app" and the name "lib" the title reads "app: lib".
    if (controller.repositoryName.isEmpty())
        titleLabel_->setText(QStringLiteral("Repository Manager"));
    else if (controller.parentRepositoryName)
        titleLabel_->setText(*controller.parentRepositoryName + QStringLiteral(": ") +
                             controller.repositoryName);
    else
        titleLabel_->setText(controller.repositoryName);

    const std::shared_ptr<const RepositoryData>& data = controller.repositoryData();
    const bool gone = controller.gitModule() && isRepositoryGone(*controller.gitModule());
    // A missing repository wins over data that is still loaded, so old branches are not offered.
    // The return below also keeps the rest of the method from dereferencing null data.
    if (!data || gone) {
        // A repository that was moved or deleted is not loading: nothing reads it until it is back.
        descriptionLabel_->setText(gone ? QStringLiteral("moved or deleted") : QStringLiteral("loading..."));
        descriptionLabel_->show();
        selectBranchButton_->hide();
        branchImage_->hide();
        filterButton_->hide();
        return;
    }
    // The description and the branch button share the lower line, so one is hidden when the other
    // is shown.
    descriptionLabel_->hide();
    selectBranchButton_->show();

    const RepositoryReferences& references = *data->references();
    const std::shared_ptr<const LocalBranch>& activeBranch = references.activeBranch();
    // An enabled filter comes first and needs neither the pointer nor an active branch, so it can
    // be cleared on a detached HEAD as well. The offer to filter needs both.
    if (references.filter()->isFilterEnabled())
        showFilterButton(kFilterOnIcon, true, QStringLiteral("Clear Branch Filter"));
    else if (hovered_ && activeBranch)
        showFilterButton(kFilterOffIcon, false, QStringLiteral("Filter by Active Branch"));
    else
        filterButton_->hide();

    if (activeBranch) {
        selectBranchButton_->setText(activeBranch->name());
        selectBranchButton_->setToolTip(QString());
        branchImage_->show();
    } else if (const std::optional<QString> unborn = references.unbornBranchName()) {
        // HEAD is on a branch that has no commit yet, as in a new repository: that is no detached HEAD.
        selectBranchButton_->setText(*unborn);
        selectBranchButton_->setToolTip(QStringLiteral("No commits yet"));
        branchImage_->show();
    } else {
        selectBranchButton_->setToolTip(QString());
        selectBranchButton_->setText(QStringLiteral("detached HEAD"));
        branchImage_->hide();
    }
}

void RepositoryStatusView::showWelcome() {
    titleLabel_->setText(QStringLiteral("Welcome to Tarn!"));
    descriptionLabel_->setText(QStringLiteral("Open a repository to start"));
    selectBranchButton_->hide();
    branchImage_->hide();
    setBusy(false);
    progressBar_->reset();
    cancelJobButton_->hide();
    filterButton_->hide();
}

void RepositoryStatusView::showFilterButton(const QString& imageName, bool tinted, const QString& toolTip) {
    // Runs on updates that often change nothing, so the icon is coloured again only when its name
    // or tint differs. The tooltip is set regardless.
    if (filterButtonImageName_ != imageName || filterButtonTinted_ != tinted) {
        const ThemeColor color = tinted ? ThemeColor::platform(ThemeColor::PlatformColor::controlAccent)
                                        : Theme::shared().secondaryLabelColor;
        filterButton_->setIcon(ControlImages::image(imageName, color.resolve(this)));
        filterButtonImageName_ = imageName;
        filterButtonTinted_ = tinted;
    }
    filterButton_->setToolTip(toolTip);
    filterButton_->show();
}

// Also places the hidden subviews. The branch button can therefore end before the filter button's
// place even while that is hidden, and does not jump when the pointer brings it up.
void RepositoryStatusView::layoutSubviews() {
    const int w = width();
    const int h = height();
    showActivityManagerButton_->move(2, h - 2 - showActivityManagerButton_->height());
    cancelJobButton_->move(w - 6 - cancelJobButton_->width(), (h - cancelJobButton_->height()) / 2);
    filterButton_->move(w - 4 - filterButton_->width(), h - 4 - filterButton_->height());

    // The title is centred and ends before the cancel button.
    const int titleHeight = titleLabel_->fontMetrics().height();
    const int titleRight = cancelJobButton_->x();
    // The limit is the same on both sides of the centre. At a width of 300 the cancel button, 12
    // wide, starts at 282, so the title gets at most 2 * 282 - 300 = 264 and runs from 18 to 282.
    // The 2 extra pixels keep a text that fits from being shortened.
    const int titleWidth =
        std::min(titleLabel_->fontMetrics().horizontalAdvance(titleLabel_->text()) + 2, 2 * titleRight - w);
    titleLabel_->setGeometry((w - titleWidth) / 2, 1, std::max(0, titleWidth), titleHeight);

    // QRect::right is the last pixel inside, hence the 1: the button at 2 with a width of 18 ends
    // at 20. The description keeps that distance on both sides, so at a width of 300 it gets at
    // most 260.
    const int activityRight = showActivityManagerButton_->geometry().right() + 1;
    const int descriptionHeight = descriptionLabel_->fontMetrics().height();
    const int descriptionWidth =
        std::min(descriptionLabel_->fontMetrics().horizontalAdvance(descriptionLabel_->text()) + 2,
                 w - 2 * activityRight);
    descriptionLabel_->setGeometry((w - descriptionWidth) / 2, h - 4 - descriptionHeight,
                                   std::max(0, descriptionWidth), descriptionHeight);

    // Stands 4 pixels left of the title, but is held right of the activity button when a long
    // title leaves no room: a title at 18 would put it at 2, and it stays at 20.
    busyIndicator_->move(std::max(activityRight, titleLabel_->x() - 4 - busyIndicator_->width()),
                         titleLabel_->y() + (titleHeight - busyIndicator_->height()) / 2);
    progressBar_->setGeometry(0, h - 1 - 2, w, 2);

    // The branch button sits a little right of the centre, between the activity and filter buttons.
    const int branchLeftLimit = 35;
    const int branchRightLimit = filterButton_->x();
    const int branchWidth =
        std::min(selectBranchButton_->sizeHint().width(), branchRightLimit - branchLeftLimit);
    // At a width of 300 a button 80 wide starts at 150 + 8 - 40 = 118. The lower limit of 35
    // leaves room for the branch image, which then sits at 22, just clear of the activity button
    // that ends at 20.
    const int branchLeft = std::max(branchLeftLimit, w / 2 + 8 - branchWidth / 2);
    selectBranchButton_->setGeometry(branchLeft, h - 2 - selectBranchButton_->height(),
                                     std::max(0, branchWidth), selectBranchButton_->height());
    branchImage_->move(branchLeft - branchImage_->width(),
                       selectBranchButton_->y() +
                           (selectBranchButton_->height() - branchImage_->height()) / 2);
}

void RepositoryStatusView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void RepositoryStatusView::enterEvent(QEnterEvent* event) {
    // Set before the update, because showRepository reads it to decide whether to offer the
    // filter.
    hovered_ = true;
    updateContents();
    QWidget::enterEvent(event);
}

void RepositoryStatusView::leaveEvent(QEvent* event) {
    hovered_ = false;
    updateContents();
    QWidget::leaveEvent(event);
}

void RepositoryStatusView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = palette().color(QPalette::Window);
    // Dark or light is judged by the window colour itself. The background is then moved away from
    // that colour, lighter on dark and darker on light, and drawn partly transparent.
    const bool dark = background.lightnessF() < 0.5;
    background = dark ? background.lighter(140) : background.darker(115);
    background.setAlphaF(dark ? 0.4 : 0.25);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(path, background);
}

void RepositoryStatusView::cancelActiveJob() {
    if (!jobQueue_)
        return;
    // Asks the job to stop and returns without waiting; the texts follow with the next update.
    if (const std::shared_ptr<Job> job = jobQueue_->activeJob())
        job->monitor().cancel();
}

ActivityManagerController* RepositoryStatusView::activityManagerController() const {
    // The controller is not stored but found among the popover's children, so it cannot outlast
    // it.
    return activityManagerPopover_ ? activityManagerPopover_->findChild<ActivityManagerController*>()
                                   : nullptr;
}

void RepositoryStatusView::showActivityManager() {
    if (!jobQueue_)
        return;
    // The member is emptied before the old popover closes. popoverDidClose then finds no match and
    // just schedules the deletion, and the member is free for the new popover.
    if (QPointer<QWidget> previous = std::exchange(activityManagerPopover_, nullptr))
        previous->close();

    auto* popover = new ActivityPopover(this, [this](QWidget* closed) { popoverDidClose(closed); });
    // The popover is the parent of the controller, the layout and the timer, so deleting it
    // removes them too.
    auto* controller = new ActivityManagerController(jobQueue_, popover);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controller);
    // At least as wide as this view, and opened directly below its lower left corner.
    popover->resize(std::max(width(), activityPopoverMinimumWidth), activityPopoverHeight);
    popover->move(mapToGlobal(QPoint(0, height())));
    activityManagerPopover_ = popover;
    popover->show();

    auto* timer = new QTimer(popover);
    timer->setInterval(activityRefreshIntervalMs);
    connect(timer, &QTimer::timeout, controller, &ActivityManagerController::refreshTimerTickWithTimer);
    // Kept by the controller so that popoverDidClose can stop it.
    controller->refreshTimer = timer;
    timer->start();
}

void RepositoryStatusView::popoverDidClose(QWidget* popover) {
    if (auto* controller = popover->findChild<ActivityManagerController*>()) {
        // The deletion is put off, so without this the timer could still tick for a closed
        // popover.
        if (controller->refreshTimer)
            controller->refreshTimer->stop();
    }
    // Compared first, so that a late close of an old popover does not clear the pointer to a newer
    // one.
    if (activityManagerPopover_ == popover)
        activityManagerPopover_ = nullptr;
    // This is called from the popover's own hideEvent, where deleting it at once would destroy an
    // object whose method is still running.
    popover->deleteLater();
}
