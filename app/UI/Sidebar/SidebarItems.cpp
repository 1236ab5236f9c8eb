/*
 * Builds the rows of the sidebar tree and works out what depends on an item's kind or place: icon,
 * tooltip, sort priority and the prefix of the references under a folder. Icons and tooltips are
 * computed once, at construction; priority and prefix are worked out anew on each call. The prefix
 * comes from walking up the weak parent links, so a folder gives another answer after setParent()
 * and none once its parent has been released.
 */
#include "UI/Sidebar/SidebarItems.h"

#include <QFileInfo>

#include "Models/Account.h"
#include "Models/RemoteType.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"
#include "Services/ThemeImages.h"

QString sidebarGroupTitle(SidebarGroup group) {
    switch (group) {
    case SidebarGroup::pinned:
        return QStringLiteral("Pinned");
    case SidebarGroup::branches:
        return QStringLiteral("Branches");
    case SidebarGroup::remotes:
        return QStringLiteral("Remotes");
    case SidebarGroup::tags:
        return QStringLiteral("Tags");
    case SidebarGroup::stashes:
        return QStringLiteral("Stashes");
    case SidebarGroup::submodules:
        return QStringLiteral("Submodules");
    case SidebarGroup::worktrees:
        return QStringLiteral("Worktrees");
    }
    // Reached only by a value outside the enumerators, which gets a null title.
    return {};
}

// Sets only the upward link; the item still has to be put among the parent's children by whoever
// builds the tree.
SidebarItem::SidebarItem(QString title, std::weak_ptr<FolderSidebarItem> parent, QIcon image,
                         std::optional<QString> toolTip)
    : title_(std::move(title))
    , parent_(std::move(parent))
    , image_(std::move(image))
    , toolTip_(std::move(toolTip)) {}

SidebarItem::~SidebarItem() = default;

RefSidebarItem::RefSidebarItem(QString title, std::weak_ptr<FolderSidebarItem> parent, QIcon image,
                               std::shared_ptr<const Reference> reference,
                               std::optional<UpstreamStatus> upstreamStatus)
    : SidebarItem(std::move(title), std::move(parent), std::move(image))
    , reference_(std::move(reference))
    , upstreamStatus_(std::move(upstreamStatus)) {}

// Ordinary references get 0, below the 1 of a folder, so folders sort ahead of them while the
// favoured branches sort ahead of folders. A null reference fails each cast and also ends at 0.
int RefSidebarItem::sortPriority() const {
    if (dynamic_cast<const HeadReference*>(reference_.get()))
        return 20;
    if (auto* remoteBranch = dynamic_cast<const RemoteBranch*>(reference_.get())) {
        const QString& name = remoteBranch->shortName();
        return name == QLatin1String("master")    ? 14
               : name == QLatin1String("main")    ? 13
               : name == QLatin1String("develop") ? 12
                                                  : 0;
    }
    if (dynamic_cast<const LocalBranch*>(reference_.get())) {
        // The whole name is compared, so a local branch "fix/main" gets 0, not 10.
        const QString& name = reference_->name();
        return name == QLatin1String("master")    ? 11
               : name == QLatin1String("main")    ? 10
               : name == QLatin1String("develop") ? 9
                                                  : 0;
    }
    return 0;
}

namespace {

// A null item gives false, since the cast of a null pointer is null.
bool isGroupItem(const FolderSidebarItem* item, SidebarGroup group) {
    auto* groupItem = dynamic_cast<const SidebarGroupItem*>(item);
    return groupItem && groupItem->group() == group;
}

// The closing slash keeps the prefix of "origin" from also matching the references of a remote
// called "origin2".
QString remotePrefix(const Remote& remote) {
    return QStringLiteral("refs/remotes/") + remote.name() + QLatin1Char('/');
}

} // namespace

// Each level asks its parent and appends its own title. For "ui" inside "feature" under Branches,
// "feature" answers "refs/heads/feature/" and the result is "refs/heads/feature/ui/".
std::optional<QString> FolderSidebarItem::referencePrefix() const {
    FolderSidebarItemPtr folder = parent();
    if (!folder)
        return std::nullopt;
    const QString tail = title() + QLatin1Char('/');
    // A remote counts only directly under the Remotes group. A folder below a remote placed
    // elsewhere falls through the checks that follow and ends with none.
    if (auto* remoteItem = dynamic_cast<const RemoteSidebarItem*>(folder.get())) {
        FolderSidebarItemPtr remoteParent = remoteItem->parent();
        if (remoteParent && isGroupItem(remoteParent.get(), SidebarGroup::remotes))
            return remotePrefix(remoteItem->remote()) + tail;
    }
    // A group made without a parent answers none here, so the group checks below serve the folders
    // directly under it, where the walk starts its prefix.
    if (std::optional<QString> prefix = folder->referencePrefix())
        return *prefix + tail;
    if (isGroupItem(folder.get(), SidebarGroup::tags))
        return QStringLiteral("refs/tags/") + tail;
    if (isGroupItem(folder.get(), SidebarGroup::branches))
        return QStringLiteral("refs/heads/") + tail;
    return std::nullopt;
}

SidebarGroupItem::SidebarGroupItem(SidebarGroup group)
    : FolderSidebarItem(sidebarGroupTitle(group), {}, {}, sidebarGroupTitle(group))
    , group_(group) {}

RepositoryTitleSidebarItem::RepositoryTitleSidebarItem(QString title)
    : FolderSidebarItem(std::move(title)) {}

namespace {

QIcon remoteImage(const Remote& remote) {
    // The URL is asked for its type only when the remote has no account.
    RemoteType type =
        remote.account() ? remote.account()->serviceType() : remote.repositoryUrl().remoteType();
    QIcon icon = NamedImage::image(remoteTypeImage(type));
    // A hosting service without an image of its own is shown as a plain remote server.
    if (icon.isNull())
        icon = NamedImage::image(Theme::shared().resourceRemoteServer);
    // The row draws it at 16 by 16 points.
    return icon.isNull() ? icon : QIcon(icon.pixmap(16, 16));
}

} // namespace

// The base is initialised before remote_, so name, icon and URL are read while the parameter is
// still intact; only then is it moved.
RemoteSidebarItem::RemoteSidebarItem(Remote remote, std::weak_ptr<FolderSidebarItem> parent)
    : FolderSidebarItem(remote.name(), std::move(parent), remoteImage(remote),
                        remote.repositoryUrl().rawUrlString())
    , remote_(std::move(remote)) {}

std::optional<QString> RemoteSidebarItem::referencePrefix() const {
    FolderSidebarItemPtr folder = parent();
    if (folder && isGroupItem(folder.get(), SidebarGroup::remotes))
        return remotePrefix(remote_);
    return std::nullopt;
}

MainWorktreeSidebarItem::MainWorktreeSidebarItem(QString title, Worktree worktree,
                                                 std::weak_ptr<FolderSidebarItem> parent)
    : FolderSidebarItem(std::move(title), std::move(parent), SidebarImages::worktree(),
                        worktreeToolTip(worktree))
    , worktree_(std::move(worktree)) {}

StashSidebarItem::StashSidebarItem(QString title, std::weak_ptr<FolderSidebarItem> parent, QIcon image,
                                   std::optional<QString> toolTip, std::shared_ptr<const StashRevision> stash)
    : SidebarItem(std::move(title), std::move(parent), std::move(image), std::move(toolTip))
    , stash_(std::move(stash)) {}

// The title is copied into the base because it is moved into submoduleName_ afterwards. Both start
// equal, and a later setTitle() leaves submoduleName_ as it was.
SubmoduleSidebarItem::SubmoduleSidebarItem(QString title, Submodule submodule,
                                           std::weak_ptr<FolderSidebarItem> parent)
    : SidebarItem(title, std::move(parent), SidebarImages::submodule(), submodule.path())
    , submodule_(std::move(submodule))
    , submoduleName_(std::move(title)) {}

WorktreeSidebarItem::WorktreeSidebarItem(QString title, Worktree worktree,
                                         std::weak_ptr<FolderSidebarItem> parent)
    : SidebarItem(std::move(title), std::move(parent), SidebarImages::worktree(), worktreeToolTip(worktree))
    , worktree_(std::move(worktree)) {}

namespace SidebarImages {

// Loaded on the first call; a later change of the theme's resource name does not reach the kept
// icon.
const QIcon& submodule() {
    static const QIcon icon = NamedImage::image(Theme::shared().resourceSubmodule);
    return icon;
}

const QIcon& stash() {
    static const QIcon icon = NamedImage::image(Theme::shared().resourceStash);
    return icon;
}

const QIcon& worktree() {
    static const QIcon icon = NamedImage::image(QStringLiteral("WorktreeIcon"));
    return icon;
}

} // namespace SidebarImages

QString worktreeToolTip(const Worktree& worktree) {
    const QString& path = worktree.path();
    // QFileInfo gives an empty file name for a path ending in a slash, so one slash is dropped
    // first: "/work/app/" yields "app". The location line keeps the path as given.
    QString folder = QFileInfo(path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path).fileName();
    const QString& head = worktree.headString();
    static const QString branchPrefix = QStringLiteral("refs/heads/");
    // "refs/heads/fix/a" is shown as branch "fix/a", with its inner slash kept. Any other head is
    // cut to its first 7 characters, and a shorter one is shown whole.
    QString headLine = head.startsWith(branchPrefix)
                           ? QStringLiteral("Branch:\t") + head.mid(branchPrefix.size())
                           : QStringLiteral("HEAD:\t") + head.left(7);
    return QStringLiteral("Worktree:\t") + folder + QStringLiteral("\nLocation:\t") + path +
           QLatin1Char('\n') + headLine;
}
