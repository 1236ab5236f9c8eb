#pragma once

// Opening a commit (or a range of two) in a window of its own, and the commit pop-up window over the
// repository's main window. Both hold the full commit details of the target in their detached form; the
// repository's tab lists them among its sub-windows until they close. Main thread.

#include <memory>
#include <optional>

#include <QString>

#include "Controllers/RevisionDetails/RevisionDetailsHost.h"
#include "Models/RevisionDiffTarget.h"

class TabContext;
class RevisionDetailsController;
class RevisionDetailsWindowController;
class RevisionPopUpWindowController;

// What a detached commit details pane needs of the tab; every entry holds the tab weakly.
RevisionDetailsHost detachedRevisionDetailsHost(const std::shared_ptr<TabContext>& controller);

// Lets a pane outside the main window (of a separate commit window, the pop-up, an AI review) open a commit
// in a window of its own, from its commit tooltips and its tabs, for the tab, as the main window's pane
// does. The pane's request holds the tab weakly.
void opensSeparateWindowsForTab(TabContext& controller, RevisionDetailsController& pane);

class ShowRevisionInSeparateWindow {
public:
    static ShowRevisionInSeparateWindow& shared();

    // Opens target in a new window (also when another already shows it), with fileToSelect selected in
    // its changes; nothing for the working directory, several commits, or a tab in no window. The
    // window, or none.
    RevisionDetailsWindowController* execute(TabContext& controller,
                                             std::shared_ptr<const RevisionDiffTarget> target,
                                             std::optional<QString> fileToSelect);
};

class ToggleRevisionPopUp {
public:
    static ToggleRevisionPopUp& shared();

    // Closes the tab's visible pop-up window, or opens one on target with fileToSelect; nothing for a tab
    // in no window. The opened window, or none.
    RevisionPopUpWindowController* execute(TabContext& controller,
                                           std::shared_ptr<const RevisionDiffTarget> target,
                                           std::optional<QString> fileToSelect);
};
