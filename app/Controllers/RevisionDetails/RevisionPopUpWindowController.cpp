/*
 * Builds a tool window around a detached commit details view and closes it on a few keys. create
 * makes the window, the details controller and the two buttons, places the window and then hands
 * over the target. Showing the window installs the controller as an event filter on the
 * application; closing or destroying it takes the filter away. While it is installed, key events
 * pass through eventFilter, which asks closesWindow, before the focused widget gets them.
 */
#include "Controllers/RevisionDetails/RevisionPopUpWindowController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

#include "Controls/BackgroundDragWindow.h"
#include "Platform/UserDefaults.h"

namespace {

// A read-only field gives false, so Escape and Space pressed in read-only text still close the
// window.
bool isEditableText(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

} // namespace

RevisionPopUpWindowController*
RevisionPopUpWindowController::create(RevisionDetailsHost host, std::shared_ptr<const GitModule> gitModule,
                                      std::shared_ptr<const RevisionDiffTarget> target,
                                      std::optional<QString> fileToSelect, QWidget* parent,
                                      UserDefaults* defaults, NotificationCenter* center) {
    UserDefaults& store = defaults ? *defaults : UserDefaults::standard();
    auto* controller = new RevisionPopUpWindowController;
    auto* window =
        &controller->makeWindow<BackgroundDragWindow>(QStringLiteral("RevisionPopUpWindow"), parent);
    // A tool window over the main window, without the title bar's buttons of its own.
    window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    controller->revisionDetailsController_ = std::make_unique<RevisionDetailsController>(
        std::move(host), RevisionDetailsControllerMode::detachedWindow, nullptr, &store, center);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(10, 10, 10, 0);
    controller->closeButton_ = new QToolButton(window);
    controller->closeButton_->setObjectName(QStringLiteral("closeButton"));
    controller->closeButton_->setIcon(window->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    controller->closeButton_->setAutoRaise(true);
    controller->closeButton_->setFocusPolicy(Qt::NoFocus);
    controller->closeButton_->setToolTip(QStringLiteral("Close"));
    QObject::connect(controller->closeButton_, &QToolButton::clicked, controller,
                     [controller] { controller->closeWindow(); });
    bar->addWidget(controller->closeButton_);
    bar->addStretch(1);
    controller->openInSeparateWindowButton_ =
        new QPushButton(QStringLiteral("Open in Separate Window"), window);
    controller->openInSeparateWindowButton_->setFlat(true);
    controller->openInSeparateWindowButton_->setFocusPolicy(Qt::NoFocus);
    QFont small = controller->openInSeparateWindowButton_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    controller->openInSeparateWindowButton_->setFont(small);
    QObject::connect(controller->openInSeparateWindowButton_, &QPushButton::clicked, controller,
                     [controller] { controller->openInSeparateWindowClicked(); });
    bar->addWidget(controller->openInSeparateWindowButton_, 0, Qt::AlignVCenter);
    layout->addLayout(bar);
    layout->addWidget(controller->revisionDetailsController_->view(), 1);

    // Without a kept frame the window gets its default size here. The move subtracts half that
    // size from the parent's centre: a centre at (960, 540) puts the top left corner at (460,
    // 240). Without a parent the window is sized but not placed.
    if (!window->keepFrame(store, frameAutosaveName())) {
        window->resize(contentWidth, contentHeight);
        if (parent) {
            const QRect over = parent->window()->frameGeometry();
            window->move(over.center() - QPoint(contentWidth / 2, contentHeight / 2));
        }
    }
    QObject::connect(
        qApp, &QGuiApplication::applicationStateChanged, controller,
        [controller](Qt::ApplicationState state) { controller->applicationStateChanged(state); });
    if (gitModule)
        controller->revisionDetailsController_->show(std::move(gitModule), std::move(target),
                                                     std::move(fileToSelect));
    return controller;
}

RevisionPopUpWindowController::~RevisionPopUpWindowController() {
    // Keys stop first, so that none reaches eventFilter while the details controller is being
    // destroyed.
    stopTakingKeys();
    revisionDetailsController_.reset();
}

void RevisionPopUpWindowController::windowWillShow() {
    // The flag pairs each install with one removal, however often the window is shown.
    if (!takingKeys_) {
        qApp->installEventFilter(this);
        takingKeys_ = true;
    }
}

void RevisionPopUpWindowController::stopTakingKeys() {
    if (takingKeys_) {
        qApp->removeEventFilter(this);
        takingKeys_ = false;
    }
}

void RevisionPopUpWindowController::windowWillClose() {
    stopTakingKeys();
}

void RevisionPopUpWindowController::openInSeparateWindowClicked() {
    // The details controller must still exist to hand over its target, and closing the window
    // deletes it, so this comes first.
    revisionDetailsController_->showRevisionInSeparateWindow();
    closeWindow();
}

void RevisionPopUpWindowController::applicationStateChanged(Qt::ApplicationState state) {
    QWidget* window = this->window();
    if (!window || isClosed())
        return;
    // A further change while inactive finds the window already hidden and leaves the flag set. A
    // window that was not visible when the application became inactive has no flag and stays
    // hidden on its return.
    if (state != Qt::ApplicationActive && window->isVisible()) {
        hiddenWithApplication_ = true;
        window->hide();
    } else if (state == Qt::ApplicationActive && hiddenWithApplication_) {
        hiddenWithApplication_ = false;
        window->show();
    }
}

bool RevisionPopUpWindowController::closesWindow(const QKeyEvent& key, const QWidget* widget) const {
    // The keypad bit is dropped before the comparison. Ctrl+W must match exactly, so Ctrl+Shift+W
    // does not close; Escape and Space count with any modifiers.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_W && modifiers == Qt::ControlModifier)
        return true;
    if (key.key() != Qt::Key_Escape && key.key() != Qt::Key_Space)
        return false;
    // Typing goes to the field being edited.
    return !isEditableText(widget);
}

bool RevisionPopUpWindowController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !window() ||
        QApplication::activeWindow() != window())
        return QObject::eventFilter(watched, event);
    // The filter sits on the application, so it also sees keys sent to objects that are not
    // widgets and to widgets of other windows. Those pass on untouched.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window())
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!closesWindow(*key, widget))
        return QObject::eventFilter(watched, event);
    // Taken before any shortcut of the windows (Ctrl+W would close the tab) and before the widget.
    key->accept();
    // Qt sends ShortcutOverride ahead of the key press. Accepting it keeps the key from being
    // matched as a shortcut, and the press that follows closes the window, so one stroke closes it
    // once.
    if (type == QEvent::KeyPress)
        closeWindow();
    return true;
}
