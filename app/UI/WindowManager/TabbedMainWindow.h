#pragma once

// A top-level main window: a tab bar over a stack of tab pages, one page per TarnWindowController. It
// keeps its tabs in tab order and reports what the user does to them; the window host decides what
// follows.

#include <vector>

#include <QMainWindow>
#include <QPointer>

class ColorLabelView;
class DetachableTabBar;
#include <QToolBar>
class QStackedWidget;
class TarnWindowController;

class TabbedMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TabbedMainWindow(QWidget* parent = nullptr);
    ~TabbedMainWindow() override;

    const std::vector<TarnWindowController*>& tabs() const { return tabs_; }
    int indexOf(const TarnWindowController& tab) const;
    TarnWindowController* currentTab() const;
    void setCurrentTab(TarnWindowController& tab);

    // Puts tab at index (clamped), showing its page; the selection stays unless this is the first tab.
    void insertTab(int index, TarnWindowController& tab);
    // Takes tab's page out of the window.
    void removeTab(TarnWindowController& tab);
    void moveTab(int from, int to);
    // Shows the tab's title anew.
    void retitle(const TarnWindowController& tab);

    DetachableTabBar* tabBar() const { return tabBar_; }
    // The colour dot at the left of the tab's title.
    ColorLabelView* colorLabel(const TarnWindowController& tab) const;
    // The toolbar on show: the current tab's.
    QToolBar* shownToolBar() const { return shownToolBar_; }

signals:
    void tabCloseRequested(TarnWindowController* tab);
    // The window's close button with tabs in it: the window closes once its tabs have.
    void windowCloseRequested();
    void currentTabChanged();
    // The user dragged a tab to another place in the bar.
    void tabsReordered();
    void activated();
    void deactivated();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void currentIndexChanged(int index);
    void updateTitle();
    void showToolBarOf(TarnWindowController* tab);
    void showTabMenu(const QPoint& position);

    DetachableTabBar* tabBar_;
    QStackedWidget* stack_;
    std::vector<TarnWindowController*> tabs_;
    QPointer<QToolBar> shownToolBar_;
    // Set while the window itself changes its tabs, so that only the user's changes are reported.
    bool changingTabs_ = false;
};
