#pragma once

// Adding a remote to a repository, or changing an existing remote's name and URL, through the edit-remote
// sheet. When the sheet has ended an error goes to the tab's error window, and the remotes and references
// are read again whatever the result. installHooks() lets the push, pull and fetch sheets open the add
// sheet on top of themselves ("Add Remote…") and installs the window's add-remote action. Main thread.

#include <memory>
#include <optional>

#include "Models/Remote.h"

struct TabCommands;

class EditRemoteController;
class TabContext;
class SheetHost;
class TarnSheetController;

class EditRemote {
public:
    static EditRemote& shared();

    // remote none: a remote is added. Nothing without a host or while the repository is not open.
    std::shared_ptr<EditRemoteController> execute(TabContext& repositoryController, SheetHost* host,
                                                  std::optional<Remote> remote = std::nullopt) const;
    static void finishEditRemote(const TarnSheetController& sheet, TabContext& repositoryController);

    static void installHooks(TabCommands& commands);
};
