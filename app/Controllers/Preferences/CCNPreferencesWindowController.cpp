/*
 * Drives a window that holds a toolbar above a stack of pane views and shows one view at a time.
 * Opening the window, a toolbar click and a caller's own request all end in
 * activateViewController, which swaps the view, computes the new window size and applies it at
 * once or by an animation. shown_ changes at the start of a switch and active_ at its end, so the
 * two differ while the window is resizing. setupToolbar reads viewControllers and the option
 * flags, so these must be set before it runs.
 */
#include "Controllers/Preferences/CCNPreferencesWindowController.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "Controls/WindowFront.h"

// Qt::Window keeps this a top-level window even when it is given a parent.
CCNPreferencesWindow::CCNPreferencesWindow(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("PreferencesWindowFrameAutoSaveName"));
}

// close() leads through closeEvent, so leaving with Escape also runs onClose.
void CCNPreferencesWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CCNPreferencesWindow::closeEvent(QCloseEvent* event) {
    // Runs before the base class handles the event, so the pane's hook still finds the window
    // visible.
    if (onClose)
        onClose();
    QWidget::closeEvent(event);
}

CCNPreferencesWindowController::CCNPreferencesWindowController() {
    window_ = new CCNPreferencesWindow;
    // Closing must only hide the window: its stack, toolbar and pane views are used again at the
    // next opening.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->resize(420, 230);
    auto* column = new QVBoxLayout(window_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    stack_ = new QStackedWidget(window_);
    // shown_ is read when the window closes, so the hook goes to the pane on view at that moment.
    window_->onClose = [this] {
        if (shown_)
            shown_->viewWillDisappear();
    };
    column->addWidget(stack_, 1);
}

CCNPreferencesWindowController::~CCNPreferencesWindowController() {
    // The panes belong to the subclass, which has already destroyed them; take their views out first.
    delete window_;
}

// With centerToolbarItems, panes "a" and "b" give "", "a", "b", "". The segmented form gives its
// fixed three entries whatever the panes are.
QStringList CCNPreferencesWindowController::toolbarDefaultItemIdentifiers() const {
    QStringList identifiers;
    if (showToolbarItemsAsSegmentedControl)
        return {QString(), QStringLiteral("PreferencesToolbarSegmentedControl"), QString()};
    for (const auto* pane : viewControllers)
        identifiers.append(pane->preferencesIdentifier());
    if (centerToolbarItems) {
        identifiers.prepend(QString());
        identifiers.append(QString());
    }
    return identifiers;
}

void CCNPreferencesWindowController::setupToolbar() {
    // Deleting the toolbar also deletes the action group, its child, and the QPointer then reads
    // null, so the next delete does nothing. After the early return below both stay null, which
    // the other methods take as having no toolbar.
    delete toolbar_;
    delete actions_;
    if (!showToolbarWithSingleViewController && !showToolbarItemsAsSegmentedControl &&
        viewControllers.size() < 2)
        return;
    toolbar_ = new QToolBar(window_);
    toolbar_->setObjectName(QStringLiteral("PreferencesMainToolbar"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(showToolbarItemsAsSegmentedControl ? Qt::ToolButtonTextOnly
                                                                    : Qt::ToolButtonTextUnderIcon);
    actions_ = new QActionGroup(toolbar_);
    actions_->setExclusive(true);
    // An expanding spacer before the items and another after them share the free width and so hold
    // the items in the middle.
    const auto addSpacer = [this] {
        auto* spacer = new QWidget(toolbar_);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        toolbar_->addWidget(spacer);
    };
    if (centerToolbarItems)
        addSpacer();
    for (auto* pane : viewControllers) {
        QAction* action = toolbar_->addAction(
            showToolbarItemsAsSegmentedControl ? QIcon() : pane->preferencesIcon(), pane->preferencesTitle());
        action->setObjectName(pane->preferencesIdentifier());
        // selectToolbarItem finds the item by this data.
        action->setData(pane->preferencesIdentifier());
        action->setCheckable(true);
        if (const auto tip = pane->preferencesToolTip())
            action->setToolTip(*tip);
        actions_->addAction(action);
        // An item switched on, by a click or by a screen reader's toggle (which checks the item without
        // triggering it), shows its pane; the window's own selection of the shown pane's item does not.
        QObject::connect(action, &QAction::toggled, window_,
                         [this, identifier = pane->preferencesIdentifier()](bool checked) {
                             // The exclusive group also unchecks the previous item, which arrives
                             // here with checked false and is ignored. Before the first pane has
                             // become active, nothing is switched either.
                             if (!checked || selectingToolbarItem_ || !active_ ||
                                 active_->preferencesIdentifier() == identifier)
                                 return;
                             // The lambda keeps the identifier and not the pane, so the pane is
                             // looked up in the current list at each toggle.
                             if (auto* target = viewController(identifier))
                                 activateViewController(target, true);
                         });
    }
    if (centerToolbarItems)
        addSpacer();
    // Index 0 puts the toolbar above the stack, also when it is rebuilt later.
    static_cast<QVBoxLayout*>(window_->layout())->insertWidget(0, toolbar_);
}

void CCNPreferencesWindowController::selectToolbarItem(const QString& identifier) {
    if (!actions_)
        return;
    // setChecked emits toggled at once, while active_ may still be the previous pane. Without this
    // flag the handler would start a second switch from within the first; the rollback restores
    // the flag on leaving.
    const QScopedValueRollback selecting(selectingToolbarItem_, true);
    for (QAction* action : actions_->actions())
        if (action->data().toString() == identifier)
            action->setChecked(true);
}

void CCNPreferencesWindowController::showPreferencesWindow() {
    // A visible window keeps its current pane; the first pane is chosen just for a hidden one.
    if (window_->isVisible()) {
        bringToFront(*window_);
        return;
    }
    if (viewControllers.empty()) {
        window_->show();
        return;
    }
    selectToolbarItem(viewControllers.front()->preferencesIdentifier());
    activateViewController(viewControllers.front());
    // Opens in the middle of the screen, whole on it.
    window_->setAttribute(Qt::WA_Moved, false);
    bringToFront(*window_);
}

// Goes by shown_ and not active_, so a pane whose opening animation is still running is saved too.
void CCNPreferencesWindowController::saveShownPane() {
    if (shown_ && window_ && window_->isVisible())
        shown_->viewWillDisappear();
}

void CCNPreferencesWindowController::activateViewController(CCNPreferencesWindowControllerProtocol* pane,
                                                            bool animate) {
    if (!pane)
        return;
    // A switch still under way ends where it is: the new one starts from there.
    if (resize_)
        resize_->stop();
    // A pane's view joins the stack the first time it is shown and stays there for later switches.
    QWidget* view = pane->view();
    if (stack_->indexOf(view) < 0)
        stack_->addWidget(view);
    // The old pane is told before its view is swapped out. Activating the pane already on view
    // skips this call but runs viewWillAppear again.
    if (shown_ && shown_ != pane)
        shown_->viewWillDisappear();
    shown_ = pane;
    pane->viewWillAppear();
    // Taken before the view changes, because activating the layout below may resize the window;
    // the animation and the kept top edge start from this rectangle.
    const QRect before = window_->geometry();
    stack_->setCurrentWidget(view);
    // Only the shown pane counts for the window's size, so that a small pane gets a small window.
    for (int index = 0; index < stack_->count(); ++index) {
        QWidget* page = stack_->widget(index);
        page->setSizePolicy(page == view ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                         : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    }
    stack_->updateGeometry();
    window_->layout()->activate();
    window_->setWindowTitle(showToolbarItemsAsSegmentedControl ? QStringLiteral("Preferences")
                                                               : pane->preferencesTitle());
    // A 400 by 300 view under a toolbar of 450 by 50 gives a window of 450 by 350: the wider of
    // the two, and the sum of the heights.
    const QSize content = view->sizeHint().expandedTo(view->minimumSizeHint());
    const int toolbarHeight = toolbar_ ? toolbar_->sizeHint().height() : 0;
    const QSize size(std::max(content.width(), toolbar_ ? toolbar_->sizeHint().width() : 0),
                     content.height() + toolbarHeight);
    // Centred items keep the window's middle in place: going from 420 to 600 wide gives (420 -
    // 600) / 2 = -90, so the left edge moves 90 to the left.
    const int shift = centerToolbarItems ? (before.width() - size.width()) / 2 : 0;
    // The top edge stays where it was.
    window_->setMinimumSize(0, 0);
    const QRect after(before.x() + shift, before.y(), size.width(), size.height());
    selectToolbarItem(pane->preferencesIdentifier());
    if (QWidget* first = pane->firstResponder())
        first->setFocus(Qt::OtherFocusReason);
    // The end of each completed switch, animated or not. If another switch stops the animation
    // midway, this does not run and active_ keeps its value until the new switch arrives.
    const auto arrive = [this, pane, after] {
        window_->setGeometry(after);
        window_->resize(after.size());
        active_ = pane;
    };
    // A hidden window or an unchanged size has nothing to animate, so the pane becomes active
    // before this method returns.
    if (!animate || !window_->isVisible() || before.size() == after.size()) {
        arrive();
        return;
    }
    // Undoes a resize made by the layout, so that the animation starts from what the user last
    // saw.
    window_->setGeometry(before);
    resize_ = new QPropertyAnimation(window_, "geometry", window_);
    resize_->setDuration(250);
    resize_->setEasingCurve(QEasingCurve::InOutQuad);
    resize_->setStartValue(before);
    resize_->setEndValue(after);
    QObject::connect(resize_, &QPropertyAnimation::finished, window_, arrive);
    // The animation deletes itself after stopping, which clears the QPointer resize_ and with it
    // isResizing().
    resize_->start(QAbstractAnimation::DeleteWhenStopped);
}

// The first pane with exactly this identifier wins; null when there is none, so callers must
// check.
CCNPreferencesWindowControllerProtocol*
CCNPreferencesWindowController::viewController(const QString& identifier) const {
    for (auto* pane : viewControllers)
        if (pane->preferencesIdentifier() == identifier)
            return pane;
    return nullptr;
}

QWidget* CCNPreferencesWindowController::sheetHostWidget() const {
    return window_;
}

std::shared_ptr<JobQueue> CCNPreferencesWindowController::sheetJobQueue() const {
    return nullptr;
}

std::shared_ptr<SheetMenuLock> CCNPreferencesWindowController::sheetMenuLock() const {
    return nullptr;
}
