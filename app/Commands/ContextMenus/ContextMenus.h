#pragma once

// The context menus of a repository tab's sidebar and commit list, as models (MenuEntry values: titles,
// keys shown, enabled states, checks and actions) built from the tab's current snapshot each time a menu
// opens and drawn into a QMenu only then, so that tests read them without a display.
//
// How branches stand to each other comes from the snapshot the menu was built from where it holds the
// answer (a branch against its upstream: the snapshot's upstream counts); a commit against the checked-out
// branch, and a branch against the main branch's upstream for the AI review, are counted by the library
// while the menu is built, since the commit list's reachability marks do not hold under a reference filter.
// Every action holds the tab weakly and the targets as they were when the menu was built, and does nothing
// once the tab is gone. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>

#include "Controllers/Shared/MenuEntry.h"
#include "Extensions/Bt/CommitStore.h"
#include "Git/RepositoryConfig.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/RepositoryData.h"
#include "Platform/SettingValues.h"
#include "UI/Sidebar/SidebarItems.h"

class QMenu;
struct TabCommands;
class TabContext;
class TabViews;
class UserDefaults;

namespace ContextMenus {

// What a menu is built from: the tab (held weakly by the actions) and the parts of it read once.
struct MenuContext {
    std::weak_ptr<TabViews> tab;
    std::shared_ptr<const RepositoryData> data;
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<CommitStore> commitStore;
    // Whether the checkout items offer a new worktree.
    bool worktreesVisible = false;
    // Whether the commit details area is collapsed (the commit menu then offers its own window).
    bool detailsCollapsed = false;
    UserDefaults* defaults = nullptr;
    // The repository's settings (the lean-branching main branch); none before they are read.
    std::shared_ptr<const RepositoryConfig> repositoryConfig;
};
MenuContext menuContext(TabViews& controller);

// The sidebar's menu for the items (the clicked-or-selected ones, in row order); empty when the kinds
// are mixed or the tab has no snapshot, module or commit store.
MenuModel sidebarMenu(const MenuContext& context, const std::vector<SidebarItemPtr>& items);

MenuModel localBranchMenu(const MenuContext& context,
                          const std::vector<std::shared_ptr<const LocalBranch>>& branches);
MenuModel remoteBranchMenu(const MenuContext& context,
                           const std::vector<std::shared_ptr<const RemoteBranch>>& branches);
MenuModel tagMenu(const MenuContext& context, const std::vector<std::shared_ptr<const Tag>>& tags);
MenuModel remoteMenu(const MenuContext& context, const Remote& remote);
MenuModel stashMenu(const MenuContext& context,
                    const std::vector<std::shared_ptr<const StashRevision>>& stashes);
MenuModel submoduleMenu(const MenuContext& context, const std::vector<Submodule>& submodules);
MenuModel worktreeMenu(const MenuContext& context, const std::vector<Worktree>& worktrees);
// The menu of a group header; none for the pinned group.
std::optional<MenuModel> groupMenu(const MenuContext& context, SidebarGroup group);

// The sort orders of the Branches, Remotes and Tags headers: the stored order and storing a choice, which
// every sidebar observes.
enum class SortedGroup : uint8_t { localBranches, remoteBranches, tags };
ReferenceSortOrder storedSortOrder(const UserDefaults& defaults, SortedGroup group);
// Stores the group's order, which the store announces to the sidebars.
void storeSortOrder(UserDefaults& defaults, SortedGroup group, ReferenceSortOrder order);

// The commit list's menu for the rows (ascending); graphPointRow is the row whose graph point the right
// click hit, which gets the collapse menu instead.
MenuModel revisionListMenu(TabViews& controller, const MenuContext& context, const std::vector<int64_t>& rows,
                           std::optional<int64_t> graphPointRow);

// The submenus of the references on a commit; isAheadOfActive tells, for each branch, whether it has
// commits the checked-out branch lacks (from the commit list's marks).
MenuModel branchSubmenus(const MenuContext& context,
                         const std::vector<std::shared_ptr<const Reference>>& references,
                         bool isAheadOfActive);
MenuModel tagSubmenus(const MenuContext& context,
                      const std::vector<std::shared_ptr<const Reference>>& references);

// The push, pull-request and tracking items a branch or tag menu shares.
MenuModel pushItems(const MenuContext& context, const std::shared_ptr<const LocalBranch>& branch);
MenuModel pushItems(const MenuContext& context, const std::shared_ptr<const Tag>& tag);
// The push of several local branches to one remote in one go: an item for a single remote, else a submenu
// of the remotes; nothing for fewer than two branches or without a remote.
MenuModel pushBranchesItems(const MenuContext& context,
                            const std::vector<std::shared_ptr<const LocalBranch>>& branches);
// inFrontOfUpstream: 0 even with or behind its upstream, 1 in front of it, 2 without one.
MenuModel pullRequestItems(const MenuContext& context, const std::shared_ptr<const LocalBranch>& branch,
                           const std::shared_ptr<const RemoteBranch>& upstream, int inFrontOfUpstream);
MenuModel pullRequestItem(const MenuContext& context, const std::shared_ptr<const RemoteBranch>& branch);
MenuEntry trackingMenu(const MenuContext& context, const std::shared_ptr<const LocalBranch>& branch);
// From the snapshot's upstream counts: 1 when the branch has commits its upstream lacks and lacks none of
// its upstream's, 2 without an upstream among the references, else 0.
int inFrontOfUpstream(const RepositoryData& data, const LocalBranch& branch);
// How "Fast-Forward to" brings a branch to its upstream, from the snapshot's upstream counts: locally when
// the upstream as last fetched has commits the branch lacks and the branch none it lacks (no network
// needed); from the remote, a fetch that only fast-forwards, when the two are even or the counts are
// unknown, so that what the remote gained since the last fetch arrives; not at all when the branch has
// commits its upstream lacks (ahead or diverged: no fast-forward can bring it there) or has no upstream.
enum class FastForwardRoute : uint8_t { none, local, fromRemote };
FastForwardRoute fastForwardRoute(const RepositoryData& data, const LocalBranch& branch);

// What a push before a pull request pushes: the branch, with every tag when the push sheet last pushed
// all tags ("pushSheetPushAllTags", as every push without the sheet), never forced, setting the upstream
// when asked.
struct PullRequestPush {
    bool pushAllTags = false;
    bool forcePush = false;
    bool setUpstream = false;
};
PullRequestPush pullRequestPush(bool setUpstream, const UserDefaults& defaults);
// Pushes (when pushFirst, setting the branch's upstream when setUpstream) and opens url; an address that is
// not http or https is never opened.
void pushAndCreatePullRequest(TabContext& controller, bool pushFirst,
                              const std::shared_ptr<const LocalBranch>& branch, const Remote& remote,
                              const std::optional<QUrl>& url, bool setUpstream);

// The git-flow submenu (nothing without git-flow settings).
MenuModel gitFlowMenu(const MenuContext& context,
                      const std::vector<std::shared_ptr<const Reference>>& references);

// The lean-branching items of a local branch, once the repository names its main branch: a new branch from
// the main branch, and for the checked-out branch its sync with the main branch and its finish.
MenuModel leanBranchingItems(const MenuContext& context, const std::shared_ptr<const LocalBranch>& branch);

// The AI group of a single branch's menu: nothing without installed agents; else a separator and, once
// the repository has a main branch with an upstream M, the "AI" submenu with one "Code Review with …"
// item per agent, enabled when the branch has commits that M lacks as far as the snapshot tells (not
// for M's own commit, nor for a local branch whose upstream is M and that is not ahead of it). Choosing
// one reviews the branch from its merge base with M.
MenuModel aiItems(const MenuContext& context, const std::shared_ptr<const Branch>& branch);
// The AI group of several commits (shas in row order): a separator and the "AI" submenu of the agents'
// items, enabled for exactly two commits; nothing without installed agents.
MenuModel aiCommitItems(const MenuContext& context, const std::vector<Sha>& shas);

// The pin, filter and hide row of a reference submenu. The buttons act on what they show: a pin click pins
// when the button was off and unpins when it was on, so two quick clicks leave the pins as they were,
// whatever the snapshot still says until the refresh arrives. Filter and hide are never both on.
class ReferenceActionsRow {
public:
    ReferenceActionsRow(std::weak_ptr<TabContext> tab, std::shared_ptr<const Reference> reference,
                        bool pinned, bool filtered, bool hidden);
    bool pinned() const { return pinned_; }
    bool filtered() const { return filtered_; }
    bool hidden() const { return hidden_; }
    const std::shared_ptr<const Reference>& reference() const { return reference_; }
    void togglePin();
    void toggleFilter();
    void toggleHide();

private:
    std::weak_ptr<TabContext> tab_;
    std::shared_ptr<const Reference> reference_;
    bool pinned_;
    bool filtered_;
    bool hidden_;
};
// The row's entry: an item without title whose widget holds the three buttons.
MenuEntry referenceActionsEntry(const MenuContext& context,
                                const std::shared_ptr<const Reference>& reference);
// The row behind an entry made by referenceActionsEntry; null for any other entry.
std::shared_ptr<ReferenceActionsRow> referenceActionsRow(const MenuEntry& entry);

// The custom commands of a reference or a submodule menu, after a separator (none without commands).
MenuModel customCommandItems(const MenuContext& context, const std::shared_ptr<const Reference>& reference);
MenuModel customCommandItems(const MenuContext& context, const Submodule& submodule);
// The custom commands of a file of the working tree (no commit), after a separator.
MenuModel workingTreeFileCustomCommandItems(const MenuContext& context, const QString& path);

// The entries of a Qt menu that another command fills (its titles, keys, states and submenus); choosing
// one triggers that menu's action, which stays alive with the entries.
MenuModel entriesOf(std::shared_ptr<QMenu> menu);

// A text form of a model, one line per entry, for comparing menus: separators "---", submenus with their
// entries indented, "(off)" for a disabled entry, "[key]", "(on)" for a checked one, "(alt)" for an
// alternate.
QString dump(const MenuModel& model);

// Opens the menus of the tab's commit list and sidebar on right click, and runs the sidebar's add menu
// (the hooks of TabCommandHooks).
void installHooks(TabCommands& commands);
void showRevisionListMenu(TabViews& controller, const QList<int>& rows, const QPoint& globalPosition);
void showSidebarMenu(TabViews& controller, const QList<int>& rows, const QPoint& globalPosition);
// Runs the chosen item of the sidebar's add menu (SidebarController::AddMenuItem as a number); its sheets
// open on the tab's window.
void sidebarAddMenuItem(TabViews& controller, int item);

} // namespace ContextMenus
