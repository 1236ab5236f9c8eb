#pragma once

// The items of the repository sidebar and of the navigation outline above it: groups, folders made from
// the "/"-separated parts of reference names, references, remotes, stashes, submodules and worktrees.
// A parent holds its children strongly; a child refers back to its folder weakly, so dropping the root
// releases the whole tree. An item is identified by the object itself: a rebuilt tree is made of new
// objects. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QIcon>
#include <QString>

#include "Models/Reference.h"
#include "Models/Remote.h"
#include "Models/Revision.h"
#include "Models/Submodule.h"
#include "Models/UpstreamStatusCache.h"
#include "Models/Worktree.h"

// The top-level groups of the sidebar, compared by their raw values.
enum class SidebarGroup : uint8_t { pinned, branches, remotes, tags, stashes, submodules, worktrees };

// "Pinned", "Branches", "Remotes", "Tags", "Stashes", "Submodules", "Worktrees": the group item's title
// and tooltip.
QString sidebarGroupTitle(SidebarGroup group);

class FolderSidebarItem;

class SidebarItem {
public:
    SidebarItem(QString title, std::weak_ptr<FolderSidebarItem> parent = {}, QIcon image = {},
                std::optional<QString> toolTip = std::nullopt);
    virtual ~SidebarItem();
    SidebarItem(const SidebarItem&) = delete;
    SidebarItem& operator=(const SidebarItem&) = delete;

    const QString& title() const { return title_; }
    void setTitle(QString title) { title_ = std::move(title); }
    // None once the folder has been released.
    std::shared_ptr<FolderSidebarItem> parent() const { return parent_.lock(); }
    void setParent(std::weak_ptr<FolderSidebarItem> parent) { parent_ = std::move(parent); }
    // Null where the row shows no icon of its own.
    const QIcon& image() const { return image_; }
    const std::optional<QString>& toolTip() const { return toolTip_; }
    void setToolTip(std::optional<QString> toolTip) { toolTip_ = std::move(toolTip); }

    // The first key of the priority-aware sort orders; a higher value comes first.
    virtual int sortPriority() const { return 0; }

private:
    QString title_;
    std::weak_ptr<FolderSidebarItem> parent_;
    QIcon image_;
    std::optional<QString> toolTip_;
};

using SidebarItemPtr = std::shared_ptr<SidebarItem>;

class RefSidebarItem : public SidebarItem {
public:
    RefSidebarItem(QString title, std::weak_ptr<FolderSidebarItem> parent, QIcon image,
                   std::shared_ptr<const Reference> reference,
                   std::optional<UpstreamStatus> upstreamStatus = std::nullopt);

    const std::shared_ptr<const Reference>& reference() const { return reference_; }
    // A local branch's counts against its upstream; none until the sidebar fills them in.
    const std::optional<UpstreamStatus>& upstreamStatus() const { return upstreamStatus_; }
    void setUpstreamStatus(std::optional<UpstreamStatus> status) { upstreamStatus_ = std::move(status); }

    // 20 for the detached HEAD entry; 14, 13, 12 for a remote branch whose short name is "master", "main",
    // "develop"; 11, 10, 9 for a local branch of that whole name; 0 for every other reference.
    int sortPriority() const override;

private:
    std::shared_ptr<const Reference> reference_;
    std::optional<UpstreamStatus> upstreamStatus_;
};

class FolderSidebarItem : public SidebarItem {
public:
    using SidebarItem::SidebarItem;

    const std::vector<SidebarItemPtr>& children() const { return children_; }
    std::vector<SidebarItemPtr>& children() { return children_; }
    void setChildren(std::vector<SidebarItemPtr> children) { children_ = std::move(children); }

    // The full reference prefix the folder stands for, ending in "/", or none: the filter and hide buttons
    // of a folder row act on every reference whose full name starts with it.
    virtual std::optional<QString> referencePrefix() const;

    int sortPriority() const override { return 1; }

private:
    std::vector<SidebarItemPtr> children_;
};

using FolderSidebarItemPtr = std::shared_ptr<FolderSidebarItem>;

class SidebarGroupItem : public FolderSidebarItem {
public:
    // Titled and tooltipped after the group, without icon or parent.
    explicit SidebarGroupItem(SidebarGroup group);

    SidebarGroup group() const { return group_; }

private:
    SidebarGroup group_;
};

class RepositoryTitleSidebarItem : public FolderSidebarItem {
public:
    // No parent, icon, tooltip, children or parent name.
    explicit RepositoryTitleSidebarItem(QString title);

    // The parent repository's name shown in front of the title; none when there is none.
    const std::optional<QString>& parentName() const { return parentName_; }
    void setParentName(std::optional<QString> parentName) { parentName_ = std::move(parentName); }

private:
    std::optional<QString> parentName_;
};

class RemoteSidebarItem : public FolderSidebarItem {
public:
    // Titled by the remote's name, tooltipped with its URL as configured, with the icon of its account's
    // hosting type, else of its URL's.
    RemoteSidebarItem(Remote remote, std::weak_ptr<FolderSidebarItem> parent);

    const Remote& remote() const { return remote_; }

    // "refs/remotes/" + name + "/" directly under the Remotes group, else none.
    std::optional<QString> referencePrefix() const override;

private:
    Remote remote_;
};

class MainWorktreeSidebarItem : public FolderSidebarItem {
public:
    MainWorktreeSidebarItem(QString title, Worktree worktree, std::weak_ptr<FolderSidebarItem> parent);

    const Worktree& worktree() const { return worktree_; }

private:
    Worktree worktree_;
};

class StashSidebarItem : public SidebarItem {
public:
    StashSidebarItem(QString title, std::weak_ptr<FolderSidebarItem> parent, QIcon image,
                     std::optional<QString> toolTip, std::shared_ptr<const StashRevision> stash);

    const std::shared_ptr<const StashRevision>& stash() const { return stash_; }

private:
    std::shared_ptr<const StashRevision> stash_;
};

class SubmoduleSidebarItem : public SidebarItem {
public:
    // Tooltipped with the submodule's path; not dirty.
    SubmoduleSidebarItem(QString title, Submodule submodule, std::weak_ptr<FolderSidebarItem> parent);

    const Submodule& submodule() const { return submodule_; }
    // The title without the dirty mark.
    const QString& submoduleName() const { return submoduleName_; }
    bool isDirty() const { return isDirty_; }
    void setDirty(bool isDirty) { isDirty_ = isDirty; }

private:
    Submodule submodule_;
    QString submoduleName_;
    bool isDirty_ = false;
};

class WorktreeSidebarItem : public SidebarItem {
public:
    WorktreeSidebarItem(QString title, Worktree worktree, std::weak_ptr<FolderSidebarItem> parent);

    const Worktree& worktree() const { return worktree_; }

private:
    Worktree worktree_;
};

namespace SidebarImages {
// Made once and kept for the life of the program.
const QIcon& submodule();
const QIcon& stash();
const QIcon& worktree();
} // namespace SidebarImages

// Three lines "Worktree:\t<folder>", "Location:\t<path>" and "Branch:\t<branch>", or "HEAD:\t<7 digits>"
// for a detached worktree.
QString worktreeToolTip(const Worktree& worktree);
