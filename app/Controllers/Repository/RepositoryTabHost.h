#pragma once

// What a repository tab's controller asks of the tab that shows it: the tab's job queue and sheets, the
// window manager that holds the tab, whether the tab is selected or visible in its window, and the
// tab's title, colour dot and toolbar badges that the controller keeps up to date; and what the tab's
// commands and sheets reach of the tab beyond its controller: the controller as the tab shows it, a whole
// refresh, bringing the tab forward, and the windows the tab opened of its own. TarnWindowController
// implements it and hands itself to its RepositoryController while it shows the repository; it takes
// itself back before it goes away. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QString>

#include "Controllers/Repository/UpstreamCounts.h"
#include "Controllers/Shared/TabAction.h"
#include "Controllers/Sheets/Framework/SheetHost.h"

class JobQueue;
class QWidget;
class TabViews;
class WindowManagerInterface;

class RepositoryTabHost : public SheetHost {
public:
    // The manager that holds the tab; null for a tab made outside a manager.
    virtual WindowManagerInterface* windowManager() const = 0;
    // The queue on which every background job of the tab runs.
    virtual const std::shared_ptr<JobQueue>& jobQueue() const = 0;
    // Whether the tab is the selected tab of its window, and whether the user can see it (the selected
    // tab of a window that is shown and not minimised); false for a tab outside a manager.
    virtual bool isSelectedTab() const = 0;
    virtual bool isTabVisible() const = 0;

    // The repository's names changed: the tab is retitled.
    virtual void repositoryNamesDidChange() = 0;
    // Whether the working tree has changes; a new value tells the tab list's dots.
    virtual void setWorkingDirectoryDirty(bool dirty) = 0;
    // Shows the tab's colour dot, filled when isDirty.
    virtual void updateTabColorLabel(bool isDirty) = 0;
    // The current branch's upstream counts for the toolbar's pull and push badges; none: no badges.
    virtual void setUpstreamCounts(std::optional<UpstreamCounts> counts) = 0;

    // The controller of the repository the tab shows; null while none is installed.
    virtual TabViews* repositoryController() const = 0;
    // Reads everything again (the sheet shown first, when one is: it refreshes its own content instead).
    virtual void refreshContent() = 0;
    // Makes the tab its window's current tab and brings the window to the front.
    virtual void bringTabToFront() = 0;
    // The tab's text (the repository's alias or folder name), for the prompts that name where they come
    // from.
    virtual QString title() const = 0;

    // The windows the tab opened of its own (a commit in a separate window, file history, blame, the
    // overview, an AI review); the tab closes them when it goes.
    virtual const std::vector<QPointer<QWidget>>& subWindowControllers() const = 0;
    // Adds window to them and answers what takes it out again: the window's close callback, which does
    // nothing once the tab is gone.
    virtual std::function<void()> keepSubWindowUntilClosed(QWidget* window) = 0;

    // Performs action on the tab as its menu item does, when the item is enabled now; nothing otherwise.
    virtual void performIfEnabled(TabAction action) = 0;
};
