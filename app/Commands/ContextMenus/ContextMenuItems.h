#pragma once

// The small helpers the context-menu builders share (not for use outside app/Commands/ContextMenus):
// actions that hold the tab weakly, the keys the menus show, and reads of the snapshot that several
// menus make (a branch's worktree and upstream).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QKeySequence>
#include <QString>

#include "Commands/ContextMenus/ContextMenus.h"
#include "Models/Worktree.h"
#include "UI/KeyShortcuts.h"

namespace ContextMenus {

using Action = std::function<void(TabViews&)>;
// Runs action with the tab while it exists; nothing after it is gone.
std::function<void()> act(const MenuContext& context, Action action);
MenuEntry entry(const MenuContext& context, QString title, Action action, QKeySequence shortcut = {});
// A key as first written with Command ("Ctrl+Shift+B"), in its Linux form.
QKeySequence menuKey(const char* original);
void append(MenuModel& model, MenuModel more);
QString lastPathComponent(const QString& path);
// The worktree that has the branch checked out, from the snapshot.
std::optional<Worktree> worktreeOf(const MenuContext& context, const Reference& branch);
// The branch's upstream when it is a remote branch among the references.
std::shared_ptr<const RemoteBranch> upstreamOf(const RepositoryData& data, const LocalBranch& branch);
// "Fast-Forward to '<upstream>'" of branch, run the way fastForwardRoute says; off when nothing can
// fast-forward it or another worktree has it checked out.
MenuEntry fastForwardEntry(const MenuContext& context, const std::shared_ptr<const LocalBranch>& branch,
                           const RemoteBranch& upstream);
// Each of the branches that can be fast-forwarded, the way fastForwardRoute says.
void fastForward(TabViews& controller, const std::vector<std::shared_ptr<const LocalBranch>>& branches,
                 const std::shared_ptr<const RepositoryData>& data);
// A pull item titled title that opens the pull sheet with branch chosen, and its Alt form that pulls at
// once (the sheet all the same when the quick pull cannot tell what to pull); the Alt form's title has no
// "…", as it asks nothing.
void appendPullItems(const MenuContext& context, MenuModel& model, const QString& title,
                     const std::shared_ptr<const RemoteBranch>& branch);
// Whether the history of commit has commits that the history of other lacks, by the library's count;
// false (logged) when it cannot be counted.
bool isAhead(const MenuContext& context, OidHandle commit, OidHandle other);
// "New Branch…" and "New Tag…" starting at gitPoint.
void newBranchAndTag(const MenuContext& context, MenuModel& model, std::shared_ptr<const GitPoint> gitPoint);
// The custom commands of a commit menu, after a separator (none without commands).
MenuModel revisionCustomCommandItems(const MenuContext& context, const Sha& sha);

} // namespace ContextMenus
