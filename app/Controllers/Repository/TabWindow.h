#pragma once

// What a repository tab's controller asks of the window's tab that shows it: the tab's job queue and
// sheets, the window manager that holds the tab, whether the tab is selected or visible in its window, and
// the tab's title, colour dot and toolbar badges that the controller keeps up to date. What the tab's
// commands and sheets reach of the same tab is RepositoryTabHost (Controllers/Shared/RepositoryTabHost.h),
// which tabHost() answers. TarnWindowController implements both and hands itself to its
// RepositoryController as this while it shows the repository; it takes itself back before it goes away.
// Main thread only.

#include <memory>
#include <optional>

#include "Controllers/Repository/UpstreamCounts.h"

class JobQueue;
class RepositoryTabHost;
class SheetHost;
class WindowManagerInterface;

class TabWindow {
public:
    virtual ~TabWindow() = default;

    // The manager that holds the tab; null for a tab made outside a manager.
    virtual WindowManagerInterface* windowManager() const = 0;
    // The queue on which every background job of the tab runs.
    virtual const std::shared_ptr<JobQueue>& jobQueue() const = 0;
    // The sheets of the tab: they cover its page.
    virtual SheetHost& sheets() = 0;
    // The same tab as its commands and sheets see it.
    virtual RepositoryTabHost& tabHost() = 0;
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
};
