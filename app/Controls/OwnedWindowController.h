#pragma once

// The base of the controllers of separate windows that own their controller (a commit's window, a file's
// history and blame, an AI review, the commit pop-up): makeWindow makes the window, a ClosingReportWindow
// deleted as it closes, and makes it the controller's parent, so that closing the window deletes both.
// showWindow brings it forward with the keyboard's focus, closeWindow (and Ctrl+W, where the subclass asks
// for it) closes it, and as it closes windowWillClose runs, then onClose, once each, while the controller
// is still whole. Main thread.

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "Controls/ClosingReportWindow.h"

class OwnedWindowController : public QObject {
public:
    QWidget* window() const { return window_; }
    bool isVisible() const { return window_ && window_->isVisible(); }
    void showWindow();
    // Closes the window (and so deletes it with its controller).
    void closeWindow();

    // Runs once, as the window closes, after the controller's own windowWillClose.
    std::function<void()> onClose;

protected:
    // Makes the window of this controller: a top-level window of its own, or a child window of parent,
    // named name; its frame and flags are the subclass's to set.
    template <class Window = ClosingReportWindow>
    Window& makeWindow(const QString& name, QWidget* parent = nullptr) {
        auto* window = new Window;
        adopt(*window, name, parent);
        return *window;
    }

    // Lets the platform's Close key (Ctrl+W) close the window.
    void closeWithCloseKey();
    // Before each show: what the window needs while it is on screen (a key filter, say).
    virtual void windowWillShow() {}
    // As the window closes, before onClose: what the window's work needs to stop.
    virtual void windowWillClose() {}
    bool isClosed() const { return closed_; }

private:
    void adopt(ClosingReportWindow& window, const QString& name, QWidget* parent);
    void windowClosing();

    QPointer<ClosingReportWindow> window_;
    bool closed_ = false;
};
