/*
 * Turns a repository snapshot into sidebar items and serves them both as a Qt item model and
 * through the sidebar's own lookup interface. The model fills four lasting group items; its
 * indexes carry raw item pointers, which are led back to their shared owners through the item's
 * parent. Which folders are expanded is known to the view alone, so questions about rows and
 * expansion go through it. The fixture makes a repository with git, opens it, attaches the model
 * to the view and then builds the tree. A rebuild makes new items below the groups, so items must
 * be looked up again after it.
 */
#pragma once

// A sidebar outline for the tests of its selection and drag and drop: a tree view over sidebar items made
// from a repository snapshot (local branches and tags in folders split at "/", remote branches under their
// remotes, stashes), held in one small model; and a repository with one of each to show in it.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QSet>

#include "Controls/InputEventHandlerOutlineView.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "LoadedRepositorySupport.h"
#include "Models/RepositoryData.h"
#include "UI/Sidebar/SidebarOutlineItems.h"

namespace tarn::test {

// Child lists own the items and the groups sit in groups_ and roots_. The view is only referred to
// and must outlive the calls that ask it for rows.
class SidebarTreeModel : public QAbstractItemModel, public SidebarOutlineItems {
public:
    explicit SidebarTreeModel(InputEventHandlerOutlineView& view)
        : view_(view) {}

    // Builds the tree from data and shows it, every group collapsed.
    void build(const RepositoryData& data) {
        // The reset makes the view drop its indexes and expanded rows. Without it the view would
        // keep indexes whose raw pointers lead to items released below.
        beginResetModel();
        // The groups are emptied, not replaced, because roots_ holds the same objects.
        for (auto& [group, item] : groups_)
            item->setChildren({});
        // Full names of all references, gathered first so that each branch can look up its
        // upstream.
        QSet<QString> names;
        for (const auto& reference : data.references()->items())
            names.insert(reference->fullReference());
        for (const auto& branch : data.references()->localBranches()) {
            auto item = addReference(groups_[SidebarGroup::branches], branch->name(), branch);
            // An upstream that is no longer among the references counts -1, as the sidebar's badge reads it.
            if (branch->upstreamFullReference() && !names.contains(*branch->upstreamFullReference()))
                item->setUpstreamStatus(UpstreamStatus{-1, -1});
        }
        for (const auto& tag : data.references()->tags())
            addReference(groups_[SidebarGroup::tags], tag->name(), tag);
        for (const Remote& remote : data.remotes()->items()) {
            // The remote is itself a folder, so addReference can split branch names below it. A
            // remote without branches stays as an empty folder.
            auto remoteItem = std::make_shared<RemoteSidebarItem>(remote, groups_[SidebarGroup::remotes]);
            groups_[SidebarGroup::remotes]->children().push_back(remoteItem);
            for (const auto& branch : data.references()->remoteBranches())
                if (branch->remote() == remote.name())
                    addReference(remoteItem, branch->shortName(), branch);
        }
        // A stash message is not split, so one containing "/" still makes a single row.
        for (const auto& stash : data.stashes()->items())
            groups_[SidebarGroup::stashes]->children().push_back(std::make_shared<StashSidebarItem>(
                stash->header().message, groups_[SidebarGroup::stashes], QIcon(), std::nullopt, stash));
        endResetModel();
    }

    // The item with this title path below a group ("feature", "login").
    SidebarItemPtr find(SidebarGroup group, const QStringList& titles) const {
        // An empty title path answers the group itself.
        SidebarItemPtr item = groups_.at(group);
        for (const QString& title : titles) {
            // Titles remain at this point, so an item that cannot have children ends the search.
            const auto* folder = dynamic_cast<const FolderSidebarItem*>(item.get());
            if (!folder)
                return nullptr;
            const auto& children = folder->children();
            // Takes the first child with the title, be it folder or reference, unlike
            // addReference, which accepts folders only.
            const auto found = std::find_if(children.begin(), children.end(),
                                            [&](const SidebarItemPtr& child) { return child->title() == title; });
            if (found == children.end())
                return nullptr;
            item = *found;
        }
        return item;
    }

    // Expands every folder on the way to item and answers its row.
    int show(const SidebarItemPtr& item) {
        // Collected from the inside out and expanded in reverse: for release/fix/old the list is
        // fix, release, branches, and branches opens first. The item itself is not expanded. The
        // answer is -1 if the view has no row for it.
        std::vector<FolderSidebarItemPtr> folders;
        for (auto parent = item->parent(); parent; parent = parent->parent())
            folders.push_back(parent);
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            expandItem(**it);
        return rowForItem(*item).value_or(-1);
    }

    // Finds the row by comparing addresses among the siblings, so equal titles do not matter. An
    // item its parent's list does not hold gives an invalid index.
    QModelIndex indexOf(const SidebarItem& item) const {
        const auto parent = item.parent();
        const auto& siblings = parent ? parent->children() : roots_;
        for (size_t row = 0; row < siblings.size(); ++row)
            if (siblings[row].get() == &item)
                return createIndex(int(row), 0, siblings[row].get());
        return {};
    }

    SidebarItemPtr itemAtRow(int row) const override {
        // The leading :: is needed, since the member of the same name hides the free function.
        const QModelIndex index = ::itemAtRow(view_, row);
        return index.isValid() ? shared(static_cast<SidebarItem*>(index.internalPointer())) : nullptr;
    }
    std::optional<int> rowForItem(const SidebarItem& item) const override {
        return rowForItemIfPresent(view_, indexOf(item));
    }
    bool isItemExpanded(const FolderSidebarItem& folder) const override { return view_.isExpanded(indexOf(folder)); }
    void expandItem(const FolderSidebarItem& folder) override { view_.expand(indexOf(folder)); }
    FolderSidebarItemPtr groupItem(SidebarGroup group) const override {
        const auto found = groups_.find(group);
        return found == groups_.end() ? nullptr : found->second;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        const auto& children = childrenOf(parent);
        // The negative row is refused before the cast, which would turn it into a huge number.
        if (column != 0 || row < 0 || size_t(row) >= children.size())
            return {};
        // The pointer is stored as a SidebarItem pointer, the type that every reader casts it back
        // to. Storing a derived type here could shift the address.
        return createIndex(row, 0, children[size_t(row)].get());
    }
    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid())
            return {};
        // Groups have no parent and so answer the invalid index, Qt's root. For others the index
        // must carry the parent's row among its own siblings, which indexOf finds.
        const auto parent = static_cast<SidebarItem*>(child.internalPointer())->parent();
        return parent ? indexOf(*parent) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return int(childrenOf(parent).size()); }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        return static_cast<SidebarItem*>(index.internalPointer())->title();
    }

private:
    // Places a reference below group, making the folders its name asks for. With "release/fix/old"
    // the parts release and fix become nested folders and old the item; a name without "/" goes
    // directly below group.
    std::shared_ptr<RefSidebarItem> addReference(const FolderSidebarItemPtr& group, const QString& name,
                                                 const std::shared_ptr<const Reference>& reference) {
        QStringList parts = name.split(QLatin1Char('/'));
        // split() gives at least one part, even for an empty name, so there is always one to take.
        const QString last = parts.takeLast();
        FolderSidebarItemPtr folder = group;
        for (const QString& part : parts) {
            auto& children = folder->children();
            // The cast passes over a reference that has the same title, which also makes the
            // static cast below valid.
            auto found = std::find_if(children.begin(), children.end(), [&](const SidebarItemPtr& child) {
                return child->title() == part && dynamic_cast<FolderSidebarItem*>(child.get());
            });
            if (found == children.end()) {
                children.push_back(std::make_shared<FolderSidebarItem>(part, folder));
                // push_back may move the vector's storage, so the iterator is taken anew.
                found = children.end() - 1;
            }
            folder = std::static_pointer_cast<FolderSidebarItem>(*found);
        }
        auto item = std::make_shared<RefSidebarItem>(last, folder, QIcon(), reference);
        folder->children().push_back(item);
        return item;
    }

    const std::vector<SidebarItemPtr>& childrenOf(const QModelIndex& parent) const {
        if (!parent.isValid())
            return roots_;
        const auto* folder = dynamic_cast<const FolderSidebarItem*>(static_cast<SidebarItem*>(parent.internalPointer()));
        // Static because a reference to it is returned.
        static const std::vector<SidebarItemPtr> none;
        return folder ? folder->children() : none;
    }

    // The owner of item, found through its parent.
    SidebarItemPtr shared(const SidebarItem* item) const {
        // An index holds only a raw pointer. A new shared pointer made from it would be a second
        // owner and delete the item twice, so the existing one is searched for.
        const auto parent = item->parent();
        for (const auto& sibling : parent ? parent->children() : roots_)
            if (sibling.get() == item)
                return sibling;
        return nullptr;
    }

    static std::map<SidebarGroup, FolderSidebarItemPtr> makeGroups() {
        std::map<SidebarGroup, FolderSidebarItemPtr> groups;
        for (const SidebarGroup group :
             {SidebarGroup::branches, SidebarGroup::remotes, SidebarGroup::tags, SidebarGroup::stashes})
            groups[group] = std::make_shared<SidebarGroupItem>(group);
        return groups;
    }

    InputEventHandlerOutlineView& view_;
    // Must stay declared before roots_, which copies its pointers. The map sorts by enum value,
    // while roots_ fixes the order of the top rows.
    std::map<SidebarGroup, FolderSidebarItemPtr> groups_ = makeGroups();
    const std::vector<SidebarItemPtr> roots_{groups_.at(SidebarGroup::branches), groups_.at(SidebarGroup::remotes),
                                             groups_.at(SidebarGroup::tags), groups_.at(SidebarGroup::stashes)};
};

// The repository: main with two commits and a stash, the branches feature/login, release/fix/old and
// -evil (a name that reads as an option), old/gone whose upstream was deleted, the tag v1 and the remote
// origin with main.
class SidebarRepositoryTest : public LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        repo_ = init_repository();
        commit_file(repo_, "a.txt", "1", "first");
        git(repo_, {"branch", "feature/login"});
        git(repo_, {"branch", "release/fix/old"});
        git(repo_, {"tag", "v1"});
        // Written as a full reference name, because git branch would take the leading dash for an
        // option.
        git(repo_, {"update-ref", "refs/heads/-evil", "HEAD"});
        git(root(), {"init", "--bare", "-q", "remote.git"});
        git(repo_, {"remote", "add", "origin", path("remote.git")});
        // Pushes main under a second name too, which gives the remote a branch for old/gone to
        // track.
        git(repo_, {"push", "-q", "origin", "main", "main:gone"});
        git(repo_, {"fetch", "-q", "origin"});
        git(repo_, {"branch", "-q", "--track", "old/gone", "origin/gone"});
        // Comes after the tracking is set up: old/gone goes on naming origin/gone, while the
        // reference itself disappears. This is the case build() marks with -1.
        git(repo_, {"push", "-q", "origin", "--delete", "gone"});
        git(repo_, {"fetch", "-q", "--prune", "origin"});
        // Made after the push and the branches, so main is one commit ahead of them all.
        commit_file(repo_, "a.txt", "2", "second");
        // Changes a tracked file, since git stash saves nothing from an unchanged tree.
        write_file("repo/a.txt", "3");
        git(repo_, {"stash", "-q"});
        open(repo_);
        tree_ = std::make_unique<SidebarTreeModel>(view_);
        view_.setModel(tree_.get());
        tree_->build(*controller_->repositoryData());
        view_.resize(300, 600);
        view_.show();
    }

    // Reads the repository again and rebuilds the tree from it.
    void rebuild() {
        // The reload comes first, as the tree is built from the data the controller then holds.
        reload();
        tree_->build(*controller_->repositoryData());
    }

    SidebarItemPtr item(SidebarGroup group, const QStringList& titles) {
        SidebarItemPtr found = tree_->find(group, titles);
        // Does not end the test, so a caller can still receive null after the failure is recorded.
        EXPECT_TRUE(found) << titles.join('/').toStdString();
        return found;
    }
    // Needs at least one stash in the tree, as SetUp leaves it.
    SidebarItemPtr stashItem() const { return tree_->groupItem(SidebarGroup::stashes)->children().front(); }

    std::string repo_;
    InputEventHandlerOutlineView view_;
    // Declared after view_, to which it holds a reference, and so destroyed first.
    std::unique_ptr<SidebarTreeModel> tree_;
};

} // namespace tarn::test
