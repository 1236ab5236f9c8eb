/*
 * Keeps the record of which controller is a tab of which window, and turns window signals and
 * outside requests into changes of that record. A tab is registered by createWindow without a
 * window and gets one from showWindow or addTabbedWindow; until then its frame and full-screen
 * state are kept as pending values. windows_ is ordered front to back, keyWindow_ is the window
 * the user works in, and mainTab_ is the tab last announced as main, so that the delegate hears of
 * a change once. Closing by the user passes through questions first, while close() itself asks
 * nothing. A window left without tabs is taken down by dropIfEmpty.
 */
#include "Controllers/WindowManager/TabbedWindowHost.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>

#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/MainWindow/ToolbarManager.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/SheetFramework/SheetTypedInput.h"
#include "Controllers/WindowManager/TabbedMainWindow.h"
#include "Controls/DestructiveQuestion.h"
#include "Controls/WindowFront.h"
#include "Git/RepositorySettings.h"
#include "Platform/ApplicationQuit.h"
#include "UI/WindowManager/DetachableTabBar.h"

namespace {

// A window's frame may reach past its screen's edges (a window moved out of another near an edge, a frame
// saved on a larger screen) or lie on a screen that is gone (or be the default frame, which lies left of and
// above the origin): the window opens whole on one screen, no larger than it, on no screen at all centred on
// the primary one.
QRect onScreen(const QRectF& frame) {
    QRect rect = frame.toRect();
    // An empty frame, such as the one createWindow stores until setFrame is called, keeps its
    // position and gets 1024 by 768.
    if (rect.width() <= 0 || rect.height() <= 0)
        rect.setSize(QSize(1024, 768));
    return fittedOnScreen(rect);
}

} // namespace

TabbedWindowHost::TabbedWindowHost() = default;

TabbedWindowHost::~TabbedWindowHost() {
    // The windows go first, while tabs_ still holds the controllers, because a window's destructor
    // asks each of its tabs for its page.
    for (const QPointer<TabbedMainWindow>& window : windows_)
        delete window.data();
    // A controller may be held elsewhere and outlive the host, and its handler captures this.
    for (auto& [key, tab] : tabs_)
        tab.controller->setContentChangedHandler({});
}

TabbedWindowHost& TabbedWindowHost::shared() {
    // Lives until the process ends; closeAllWindows() takes its windows down at shut-down.
    static TabbedWindowHost* const host = new TabbedWindowHost();
    return *host;
}

void TabbedWindowHost::closeAllWindows() {
    // A copy of the list, since each close changes the windows' own lists. Nothing is asked here;
    // the delegate still hears of each close.
    const std::vector<TarnWindowController*> tabs = orderedWindows();
    for (TarnWindowController* tab : tabs)
        close(*tab);
    // dropIfEmpty deletes its windows with deleteLater, which needs an event loop. At shut-down
    // none may run again, so the pending deletions are delivered now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Null for a controller that was not registered or is already closed. The pointer stays valid
// while other tabs are added, as an unordered_map does not move its elements, but not after this
// tab is erased.
TabbedWindowHost::Tab* TabbedWindowHost::find(const TarnWindowController& tab) {
    const auto found = tabs_.find(&tab);
    return found == tabs_.end() ? nullptr : &found->second;
}

const TabbedWindowHost::Tab* TabbedWindowHost::find(const TarnWindowController& tab) const {
    const auto found = tabs_.find(&tab);
    return found == tabs_.end() ? nullptr : &found->second;
}

std::vector<TabbedMainWindow*> TabbedWindowHost::windows() const {
    std::vector<TabbedMainWindow*> windows;
    for (const QPointer<TabbedMainWindow>& window : windows_) {
        if (window)
            windows.push_back(window);
    }
    return windows;
}

// Null both for an unknown tab and for one that has not been shown yet.
TabbedMainWindow* TabbedWindowHost::windowOf(const TarnWindowController& tab) const {
    const Tab* found = find(tab);
    return found ? found->window.data() : nullptr;
}

void TabbedWindowHost::createWindow(std::shared_ptr<TarnWindowController> tab) {
    TarnWindowController* controller = tab.get();
    // The handler captures the plain pointer: a shared one, kept inside the controller, would make
    // the controller hold itself alive. The window is looked up on each call because the tab may
    // have moved since.
    controller->setContentChangedHandler([this, controller] {
        if (TabbedMainWindow* window = windowOf(*controller))
            window->retitle(*controller);
    });
    tabs_[controller] = Tab{std::move(tab), nullptr, QRectF(), false};
}

TabbedMainWindow& TabbedWindowHost::makeWindow(const QRectF& frame) {
    auto* window = new TabbedMainWindow();
    window->setGeometry(onScreen(frame));
    placeOnScreen(*window);
    // The handlers below hold the window through a QPointer, which turns null when the window is
    // deleted.
    QPointer<TabbedMainWindow> guarded(window);
    connect(window, &TabbedMainWindow::tabCloseRequested, this,
            [this](TarnWindowController* tab) { userCloseTab(*tab); });
    connect(window, &TabbedMainWindow::newTabRequested, this, [this](TarnWindowController* current) {
        if (delegate() && find(*current))
            delegate()->newWindowForTab(*current);
    });
    connect(window, &TabbedMainWindow::windowCloseRequested, this, [this, guarded] {
        if (guarded)
            userCloseWindow(*guarded);
    });
    connect(window, &TabbedMainWindow::currentTabChanged, this, [this, guarded] {
        // A change of selection in a window behind does not change the main tab; it is announced
        // when that window becomes key.
        if (guarded && guarded == keyWindow_)
            announceKeyTab();
    });
    connect(window, &TabbedMainWindow::tabsReordered, this, [this, guarded] { announceUpdate(guarded); });
    connect(window, &TabbedMainWindow::activated, this, [this, guarded] {
        if (guarded)
            windowActivated(*guarded);
    });
    connect(window, &TabbedMainWindow::deactivated, this, [this, guarded] {
        if (guarded)
            windowDeactivated(*guarded);
    });
    connect(window->tabBar(), &DetachableTabBar::tabDetachRequested, this,
            [this, guarded](int index, QPoint globalPosition) {
                if (!guarded || index < 0 || size_t(index) >= guarded->tabs().size())
                    return;
                // The new window's corner lies 40 left of and 12 above the drop point, so that the
                // pointer ends up over the window: a drop at (500, 300) opens it at (460, 288).
                detachTab(*guarded->tabs()[index], globalPosition - QPoint(40, 12));
            });
    connect(window->tabBar(), &DetachableTabBar::tabMoveRequested, this,
            [this, guarded](int index, DetachableTabBar* targetBar, int dropIndex) {
                if (!guarded || index < 0 || size_t(index) >= guarded->tabs().size())
                    return;
                // The bar names its target only by pointer, so the pointer is compared with the
                // bars of the current windows; a bar that belongs to none of them moves nothing.
                for (TabbedMainWindow* target : windows()) {
                    if (target->tabBar() == targetBar) {
                        moveTab(*guarded->tabs()[index], *target, dropIndex);
                        return;
                    }
                }
            });
    windows_.insert(windows_.begin(), QPointer<TabbedMainWindow>(window));
    return *window;
}

void TabbedWindowHost::place(TarnWindowController& tab, TabbedMainWindow& window, int index) {
    // Recorded before insertTab, which emits currentTabChanged at once: a delegate called from
    // there can already find the tab's window.
    if (Tab* found = find(tab))
        found->window = &window;
    window.insertTab(index, tab);
}

void TabbedWindowHost::showWindow(TarnWindowController& tab) {
    Tab* found = find(tab);
    if (!found)
        return;
    // Only the first call makes a window and uses the pending values. Later calls just bring the
    // tab forward.
    if (!found->window) {
        TabbedMainWindow& window = makeWindow(found->pendingFrame);
        place(tab, window, 0);
        window.show();
        if (found->pendingFullScreen)
            window.showFullScreen();
    }
    makeKeyAndOrderFront(tab);
}

void TabbedWindowHost::addTabbedWindow(TarnWindowController& anchor, TarnWindowController& tab,
                                       Ordering ordering) {
    TabbedMainWindow* window = windowOf(anchor);
    // With no window to join, or with a tab that already has one, this falls back to showing the
    // tab by itself; showWindow ignores an unknown tab.
    if (!window || !find(tab) || windowOf(tab)) {
        showWindow(tab);
        return;
    }
    // For an anchor at 2, above gives index 3, to its right, and the other ordering gives 2, which
    // pushes the anchor to 3. The window's selection does not change.
    const int index = window->indexOf(anchor) + (ordering == Ordering::above ? 1 : 0);
    place(tab, *window, index);
    announceUpdate(window);
}

void TabbedWindowHost::close(TarnWindowController& tab) {
    Tab* found = find(tab);
    if (!found)
        return;
    // The controller stays alive until its tab is gone.
    const std::shared_ptr<TarnWindowController> keep = found->controller;
    if (delegate())
        delegate()->windowWillClose(tab);
    // The delegate may have closed this tab or changed the map during the call, so the earlier
    // pointer cannot be used further.
    found = find(tab);
    if (!found)
        return;
    QPointer<TabbedMainWindow> window = found->window;
    if (window)
        window->removeTab(tab);
    // Whoever else holds the controller may still change its content, and the host no longer
    // follows it.
    tab.setContentChangedHandler({});
    tabs_.erase(&tab);
    // The window goes before the key tab is announced, because dropIfEmpty may make another window
    // key.
    dropIfEmpty(window);
    announceKeyTab();
}

void TabbedWindowHost::dropIfEmpty(TabbedMainWindow* window) {
    if (!window)
        return;
    if (!window->tabs().empty()) {
        announceUpdate(window);
        return;
    }
    // Taken off the list before close(), so that whatever runs during the close no longer finds it
    // among the windows.
    std::erase_if(windows_,
                  [window](const QPointer<TabbedMainWindow>& entry) { return !entry || entry == window; });
    const bool wasKey = keyWindow_ == window;
    if (wasKey)
        keyWindow_ = nullptr;
    // Closed, not only hidden, so that the application ends with its last window.
    window->close();
    // Deferred, because this can run inside a signal or close event of the same window.
    window->deleteLater();
    // The next window comes forward as the desktop would bring it.
    if (wasKey && !windows_.empty() && windows_.front()->isVisible()) {
        keyWindow_ = windows_.front();
        keyWindow_->activateWindow();
    }
}

const void* TabbedWindowHost::tabGroup(const TarnWindowController& tab) const {
    // Serves only as an identity: tabs in the same window get the same pointer. It is null for a
    // tab without a window.
    return windowOf(tab);
}

std::vector<TarnWindowController*> TabbedWindowHost::tabGroupWindows(const TarnWindowController& tab) const {
    const TabbedMainWindow* window = windowOf(tab);
    return window ? window->tabs() : std::vector<TarnWindowController*>();
}

TarnWindowController* TabbedWindowHost::selectedWindow(const TarnWindowController& tab) const {
    const TabbedMainWindow* window = windowOf(tab);
    return window ? window->currentTab() : nullptr;
}

void TabbedWindowHost::setSelectedWindow(TarnWindowController& tab) {
    if (TabbedMainWindow* window = windowOf(tab))
        window->setCurrentTab(tab);
}

bool TabbedWindowHost::isKeyWindow(const TarnWindowController& tab) const {
    return keyWindow_ && windowOf(tab) == keyWindow_ && keyWindow_->currentTab() == &tab;
}

void TabbedWindowHost::makeKeyAndOrderFront(TarnWindowController& tab) {
    TabbedMainWindow* window = windowOf(tab);
    if (!window)
        return;
    window->setCurrentTab(tab);
    // Clears only the minimized bit, so a maximized or full-screen window comes back in that
    // state.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    ::bringToFront(*window);
    // Set without waiting for the activation event, so that the tab is announced now. When the
    // event arrives, announceKeyTab finds the same tab and stays silent.
    keyWindow_ = window;
    bringToFront(*window);
    announceKeyTab();
}

void TabbedWindowHost::bringToFront(TabbedMainWindow& window) {
    // Reorders only the list, not the screen: bringing C forward in A, B, C gives C, A, B. Entries
    // of deleted windows are dropped on the way.
    std::erase_if(windows_,
                  [&window](const QPointer<TabbedMainWindow>& entry) { return !entry || entry == &window; });
    windows_.insert(windows_.begin(), QPointer<TabbedMainWindow>(&window));
}

std::vector<TarnWindowController*> TabbedWindowHost::orderedWindows() const {
    std::vector<TarnWindowController*> ordered;
    for (const TabbedMainWindow* window : windows()) {
        const auto& tabs = window->tabs();
        ordered.insert(ordered.end(), tabs.begin(), tabs.end());
    }
    return ordered;
}

bool TabbedWindowHost::isVisible(const TarnWindowController& tab) const {
    const TabbedMainWindow* window = windowOf(tab);
    return window && window->isVisible() && !window->isMinimized() && window->currentTab() == &tab;
}

QRectF TabbedWindowHost::frame(const TarnWindowController& tab) const {
    const Tab* found = find(tab);
    if (!found)
        return QRectF();
    if (!found->window)
        return found->pendingFrame;
    // In full screen this is the frame the window returns to, not the size of the screen.
    return QRectF(found->window->isFullScreen() ? found->window->normalGeometry()
                                                : found->window->geometry());
}

void TabbedWindowHost::setFrame(TarnWindowController& tab, const QRectF& frame) {
    Tab* found = find(tab);
    if (!found)
        return;
    if (found->window) {
        found->window->setGeometry(onScreen(frame));
        placeOnScreen(*found->window);
    } else
        found->pendingFrame = frame;
}

bool TabbedWindowHost::isFullScreen(const TarnWindowController& tab) const {
    const Tab* found = find(tab);
    if (!found)
        return false;
    return found->window ? found->window->isFullScreen() : found->pendingFullScreen;
}

void TabbedWindowHost::toggleFullScreen(TarnWindowController& tab) {
    Tab* found = find(tab);
    if (!found)
        return;
    if (!found->window) {
        found->pendingFullScreen = !found->pendingFullScreen;
    } else if (found->window->isFullScreen()) {
        found->window->showNormal();
    } else {
        found->window->showFullScreen();
    }
}

void TabbedWindowHost::detachTab(TarnWindowController& tab, std::optional<QPoint> topLeft) {
    TabbedMainWindow* source = windowOf(tab);
    if (!source)
        return;
    // A new window for an only tab would leave an empty one behind, so the window itself moves, or
    // stays put when no position is given.
    if (source->tabs().size() == 1) {
        if (topLeft)
            source->move(*topLeft);
        return;
    }
    QRect geometry = source->isFullScreen() ? source->normalGeometry() : source->geometry();
    geometry.moveTopLeft(topLeft.value_or(geometry.topLeft() + QPoint(32, 32)));
    // If the source is key, this announces the neighbouring tab as main for a moment; the steps
    // below then announce the detached tab.
    source->removeTab(tab);
    TabbedMainWindow& window = makeWindow(geometry);
    place(tab, window, 0);
    window.show();
    // The tab's new window becomes main, also when the tab was the main one before.
    mainTab_.reset();
    makeKeyAndOrderFront(tab);
    announceUpdate(source);
}

void TabbedWindowHost::moveTab(TarnWindowController& tab, TabbedMainWindow& target, int index) {
    QPointer<TabbedMainWindow> source = windowOf(tab);
    if (!source)
        return;
    const int count = int(target.tabs().size());
    if (source == &target) {
        const int from = target.indexOf(tab);
        // With tabs a, b, c, d, dropping a at 3, before d, gives 3 and then 2 once a itself is
        // discounted: b, c, a, d. Dropping it at 0 or 1 leaves it where it is, and -1 puts it
        // last.
        int to = index < 0 || index > count ? count : index;
        // index counts the tabs before the move, the moved one included.
        if (to > from)
            --to;
        to = std::clamp(to, 0, count - 1);
        if (to != from) {
            target.moveTab(from, to);
            announceUpdate(&target);
        }
        return;
    }
    source->removeTab(tab);
    place(tab, target, index < 0 ? count : std::min(index, count));
    // Forgotten so that the delegate hears of the tab in its new window even if it was the main
    // tab before.
    mainTab_.reset();
    makeKeyAndOrderFront(tab);
    // Comes after the target became key. Otherwise an emptied key window would make dropIfEmpty
    // bring some other window forward.
    dropIfEmpty(source);
    announceUpdate(&target);
}

void TabbedWindowHost::mergeAllWindows(TabbedMainWindow& target) {
    // Both this list and the tabs below are copies, as the loop empties windows and removes them.
    // Appending one by one keeps the order: a target with a and windows with b, c and with d end
    // as a, b, c, d.
    for (TabbedMainWindow* window : windows()) {
        if (window == &target)
            continue;
        const std::vector<TarnWindowController*> tabs = window->tabs();
        for (TarnWindowController* tab : tabs) {
            window->removeTab(*tab);
            place(*tab, target, int(target.tabs().size()));
        }
        dropIfEmpty(window);
    }
    mainTab_.reset();
    if (TarnWindowController* current = target.currentTab())
        makeKeyAndOrderFront(*current);
    announceUpdate(&target);
}

void TabbedWindowHost::userCloseTab(TarnWindowController& tab) {
    if (!find(tab))
        return;
    TabbedMainWindow* window = windowOf(tab);
    QPointer<TarnWindowController> guarded(&tab);
    const bool lastTab = window && window->tabs().size() == 1;
    // The window is passed only when it would go with its last tab, since only then can the close
    // end the application. The callback checks the tab again because it may run much later.
    if (!mayCloseTabs({&tab}, lastTab ? window : nullptr, [this, guarded] {
            if (guarded)
                closeAsUser(*guarded);
        }))
        return;
    if (guarded)
        closeAsUser(*guarded);
}

void TabbedWindowHost::userCloseWindow(TabbedMainWindow& window) {
    QPointer<TabbedMainWindow> guarded(&window);
    const auto closeTabs = [this, guarded] {
        if (!guarded)
            return;
        const std::vector<TarnWindowController*> tabs = guarded->tabs();
        for (TarnWindowController* tab : tabs) {
            // Closing one tab calls the delegate, which may close or move others, so each tab must
            // still be registered and still be in this window.
            if (guarded && find(*tab) && windowOf(*tab) == guarded)
                closeAsUser(*tab);
        }
    };
    if (mayCloseTabs(window.tabs(), &window, closeTabs))
        closeTabs();
}

namespace {

// What the user typed and only the tab holds: text in a sheet, or a commit message draft that could be
// neither written nor copied.
bool holdsTypedText(TarnWindowController& tab) {
    if (sheetsHoldTypedInput(tab.sheetPresenter()))
        return true;
    TabContext* repository = tab.tabContext();
    // A tab without a repository counts as having no draft. The conditional produces a temporary
    // optional, which the reference keeps alive to the end of the function.
    const auto& unwritten = repository ? repository->repositorySettings().unwrittenDraft() : std::nullopt;
    return unwritten && !unwritten->copy && !unwritten->message.isEmpty();
}

} // namespace

// Asks one question for all the tabs together and returns true unasked when none holds typed text.
bool TabbedWindowHost::mayDiscardTypedText(const std::vector<TarnWindowController*>& tabs, Discarding what) {
    std::vector<TarnWindowController*> typedInto;
    for (TarnWindowController* tab : tabs)
        if (holdsTypedText(*tab))
            typedInto.push_back(tab);
    if (typedInto.empty())
        return true;
    TarnWindowController& first = *typedInto.front();
    // One tab is named by its title, several by their number, as in "3 tabs".
    const QString where = typedInto.size() == 1 ? QStringLiteral("\u201C%1\u201D").arg(first.title())
                                                : QStringLiteral("%1 tabs").arg(typedInto.size());
    QString message;
    QString action;
    switch (what) {
    case Discarding::tab:
        message = QStringLiteral("Do you want to close \u201C%1\u201D and discard what you typed?")
                      .arg(first.title());
        action = QStringLiteral("Close Tab");
        break;
    case Discarding::window:
        message =
            QStringLiteral("Do you want to close the window and discard what you typed in %1?").arg(where);
        action = QStringLiteral("Close Window");
        break;
    case Discarding::application:
        message = QStringLiteral("Do you want to quit and discard what you typed in %1?").arg(where);
        action = QStringLiteral("Quit");
        break;
    }
    TabbedMainWindow* window = windowOf(first);
    // The tab that holds the text is brought up, so the user sees what the question is about. When
    // a single tab closes, the selection stays as it is.
    if (what != Discarding::tab && window)
        window->setCurrentTab(first);
    return askDestructiveQuestion(
        window, message,
        what == Discarding::application
            ? QStringLiteral("Text typed into an open sheet, and a commit message draft that could not be "
                             "saved, are lost when Tarn quits.")
            : QStringLiteral("Text typed into an open sheet, and a commit message draft that could not be "
                             "saved, are lost when their tab closes."),
        action);
}

bool TabbedWindowHost::userMayQuit() {
    return mayDiscardTypedText(orderedWindows(), Discarding::application);
}

bool TabbedWindowHost::mayCloseTabs(const std::vector<TarnWindowController*>& tabs, TabbedMainWindow* window,
                                    const std::function<void()>& closeLater) {
    QPointer<TabbedMainWindow> guarded(window);
    if (!mayDiscardTypedText(tabs, tabs.size() == 1 ? Discarding::tab : Discarding::window))
        return false;
    // Without a main window left the application ends (unless another window of it stays open).
    if (!guarded || windows().size() != 1 || windows().front() != guarded)
        return true;
    // Looks for another visible, parentless window or dialog that counts for Qt's quit on the last
    // closed window. While one is open the application goes on, and ApplicationQuit need not be
    // asked.
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != guarded && other->isVisible() && !other->parentWidget() &&
            other->testAttribute(Qt::WA_QuitOnClose) &&
            (other->windowType() == Qt::Window || other->windowType() == Qt::Dialog))
            return true;
    // closeLater goes along so that a close that is held back now can still be carried out
    // afterwards.
    return ApplicationQuit::mayEnd(closeLater);
}

void TabbedWindowHost::closeAsUser(TarnWindowController& tab) {
    if (!find(tab))
        return;
    if (delegate())
        delegate()->windowShouldClose(tab);
    // close() looks the tab up again, so nothing more happens if the delegate has already closed
    // it.
    close(tab);
}

void TabbedWindowHost::announceUpdate(TabbedMainWindow* window) {
    // The window's first tab stands for the whole window, whichever tab is selected.
    if (window && !window->tabs().empty() && delegate())
        delegate()->windowDidUpdate(*window->tabs().front());
}

void TabbedWindowHost::announceKeyTab() {
    TarnWindowController* key = keyWindow_ ? keyWindow_->currentTab() : nullptr;
    if (key == mainTab_.lock().get())
        return;
    if (!key) {
        // Losing the key tab is not reported, but it is remembered, so that the same tab is
        // announced again when its window is next activated.
        mainTab_.reset();
        return;
    }
    const Tab* found = find(*key);
    if (!found)
        return;
    // Recorded before the delegate is called, so a call that comes back here for the same tab
    // stops at the comparison. The weak pointer does not keep a closed controller alive.
    mainTab_ = found->controller;
    if (delegate())
        delegate()->windowDidBecomeMain(*key);
}

void TabbedWindowHost::windowActivated(TabbedMainWindow& window) {
    keyWindow_ = &window;
    bringToFront(window);
    announceKeyTab();
}

void TabbedWindowHost::windowDeactivated(TabbedMainWindow& window) {
    // A deactivation that arrives after another window became key must not clear that one.
    if (keyWindow_ != &window)
        return;
    keyWindow_ = nullptr;
    announceKeyTab();
}

void TabbedWindowHost::moveTabInWindow(TarnWindowController& tab, int index) {
    TabbedMainWindow* window = windowOf(tab);
    if (!window)
        return;
    const int from = window->indexOf(tab);
    // Here index is the final position, unlike the drop index of moveTab: of four tabs, 3 is the
    // last place, and anything larger is taken as 3.
    const int to = std::clamp(index, 0, int(window->tabs().size()) - 1);
    if (from < 0 || from == to)
        return;
    window->moveTab(from, to);
    // The window does not report moves it makes itself, so the host does.
    announceUpdate(window);
}

ColorLabelView* TabbedWindowHost::tabAccessoryView(const TarnWindowController& tab) const {
    const TabbedMainWindow* window = windowOf(tab);
    return window ? window->colorLabel(tab) : nullptr;
}

ToolbarManager* TabbedWindowHost::toolbarManager(const TarnWindowController& tab) const {
    const TabbedMainWindow* window = windowOf(tab);
    return window ? window->toolbarManager() : nullptr;
}

void TabbedWindowHost::tabDidChange(const TarnWindowController& tab) {
    // The toolbar is shared by the window's tabs, so it is told which one changed, also when that
    // tab is not the current one.
    if (ToolbarManager* toolbar = toolbarManager(tab))
        toolbar->tabDidChange(tab);
}
