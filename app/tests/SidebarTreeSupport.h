#pragma once

// A sidebar outline for the tests of its selection and drag and drop: a tree view over sidebar items made
// from a repository snapshot (local branches and tags in folders split at "/", remote branches under their
// remotes, stashes), held in one small model.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <QAbstractItemModel>

#include "Controls/InputEventHandlerOutlineView.h"
#include "Extensions/Cocoa/OutlineViewExtensions.h"
#include "Models/RepositoryData.h"
#include "UI/Sidebar/SidebarOutlineItems.h"

namespace tarn::test {

class SidebarTreeModel : public QAbstractItemModel, public SidebarOutlineItems {
public:
    explicit SidebarTreeModel(InputEventHandlerOutlineView& view)
        : view_(view) {}

    // Builds the tree from data and shows it, every group collapsed.
    void build(const RepositoryData& data) {
        beginResetModel();
        for (auto& [group, item] : groups_)
            item->setChildren({});
        for (const auto& branch : data.references()->localBranches())
            addReference(groups_[SidebarGroup::branches], branch->name(), branch);
        for (const auto& tag : data.references()->tags())
            addReference(groups_[SidebarGroup::tags], tag->name(), tag);
        for (const Remote& remote : data.remotes()->items()) {
            auto remoteItem = std::make_shared<RemoteSidebarItem>(remote, groups_[SidebarGroup::remotes]);
            groups_[SidebarGroup::remotes]->children().push_back(remoteItem);
            for (const auto& branch : data.references()->remoteBranches())
                if (branch->remote() == remote.name())
                    addReference(remoteItem, branch->shortName(), branch);
        }
        for (const auto& stash : data.stashes()->items())
            groups_[SidebarGroup::stashes]->children().push_back(std::make_shared<StashSidebarItem>(
                stash->header().message, groups_[SidebarGroup::stashes], QIcon(), std::nullopt, stash));
        endResetModel();
    }

    // The item with this title path below a group ("feature", "login").
    SidebarItemPtr find(SidebarGroup group, const QStringList& titles) const {
        SidebarItemPtr item = groups_.at(group);
        for (const QString& title : titles) {
            const auto* folder = dynamic_cast<const FolderSidebarItem*>(item.get());
            if (!folder)
                return nullptr;
            const auto& children = folder->children();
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
        std::vector<FolderSidebarItemPtr> folders;
        for (auto parent = item->parent(); parent; parent = parent->parent())
            folders.push_back(parent);
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            expandItem(**it);
        return rowForItem(*item).value_or(-1);
    }

    QModelIndex indexOf(const SidebarItem& item) const {
        const auto parent = item.parent();
        const auto& siblings = parent ? parent->children() : roots_;
        for (size_t row = 0; row < siblings.size(); ++row)
            if (siblings[row].get() == &item)
                return createIndex(int(row), 0, siblings[row].get());
        return {};
    }

    SidebarItemPtr itemAtRow(int row) const override {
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
        if (column != 0 || row < 0 || size_t(row) >= children.size())
            return {};
        return createIndex(row, 0, children[size_t(row)].get());
    }
    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid())
            return {};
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
    void addReference(const FolderSidebarItemPtr& group, const QString& name,
                      const std::shared_ptr<const Reference>& reference) {
        QStringList parts = name.split(QLatin1Char('/'));
        const QString last = parts.takeLast();
        FolderSidebarItemPtr folder = group;
        for (const QString& part : parts) {
            auto& children = folder->children();
            auto found = std::find_if(children.begin(), children.end(), [&](const SidebarItemPtr& child) {
                return child->title() == part && dynamic_cast<FolderSidebarItem*>(child.get());
            });
            if (found == children.end()) {
                children.push_back(std::make_shared<FolderSidebarItem>(part, folder));
                found = children.end() - 1;
            }
            folder = std::static_pointer_cast<FolderSidebarItem>(*found);
        }
        folder->children().push_back(std::make_shared<RefSidebarItem>(last, folder, QIcon(), reference));
    }

    const std::vector<SidebarItemPtr>& childrenOf(const QModelIndex& parent) const {
        if (!parent.isValid())
            return roots_;
        const auto* folder = dynamic_cast<const FolderSidebarItem*>(static_cast<SidebarItem*>(parent.internalPointer()));
        static const std::vector<SidebarItemPtr> none;
        return folder ? folder->children() : none;
    }

    // The owner of item, found through its parent.
    SidebarItemPtr shared(const SidebarItem* item) const {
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
    std::map<SidebarGroup, FolderSidebarItemPtr> groups_ = makeGroups();
    const std::vector<SidebarItemPtr> roots_{groups_.at(SidebarGroup::branches), groups_.at(SidebarGroup::remotes),
                                             groups_.at(SidebarGroup::tags), groups_.at(SidebarGroup::stashes)};
};

} // namespace tarn::test
