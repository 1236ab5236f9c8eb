#pragma once

// A top-level main window: a toolbar and a tab bar over a stack of tab pages, one page per
// TarnWindowController. The one toolbar serves the current tab. The window keeps its tabs in tab order
// and reports what the user does to them; the window host decides what follows.

#include <memory>
#include <vector>

#include <QMainWindow>

class ColorLabelView;
class DetachableTabBar;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TarnWindowController;
class ToolbarManager;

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
    // The window's toolbar, pointed at the current tab.
    ToolbarManager* toolbarManager() const { return toolbarManager_.get(); }
    QToolBar* shownToolBar() const;

signals:
    void tabCloseRequested(TarnWindowController* tab);
    // The tab bar's plus button, with the tab the window shows.
    void newTabRequested(TarnWindowController* current);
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
    void showTabMenu(const QPoint& position);

    DetachableTabBar* tabBar_;
    QToolButton* newTabButton_ = nullptr;
    QStackedWidget* stack_;
    std::vector<TarnWindowController*> tabs_;
    std::unique_ptr<ToolbarManager> toolbarManager_;
    // Set while the window itself changes its tabs, so that only the user's changes are reported.
    bool changingTabs_ = false;
};
