/*
 * Hosts one FileDiffView, which exists from construction, in a window built on first request and
 * reused after each close. While the window is open an application-wide event filter picks out its
 * keys; monitoringKeys_ records whether that filter is installed and is kept in step by showing,
 * closing and destruction.
 */
#include "UI/Diff/DiffPopUpWindowController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controls/BackgroundDragWindow.h"
#include "Controls/WindowFront.h"
#include "Platform/UserDefaults.h"

DiffPopUpWindowController::DiffPopUpWindowController(std::shared_ptr<const GitModule> gitModule,
                                                     std::shared_ptr<JobQueue> jobQueue,
                                                     UserDefaults& defaults)
    : defaults_(defaults)
    , fileDiffView_(new FileDiffView) {
    fileDiffView_->target = TextDiffView::Target::popup;
    fileDiffView_->gitModule = std::move(gitModule);
    fileDiffView_->jobQueue = std::move(jobQueue);
    // The owner's callback is looked up at the time of the click, so it may be set after
    // construction; the guarded pointer covers a view that outlives this controller.
    fileDiffView_->onShowLargeUntrackedChanges = [self = QPointer<DiffPopUpWindowController>(this)] {
        if (self && self->onShowLargeUntrackedChanges)
            self->onShowLargeUntrackedChanges();
    };
}

DiffPopUpWindowController::~DiffPopUpWindowController() {
    if (monitoringKeys_)
        qApp->removeEventFilter(this);
    // The layout made the diff view a child of the window, so deleting the window deletes both. If
    // the window was never built, the view has no parent and must be deleted by itself.
    if (window_)
        delete window_.data();
    else
        delete fileDiffView_.data();
}

QWidget* DiffPopUpWindowController::window() {
    if (!window_)
        loadWindow();
    return window_;
}

void DiffPopUpWindowController::loadWindow() {
    auto* window = new BackgroundDragWindow;
    window_ = window;
    window->setObjectName(QStringLiteral("DiffPopUpWindow"));
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // A closed window has to survive, because window_ and the diff view inside it are used again
    // by the next showWindow().
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->closing = [this] {
        // Shares the flag with close(), which clears it before closing the window, so the filter
        // is removed once whichever way the window closes.
        if (monitoringKeys_) {
            qApp->removeEventFilter(this);
            monitoringKeys_ = false;
        }
    };
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 0);
    closeButton_ = new QToolButton(window);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    closeButton_->setText(QStringLiteral("\u2715"));
    closeButton_->setAutoRaise(true);
    closeButton_->setToolTip(QStringLiteral("Close"));
    QObject::connect(closeButton_, &QToolButton::clicked, this, [this] { close(); });
    bar->addWidget(closeButton_);
    bar->addStretch(1);
    layout->addLayout(bar);
    layout->addWidget(fileDiffView_, 1);
    if (!window->keepFrame(defaults_, frameAutosaveName()))
        window->resize(720, 560);
}

void DiffPopUpWindowController::showWindow() {
    QWidget* shown = window();
    if (!monitoringKeys_) {
        qApp->installEventFilter(this);
        monitoringKeys_ = true;
    }
    bringToFront(*shown);
}

void DiffPopUpWindowController::show(const std::optional<FileDiffView::Content>& content, int tabWidth) {
    // Only fills the view and does not open the window; it works before the window is built. The
    // reload comes last so that it sees the new content and tab width.
    fileDiffView_->target = TextDiffView::Target::popup;
    fileDiffView_->tabWidth = tabWidth;
    fileDiffView_->content = content;
    fileDiffView_->reloadDiff();
}

void DiffPopUpWindowController::close() {
    if (monitoringKeys_) {
        qApp->removeEventFilter(this);
        monitoringKeys_ = false;
    }
    if (window_ && window_->isVisible())
        window_->close();
}

bool DiffPopUpWindowController::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees events of the whole application, so everything but key presses during this
    // window's activity is passed on first.
    if (event->type() != QEvent::KeyPress || !window_ || QApplication::activeWindow() != window_)
        return QObject::eventFilter(watched, event);
    // Only keys on their way to a widget of this window count.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // A key taken here is accepted, or Qt would offer it to each parent in turn.
    const auto take = [key] {
        key->accept();
        return true;
    };
    // Only the W case looks at modifiers: Ctrl+W closes, while a plain W goes on to the widget.
    // Escape, Space and the arrows are taken with any modifiers, so Shift+Space closes too.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Space:
        close();
        return take();
    case Qt::Key_W:
        if (modifiers == Qt::ControlModifier) {
            close();
            return take();
        }
        break;
    case Qt::Key_Up:
        if (onSelectPrevious)
            onSelectPrevious();
        return take();
    case Qt::Key_Down:
        if (onSelectNext)
            onSelectNext();
        return take();
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
