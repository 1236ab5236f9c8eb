#pragma once

// The windows on screen: each top-level window is a TabbedMainWindow with a tab bar, each tab a
// TarnWindowController's page. Besides what the window manager asks of a host, it moves tabs between
// windows: a tab dragged out of its window opens a window of its own, a tab dropped on another window's
// tab bar joins that window, and all windows can be merged into one. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>

#include "Controllers/Shared/WindowHost.h"

class TabbedMainWindow;

class TabbedWindowHost : public QObject, public WindowHost {
    Q_OBJECT
public:
    TabbedWindowHost();
    ~TabbedWindowHost() override;

    // The application's windows; made on first use.
    static TabbedWindowHost& shared();
    // Closes every tab and window, as at shut-down (after the session was saved).
    void closeAllWindows();

    void createWindow(std::shared_ptr<TarnWindowController> tab) override;
    void showWindow(TarnWindowController& tab) override;
    void addTabbedWindow(TarnWindowController& anchor, TarnWindowController& tab, Ordering ordering) override;
    void close(TarnWindowController& tab) override;
    const void* tabGroup(const TarnWindowController& tab) const override;
    std::vector<TarnWindowController*> tabGroupWindows(const TarnWindowController& tab) const override;
    TarnWindowController* selectedWindow(const TarnWindowController& tab) const override;
    void setSelectedWindow(TarnWindowController& tab) override;
    bool isKeyWindow(const TarnWindowController& tab) const override;
    void makeKeyAndOrderFront(TarnWindowController& tab) override;
    std::vector<TarnWindowController*> orderedWindows() const override;
    bool isVisible(const TarnWindowController& tab) const override;
    QRectF frame(const TarnWindowController& tab) const override;
    void setFrame(TarnWindowController& tab, const QRectF& frame) override;
    bool isFullScreen(const TarnWindowController& tab) const override;
    void toggleFullScreen(TarnWindowController& tab) override;
    void moveTabInWindow(TarnWindowController& tab, int index) override;
    void moveTabToNewWindow(TarnWindowController& tab) override { detachTab(tab); }
    ColorLabelView* tabAccessoryView(const TarnWindowController& tab) const override;
    ToolbarManager* toolbarManager(const TarnWindowController& tab) const override;
    void tabDidChange(const TarnWindowController& tab) override;

    // The windows, front to back.
    std::vector<TabbedMainWindow*> windows() const;
    TabbedMainWindow* windowOf(const TarnWindowController& tab) const;

    // Moves tab out of its window into a new window of its own, with its top-left corner at topLeft (by
    // default a little below and right of the old window). A window's only tab moves its window instead.
    void detachTab(TarnWindowController& tab, std::optional<QPoint> topLeft = std::nullopt);
    // Moves tab to index (clamped; -1: the end) of target's tabs, selecting it there.
    void moveTab(TarnWindowController& tab, TabbedMainWindow& target, int index = -1);
    // Moves every other window's tabs, window by window, to the end of target's tabs.
    void mergeAllWindows(TabbedMainWindow& target);

    // The user closes a tab, or a window with all its tabs. A sheet that holds text the user typed is not
    // thrown away without asking, and when the close ends the application (the last main window goes) a
    // running commit holds it as a quit does (ApplicationQuit); then the tabs close later, or stay.
    void userCloseTab(TarnWindowController& tab) override;
    void userCloseWindow(TabbedMainWindow& window);
    // The user quits: what the tabs hold that only they hold is not thrown away without the question a
    // close asks, here for every tab of every window.
    bool userMayQuit() override;

private:
    struct Tab {
        std::shared_ptr<TarnWindowController> controller;
        QPointer<TabbedMainWindow> window;
        QRectF pendingFrame;
        bool pendingFullScreen = false;
    };

    Tab* find(const TarnWindowController& tab);
    const Tab* find(const TarnWindowController& tab) const;
    TabbedMainWindow& makeWindow(const QRectF& frame);
    void place(TarnWindowController& tab, TabbedMainWindow& window, int index);
    void bringToFront(TabbedMainWindow& window);
    // Removes a window that has no tabs left.
    void dropIfEmpty(TabbedMainWindow* window);
    // What goes with the tabs: the wording of the question.
    enum class Discarding : uint8_t { tab, window, application };
    // Whether the user lets tabs go with what they hold that only they hold (text typed into a sheet, a
    // draft neither written nor copied); asks when one of them holds some, over the window of the first.
    bool mayDiscardTypedText(const std::vector<TarnWindowController*>& tabs, Discarding what);
    // Closes tabs as the user asked, once asked about what closing them throws away; whether they may
    // close now (false: later, or not at all). window is the one that goes with them, if any.
    bool mayCloseTabs(const std::vector<TarnWindowController*>& tabs, TabbedMainWindow* window,
                      const std::function<void()>& closeLater);
    void closeAsUser(TarnWindowController& tab);
    void announceUpdate(TabbedMainWindow* window);
    // Tells the delegate when the tab the user works in changed.
    void announceKeyTab();
    void windowActivated(TabbedMainWindow& window);
    void windowDeactivated(TabbedMainWindow& window);

    std::unordered_map<const TarnWindowController*, Tab> tabs_;
    // Front to back.
    std::vector<QPointer<TabbedMainWindow>> windows_;
    QPointer<TabbedMainWindow> keyWindow_;
    std::weak_ptr<TarnWindowController> mainTab_;
};
