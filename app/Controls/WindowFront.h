#pragma once

// Bringing a window forward, the one way: shown, raised above the application's other windows and made
// the active one, so that the keyboard's focus goes to it. A window that was not on screen yet comes up
// whole on one screen (placeOnScreen). SingleWindow keeps the one window of a kind that a command shows
// again and again (the about window, the open panel): a show while it is open brings that same window
// forward; once it closed it is forgotten and the next show makes a new one. A window still there when the
// SingleWindow goes is deleted with it.

#include <functional>

#include <QPointer>
#include <QRect>
#include <QWidget>

void bringToFront(QWidget& window);

// The place a window with frame takes so that it lies whole on one screen's free area: on the screen that
// holds most of it, no larger than that area and moved in past the edges it crossed; a frame on no screen
// at all goes to the middle of the primary screen. frame as it is without a screen.
QRect fittedOnScreen(const QRect& frame);
// Gives a top-level window that is about to show the place fittedOnScreen() says for it with its title bar
// and borders (as large as those of the application's windows on screen while the platform does not tell
// its own, and fitted again once it does); one that was never placed goes to the middle of the screen the
// user works on (the active window's, else the primary one).
void placeOnScreen(QWidget& window);

class SingleWindow {
public:
    SingleWindow() = default;
    ~SingleWindow();
    SingleWindow(const SingleWindow&) = delete;
    SingleWindow& operator=(const SingleWindow&) = delete;

    // Brings the open window forward or, when there is none, the one make returns; returns the window
    // shown. A closed window that is not yet deleted goes then, never shown again.
    QWidget& show(const std::function<QWidget*()>& make);
    // The window while it is open (shown, minimized or not); none once it closed, even before a window
    // deleted on close is gone.
    QWidget* window() const;

private:
    QPointer<QWidget> window_;
};
