#pragma once

// The preferences window's frame: a window that shows one pane at a time and switches between panes from
// its toolbar (one checkable item per pane, or one segmented row of buttons), fits its size to the pane
// with the top edge kept, takes the pane's title as its own, closes on Escape and opens on the first pane
// each time it is shown while hidden. Any list of panes that implement CCNPreferencesWindowControllerProtocol
// can be shown; PreferencesWindowController holds the application's. Sheets of the panes (the custom tool
// and request editors, alerts) show over the window. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QActionGroup>
#include <QIcon>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QString>
#include <QToolBar>
#include <QWidget>

#include "Controllers/SheetFramework/SheetHost.h"

// The contract of a pane: a widget with an identifier unique among the panes (also its toolbar item's),
// the title of its toolbar item and of the window, an icon, optionally a tool tip and the widget that gets
// the keyboard focus when the pane is shown.
class CCNPreferencesWindowControllerProtocol {
public:
    virtual ~CCNPreferencesWindowControllerProtocol() = default;
    virtual QString preferencesIdentifier() const = 0;
    virtual QString preferencesTitle() const = 0;
    virtual QIcon preferencesIcon() const = 0;
    virtual std::optional<QString> preferencesToolTip() const { return std::nullopt; }
    virtual QWidget* firstResponder() { return nullptr; }
    // The pane's view.
    virtual QWidget* view() = 0;
    // Runs each time the pane is about to be shown, and when another pane replaces it or the window closes.
    virtual void viewWillAppear() {}
    virtual void viewWillDisappear() {}
};

class CCNPreferencesWindow : public QWidget {
public:
    explicit CCNPreferencesWindow(QWidget* parent = nullptr);

    // Runs when the window closes (it is only hidden).
    std::function<void()> onClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

class CCNPreferencesWindowController : public SheetHost {
public:
    CCNPreferencesWindowController();
    ~CCNPreferencesWindowController() override;

    CCNPreferencesWindow* window() const { return window_; }

    // The panes in toolbar order; the controller does not own them (the subclass does).
    std::vector<CCNPreferencesWindowControllerProtocol*> viewControllers;
    bool showToolbarWithSingleViewController = true;
    bool showToolbarItemsAsSegmentedControl = false;
    bool centerToolbarItems = false;

    // Shows the window: only brings it to the front when it is visible, else shows it centred on the
    // first pane.
    void showPreferencesWindow();
    // Rebuilds the toolbar from the panes and the options above.
    void setupToolbar();
    // Shows pane with the window sized to it, its top edge kept; animated, the window grows or shrinks to
    // that size in a quarter of a second and pane becomes the active one when it got there.
    void activateViewController(CCNPreferencesWindowControllerProtocol* pane, bool animate = false);
    // A pane switch is still resizing the window.
    bool isResizing() const { return !resize_.isNull(); }
    // The application ends with the window up: the shown pane writes what it holds, as when the window
    // closes. Nothing while the window is hidden (its pane wrote when it closed).
    void saveShownPane();
    CCNPreferencesWindowControllerProtocol* viewController(const QString& identifier) const;
    CCNPreferencesWindowControllerProtocol* activeViewController() const { return active_; }
    // The toolbar's identifiers: the panes', between two empty strings (flexible spaces) when centred.
    QStringList toolbarDefaultItemIdentifiers() const;
    QToolBar* toolbar() const { return toolbar_; }

    QWidget* sheetHostWidget() const override;
    std::shared_ptr<JobQueue> sheetJobQueue() const override;
    std::shared_ptr<SheetMenuLock> sheetMenuLock() const override;

private:
    void selectToolbarItem(const QString& identifier);

    QPointer<CCNPreferencesWindow> window_;
    QPointer<QToolBar> toolbar_;
    QPointer<QActionGroup> actions_;
    QPointer<QStackedWidget> stack_;
    // The pane that became active when its switch ended; the pane whose view shows (and writes what it holds
    // when it goes) from the switch's start.
    CCNPreferencesWindowControllerProtocol* active_ = nullptr;
    CCNPreferencesWindowControllerProtocol* shown_ = nullptr;
    QPointer<QPropertyAnimation> resize_;
    bool selectingToolbarItem_ = false;
};
