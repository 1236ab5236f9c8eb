#pragma once

// What a repository tab's controller asks of the tab that shows it: the tab's job queue and sheets, the
// window manager that holds the tab, whether the tab is selected or visible in its window, and the
// tab's title, colour dot and toolbar badges that the controller keeps up to date. TarnWindowController
// implements it and hands itself to its RepositoryController while it shows the repository; it takes
// itself back before it goes away. Main thread only.

#include <memory>
#include <optional>

#include "Controllers/Repository/UpstreamCounts.h"
#include "Controllers/Shared/TabAction.h"
#include "Controllers/Sheets/SheetHost.h"

class JobQueue;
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
    // Performs action on the tab as its menu item does, when the item is enabled now; nothing otherwise.
    virtual void performIfEnabled(TabAction action) = 0;
};
