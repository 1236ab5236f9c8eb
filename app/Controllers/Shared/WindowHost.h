#pragma once

// What the window manager needs of the windows on screen. A top-level window holds a tab bar and shows
// one tab at a time; each tab is one TarnWindowController, which is also the tab's identity. A tab is
// made first (createWindow) and then either shown in a window of its own (showWindow) or added to the
// window of another tab (addTabbedWindow). The window manager is written against this interface, so that
// its rules run without a display; TabbedWindowHost is the one on screen.
//
// The host tells its delegate what happens to the tabs, synchronously, on the main thread.

#include <memory>
#include <vector>

#include <QRectF>

class ColorLabelView;
class TarnWindowController;
class ToolbarManager;

class WindowHostDelegate {
public:
    virtual ~WindowHostDelegate() = default;
    // The user asked to close the tab (its close button, or closing its window); the close follows.
    virtual void windowShouldClose(TarnWindowController& tab) = 0;
    // The tab is about to close, whoever closed it; it still is in its window.
    virtual void windowWillClose(TarnWindowController& tab) = 0;
    // The tab became the one the user works in (its window became active with it, or it was selected in
    // the active window).
    virtual void windowDidBecomeMain(TarnWindowController& tab) = 0;
    // The tab's window changed its tabs (moved, dragged out, merged).
    virtual void windowDidUpdate(TarnWindowController& tab) = 0;
    // The new-tab button of the window that shows tab.
    virtual void newWindowForTab(TarnWindowController& tab) = 0;
};

class WindowHost {
public:
    // Where a tab goes next to another: right after it (above) or right before it (below).
    enum class Ordering { above, below };

    virtual ~WindowHost() = default;

    void setDelegate(WindowHostDelegate* delegate) { delegate_ = delegate; }
    WindowHostDelegate* delegate() const { return delegate_; }

    // Takes a new tab that no window shows yet; the host keeps it until it has closed.
    virtual void createWindow(std::shared_ptr<TarnWindowController> tab) = 0;
    // Shows a tab that no window shows in a new top-level window of its own, at its frame.
    virtual void showWindow(TarnWindowController& tab) = 0;
    // Adds a tab that no window shows yet to anchor's window, next to anchor.
    virtual void addTabbedWindow(TarnWindowController& anchor, TarnWindowController& tab,
                                 Ordering ordering) = 0;
    // Closes the tab (the delegate hears windowWillClose first); a window whose last tab closed goes too.
    virtual void close(TarnWindowController& tab) = 0;
    // The user closes the tab (its close key or menu item): the delegate hears windowShouldClose, then the
    // tab closes. A host on screen may ask the user first, and close it later or not at all.
    virtual void userCloseTab(TarnWindowController& tab) {
        if (delegate_)
            delegate_->windowShouldClose(tab);
        close(tab);
    }

    // The user quits the application, which throws the tabs away with the windows' state saved: a host on
    // screen may ask first about what only its tabs hold, as a close does. False: the user chose to stay.
    virtual bool userMayQuit() { return true; }

    // The window that shows the tab, as an identity to compare; null while no window shows it.
    virtual const void* tabGroup(const TarnWindowController& tab) const = 0;
    // The tabs of the tab's window in tab order; empty while no window shows it.
    virtual std::vector<TarnWindowController*> tabGroupWindows(const TarnWindowController& tab) const = 0;
    // The selected tab of the tab's window; null while no window shows it.
    virtual TarnWindowController* selectedWindow(const TarnWindowController& tab) const = 0;
    // Selects the tab in its window, without bringing the window forward.
    virtual void setSelectedWindow(TarnWindowController& tab) = 0;

    // The selected tab of the active window.
    virtual bool isKeyWindow(const TarnWindowController& tab) const = 0;
    virtual bool isMainWindow(const TarnWindowController& tab) const { return isKeyWindow(tab); }
    // Selects the tab and makes its window the active one, in front.
    virtual void makeKeyAndOrderFront(TarnWindowController& tab) = 0;
    // Every shown tab, windows front to back, each window's tabs in tab order.
    virtual std::vector<TarnWindowController*> orderedWindows() const = 0;
    // Whether the user can see the tab: the selected tab of a window that is shown and not minimised.
    virtual bool isVisible(const TarnWindowController& tab) const = 0;

    // The frame of the tab's window (all tabs of a window share it); for a tab that no window shows yet,
    // the frame it will open with.
    virtual QRectF frame(const TarnWindowController& tab) const = 0;
    virtual void setFrame(TarnWindowController& tab, const QRectF& frame) = 0;
    virtual bool isFullScreen(const TarnWindowController& tab) const = 0;
    virtual void toggleFullScreen(TarnWindowController& tab) = 0;

    // Moves the tab to index (clamped) among its window's tabs, as the tab list's drag does.
    virtual void moveTabInWindow(TarnWindowController& tab, int index) {
        (void)tab;
        (void)index;
    }
    // Moves the tab out of its window into a window of its own.
    virtual void moveTabToNewWindow(TarnWindowController& tab) { (void)tab; }
    // The colour dot shown on the tab; null while no window shows it or the host draws none.
    virtual ColorLabelView* tabAccessoryView(const TarnWindowController& tab) const {
        (void)tab;
        return nullptr;
    }
    // The toolbar of the window that shows the tab; null while none does or the host shows none.
    virtual ToolbarManager* toolbarManager(const TarnWindowController& tab) const {
        (void)tab;
        return nullptr;
    }
    // The tab's state that its window shows changed (what it shows, its upstream counts): the window's
    // toolbar shows it anew while it serves the tab.
    virtual void tabDidChange(const TarnWindowController& tab) { (void)tab; }

private:
    WindowHostDelegate* delegate_ = nullptr;
};
