#pragma once

// The repository commands of the main menus that run git without a sheet, or pick the sheet to open:
// fast-forward a local branch, the quick fetch, one bisect step, the switch of a remote's automatic fetch,
// the removal of a remote after a confirmation, and the deletion of selected references. Every git run is
// a job of the tab (logged, shown in the status bar, prominent) that pauses the file-system monitor, holds
// the tab weakly, and on the main thread shows a failure in the tab's error window and reads the changed
// parts of the repository again. Each command first asks its rule (RepositoryCommandRules.h) and does
// nothing when the rule says no.
//
// installRepositoryMenuCommands() installs the window actions and hooks these commands carry in the tab's
// command table, each with its rule, so that an item is enabled exactly while its command can act. Main
// thread.

#include <memory>
#include <optional>
#include <vector>

#include <QList>

#include "Controllers/Shared/RepositoryCommandHooks.h"
#include "Controls/CommandDescriptor.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

struct TabCommands;
class TabContext;
class SheetHost;
class TarnSheetController;

class FastForward {
public:
    static FastForward& shared();
    // Brings branch up to its upstream, which must be one of the snapshot's remote branches; the
    // checked-out branch also updates the submodules afterwards. False when nothing was scheduled.
    bool execute(TabContext& repositoryController, std::shared_ptr<const LocalBranch> branch) const;
};

class Fetch {
public:
    static Fetch& shared();
    // Fetches remote, or without one "origin", else the first remote (all remotes when the fetch sheet
    // remembered so), as a job. False when no remote is known: the fetch sheet is needed then.
    bool execute(TabContext& repositoryController, std::optional<Remote> remote = std::nullopt) const;
};

class Bisect {
public:
    using Action = RepositoryCommandHooks::BisectAction;
    static Bisect& shared();
    // One step on the checked-out commit. The step that names the first bad commit ends in the error
    // window with git's report; after a start the commit list selects HEAD.
    bool execute(TabContext& repositoryController, Action action) const;
    static QString jobName(Action action);
};

class DisableAutomaticFetch {
public:
    static DisableAutomaticFetch& shared();
    // Turns the remote's automatic fetch off when it is on, and on when it is off.
    bool execute(TabContext& repositoryController, const Remote& remote) const;
};

class RemoveRemote {
public:
    static RemoveRemote& shared();
    // Asks on host; only "Delete" removes the remote (a job), and then the remotes are read again.
    std::shared_ptr<TarnSheetController> execute(TabContext& repositoryController, SheetHost* host,
                                                 const Remote& remote) const;
};

class RemoveReference {
public:
    static RemoveReference& shared();
    // One local branch (not the checked-out one), remote branch or tag opens its delete sheet; a local
    // branch with its own upstream (or any second reference, when it has none) opens the branch's.
    std::shared_ptr<TarnSheetController>
    execute(TabContext& repositoryController, SheetHost* host,
            const std::vector<std::shared_ptr<const Reference>>& references) const;
    // The one of references that execute removes; none when it removes nothing.
    static std::shared_ptr<const Reference>
    removed(const std::vector<std::shared_ptr<const Reference>>& references);
};

// The quick-launch entries of the repository commands.
const QList<CommandDescriptor>& repositoryCommandDescriptors();

void installRepositoryMenuCommands(TabCommands& commands);
