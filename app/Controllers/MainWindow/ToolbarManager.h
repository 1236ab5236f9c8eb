#pragma once

// The toolbar of a main window: the tab-list toggle, quick launch, the fetch, pull and push control with
// the current branch's behind and ahead badges, stash and branch buttons with menus, the repository
// status in the middle, the open-in and workspaces menus and feedback. A window has one toolbar, pointed
// at the tab it shows: the badges, the enabled items and the workspace title are those of that tab, and
// the buttons and menus act on it. The tabs keep their own state (upstream counts, stashes) and tell the
// toolbar when it changed. Menus are built when they are about to show (ToolbarMenus.cpp). Main thread
// only.

#include <cstdint>

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "Controls/BadgedSegmentedControl.h"
#include "Controls/DropdownButton.h"
#include "Platform/NotificationCenter.h"

class QMenu;
class QWidget;
class RepositoryStatusView;
class TarnWindowController;

class ToolbarManager : public QObject {
    Q_OBJECT
public:
    static constexpr int pullSegmentIndex = 1;
    static constexpr int pushSegmentIndex = 2;

    // A toolbar that serves tarnWindowController (none: no tab yet).
    explicit ToolbarManager(TarnWindowController* tarnWindowController);
    ~ToolbarManager() override;

    // The tab the toolbar serves: its window's current tab.
    TarnWindowController* tarnWindowController() const;
    // Points the toolbar at another tab and shows that tab's state.
    void setTarnWindowController(TarnWindowController* tarnWindowController);
    // The state of tab changed; shown when tab is the one the toolbar serves.
    void tabDidChange(const TarnWindowController& tab);

    // The item identifiers in toolbar order; "space" and "flexibleSpace" are the spacers.
    static const QStringList& defaultItemIdentifiers();

    QToolBar* toolBar() const { return toolBar_; }
    // The control of an item identifier; null for spacers and unknown identifiers.
    QWidget* itemControl(const QString& identifier) const;
    // The text under an item's control.
    QString itemLabel(const QString& identifier) const;

    BadgedSegmentedControl* fetchPullPushControl() const { return fetchPullPushControl_; }
    DropdownButton* stashDropdownButton() const { return stashDropdownButton_; }
    DropdownButton* branchDropdownButton() const { return branchDropdownButton_; }
    QToolButton* openInPopUpButton() const { return openInPopUpButton_; }
    QToolButton* workspacesPopUpButton() const { return workspacesPopUpButton_; }
    QToolButton* quickLaunchButton() const { return quickLaunchButton_; }
    RepositoryStatusView* statusView() const;
    QToolButton* feedbackButton() const { return feedbackButton_; }

    // Shows behind on the pull segment and ahead on the push segment (counts of 1 or more); hidden, or a
    // behind of -1 (the upstream branch does not exist), removes both.
    virtual void updatePullPushBadges(int64_t behind, int64_t ahead, bool hidden);
    // The last part of the window's named workspace, else "Workspaces".
    QString workspaceTitle() const;
    void updateWorkspaceTitle();
    // Enables the items that need a repository exactly while the tab shows one.
    void updateEnabledStates();
    // Shows the served tab's badges, enabled items, workspace title and jobs.
    void showTabState();

    // The menus, rebuilt from the current state (ToolbarMenus.cpp).
    void updateWorkspacesMenu(QMenu* menu);
    void updateStashMenu(QMenu* menu);
    void updateBranchMenu(QMenu* menu);
    void updateOpenInMenu(QMenu* menu);

private:
    // Binds on the window the keys that the menus show (ToolbarMenus.cpp).
    void bindMenuKeys();
    QWidget* makeItem(const QString& identifier);
    QWidget* makeLabelledItemView(const QString& label, QWidget* content);

    QPointer<TarnWindowController> tarnWindowController_;
    QPointer<QToolBar> toolBar_;
    QPointer<QToolButton> tabSidebarButton_;
    QPointer<QToolButton> quickLaunchButton_;
    QPointer<QToolButton> feedbackButton_;
    QPointer<DropdownButton> stashDropdownButton_;
    QPointer<DropdownButton> branchDropdownButton_;
    QPointer<QToolButton> openInPopUpButton_;
    QPointer<QToolButton> workspacesPopUpButton_;
    QPointer<QLabel> workspacesTitleLabel_;
    QPointer<BadgedSegmentedControl> fetchPullPushControl_;
    QPointer<RepositoryStatusView> statusView_;
    ObserverToken workspaceObserver_;
    ObserverToken statusObserver_;
};
