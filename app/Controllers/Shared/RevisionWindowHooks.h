#pragma once

// The commands that open a commit in a window of its own and that open or close the commit pop-up window,
// which live in the commands layer above the repository tab that starts them (from the commit details,
// the commit list's keys, and the history, blame and overview windows the tab opened). A part of the tab's
// command table (TabCommands::revisionWindows), filled by Commands/Wiring/TabCommandHooksInstaller.h; a
// window the tab opened reads the table of that tab. An entry left empty does nothing. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QString>

class TabContext;
class RevisionDetailsController;
class RevisionDiffTarget;

struct RevisionWindowHooks {
    using Open = std::function<void(TabContext&, std::shared_ptr<const RevisionDiffTarget> target,
                                    std::optional<QString> path)>;

    // Opens target in a separate commit window with the file to select.
    Open showRevisionInSeparateWindow;
    // Closes the tab's commit pop-up window, or opens one on target with the file to select.
    Open toggleRevisionPopUp;
    // Gives a details pane of the tab what its file menus and file tree do with files.
    std::function<void(TabContext&, RevisionDetailsController&)> installFileActions;
};
