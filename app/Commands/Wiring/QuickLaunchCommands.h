#pragma once

// The quick-launch palette's commands: the built-in descriptors that apply to a repository (gathered
// from the command objects that own them, sorted by the palette), the "Create Pull Request on '<remote>'"
// descriptors of its remotes, and the descriptors of its custom commands. The palette itself is
// Controllers/QuickLaunch/QuickLaunchWindowController; showQuickLaunch() keeps at most one: a second
// request while one is up closes it (the same shortcut shows and hides the palette).
//
// installQuickLaunchCommands() installs the window actions "Quick Launch" (showQuickOpenWindow) and the
// status bar's branch button (showQuickLaunchCheckout, the palette asking for the branch to check out at
// once). Main thread.

#include <vector>

#include <QList>
#include <QPointer>

#include "Controls/CommandDescriptor.h"
#include "Models/CustomCommand.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

struct TabCommands;

class QuickLaunchWindowController;
class RepositoryData;
class RepositoryRemotes;
class RepositoryTabHost;
struct QuickLaunchHooks;

namespace QuickLaunchCommands {

// The built-in descriptors for data (none without): the repository commands, blame and history of a
// file, the sheets behind the tab's actions that have a handler on tab, the rescan of the repository
// list where tab's command table has the rescan sheet, the pull-request descriptors, git-flow's (start
// and finish with settings, else its set-up), the LFS lock commands where LfsLock::isOffered holds, and
// "Switch Workspace".
QList<CommandDescriptor> builtInCommands(const RepositoryData* data, const RepositoryTabHost* tab);

// One "Create Pull Request on '<name>'" per remote, in the remotes' order; its argument "branch" of type
// branch carries the remote as its tag.
QList<CommandDescriptor> pullRequestCommands(const RepositoryRemotes& remotes);

// The converter of a pull-request descriptor. A remote branch opens its page at once; a local branch
// whose upstream on remote is not behind it (isInfrontUpstream false) opens the page of its upstream's
// name at once; otherwise the branch is pushed first as the job "Push '<branch>' to '<remote>'" (the
// upstream set where it had none on remote) and the page opens when the push has succeeded. Nothing
// happens without a page address for the remote.
void createPullRequest(const QVariantList& arguments, TabContext* controller, const Remote& remote);

// The local branch has an upstream, remoteBranch is it, and it lies on remote.
bool isUpstream(const RemoteBranch& remoteBranch, const LocalBranch& localBranch, const Remote& remote);

// The palette's descriptors of custom commands, in order: version 3 and later, revision and submodule
// targets, and reference targets without a kind are left out.
QList<CommandDescriptor> customCommandDescriptors(const std::vector<CustomCommand>& commands);
// The global custom commands, then the repository's, as descriptors.
QList<CommandDescriptor> customCommandDescriptors(const RepositoryData& data);

// What the palette needs from this layer.
QuickLaunchHooks quickLaunchHooks();

// Opens the palette over tab's window, or closes the one that is up; the palette, or null.
QuickLaunchWindowController* showQuickLaunch(RepositoryTabHost& tab, bool showCheckout);
// The palette that is up; null when none.
QuickLaunchWindowController* currentQuickLaunch();

void installQuickLaunchCommands(TabCommands& commands);

} // namespace QuickLaunchCommands
