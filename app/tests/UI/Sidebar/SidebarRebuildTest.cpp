#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Models/RepositoryData.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "UI/Sidebar/SidebarController.h"

namespace {

// Snapshots made by hand, for the cases a repository made by git cannot show cheaply (an unknown remote, a
// duplicate remote, worktrees at chosen paths).
struct Entry {
    QString name;
    OidHandle handle;
};

std::shared_ptr<const RepositoryReferences> references(const std::vector<Entry>& entries,
                                                       std::optional<QString> head, QStringList pins = {}) {
    QStringList refs;
    std::vector<OidHandle> handles;
    std::vector<QDateTime> dates;
    for (const Entry& entry : entries) {
        refs << entry.name;
        handles.push_back(entry.handle);
        dates.push_back(QDateTime::fromSecsSinceEpoch(1000 * entry.handle, Qt::UTC));
    }
    QStringList symrefs, targets;
    if (head) {
        symrefs << "HEAD";
        targets << *head;
    }
    auto storage = std::make_shared<const ReferenceStorage>(refs, handles, 1, dates, symrefs, targets,
                                                            std::vector<UpstreamTrackingReference>{});
    auto filter =
        std::make_shared<const ReferenceFilter>(*storage, QStringList{}, QStringList{}, false, std::nullopt);
    return std::make_shared<const RepositoryReferences>(storage, filter, pins);
}

std::shared_ptr<const StashRevision> stash(OidHandle handle, const QString& message) {
    return std::make_shared<const StashRevision>(Sha(), handle,
                                                 RevisionHeader{nullptr, {}, message, false, {}}, 1, Sha(),
                                                 StashRevision::reflogNameOf(handle));
}

QStringList titles(const FolderSidebarItem& folder) {
    QStringList result;
    for (const auto& child : folder.children())
        result.append(child->title());
    return result;
}

class SidebarRebuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        defaults_ = std::make_unique<UserDefaults>(folder_.filePath("defaults.json"));
        for (const char* key : {"localBranchSortOrder", "remoteBranchSortOrder", "tagSortOrder"})
            byKey(*defaults_).set(QString::fromLatin1(key), qint64(2));
        sidebar_ = std::make_unique<SidebarController>(defaults_.get());
        fields_ = RepositoryData::empty()->fields();
        fields_.remotes = std::make_shared<const RepositoryRemotes>(std::vector<Remote>{
            Remote("origin", RepositoryUrl("/r.git")), Remote("origin", RepositoryUrl("/r.git"))});
    }

    void show(const std::shared_ptr<const RepositoryReferences>& refs) {
        fields_.references = refs;
        sidebar_->update(std::make_shared<const RepositoryData>(fields_));
    }

    void filter(const QString& text) {
        sidebar_->view();
        sidebar_->filterTextField()->textField()->setText(text);
        sidebar_->filterTextDidChange(sidebar_->filterTextField());
    }

    const FolderSidebarItem& group(SidebarGroup group) const { return *sidebar_->groupItem(group); }

    QStringList rootTitles() const {
        QStringList result;
        for (const auto& item : sidebar_->items())
            result.append(item->title());
        return result;
    }

    QTemporaryDir folder_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<SidebarController> sidebar_;
    RepositoryData::Fields fields_;
};

const std::vector<Entry> kDetached = {{"HEAD", 5},
                                      {"refs/heads/feature/x", 2},
                                      {"refs/heads/master", 1},
                                      {"refs/remotes/gone/main", 4},
                                      {"refs/remotes/origin/main", 3}};

TEST_F(SidebarRebuildTest, DetachedHeadLeadsAndUnknownRemotesAreLeftOut) {
    show(references(kDetached, std::nullopt, {"refs/heads/feature/x", "refs/remotes/gone/main"}));
    EXPECT_EQ(titles(group(SidebarGroup::branches)), QStringList({"HEAD", "master", "feature"}));
    // Two equal remotes make one item; a branch of a remote that is not configured has no row, pinned or not.
    EXPECT_EQ(titles(group(SidebarGroup::remotes)), QStringList({"origin"}));
    EXPECT_EQ(
        titles(*std::dynamic_pointer_cast<FolderSidebarItem>(group(SidebarGroup::remotes).children()[0])),
        QStringList({"main"}));
    EXPECT_EQ(titles(group(SidebarGroup::pinned)), QStringList({"feature"}));
    EXPECT_EQ(rootTitles(), QStringList({"Pinned", "Branches", "Remotes", "Tags", "Stashes", "Submodules"}));

    // A filter that matches nothing keeps HEAD and the remote items, and hides Pinned.
    filter("zzz");
    EXPECT_EQ(titles(group(SidebarGroup::branches)), QStringList({"HEAD"}));
    EXPECT_EQ(titles(group(SidebarGroup::remotes)), QStringList({"origin"}));
    EXPECT_EQ(rootTitles(), QStringList({"Branches", "Remotes", "Tags", "Stashes", "Submodules"}));
}

TEST_F(SidebarRebuildTest, PinnedGroupComesAndGoesWithItsPins) {
    const std::vector<Entry> entries = {
        {"refs/heads/feature/x", 2}, {"refs/heads/main", 1}, {"refs/remotes/origin/main", 3}};
    show(references(entries, "refs/heads/main", {"refs/remotes/origin/main", "refs/heads/feature/x"}));
    EXPECT_EQ(titles(group(SidebarGroup::pinned)), QStringList({"feature", "origin"}));
    show(references(entries, "refs/heads/main"));
    EXPECT_EQ(rootTitles().front(), "Branches");
}

TEST_F(SidebarRebuildTest, WorktreeTitlesAndTheMainWorktreeFolder) {
    const std::vector<Worktree> linked = {Worktree("/work/a/app", "refs/heads/a", false, false),
                                          Worktree("/work/b/app", "refs/heads/b", false, false),
                                          Worktree("/work/tool", "refs/heads/c", false, false)};
    fields_.worktrees = std::make_shared<const RepositoryWorktrees>(
        Worktree("/work/main", "refs/heads/main", true, false), linked);
    show(references({{"refs/heads/main", 1}}, "refs/heads/main"));
    ASSERT_EQ(titles(group(SidebarGroup::worktrees)), QStringList({"main"}));
    EXPECT_EQ(
        titles(*std::dynamic_pointer_cast<FolderSidebarItem>(group(SidebarGroup::worktrees).children()[0])),
        QStringList({"app (a)", "app (b)", "tool"}));
    EXPECT_EQ(rootTitles().front(), "Worktrees");

    fields_.worktrees = std::make_shared<const RepositoryWorktrees>(
        Worktree("/work/main", "refs/heads/main", true, true), linked);
    show(references({{"refs/heads/main", 1}}, "refs/heads/main"));
    EXPECT_EQ(titles(group(SidebarGroup::worktrees)), QStringList({"app (a)", "app (b)", "tool"}));

    filter("MAIN");
    EXPECT_TRUE(group(SidebarGroup::worktrees).children().empty());
    EXPECT_NE(rootTitles().front(), "Worktrees");
}

TEST_F(SidebarRebuildTest, StashesAreTitledFilteredAndKeptWhileUnchanged) {
    fields_.stashes =
        std::make_shared<const RepositoryStashes>(std::vector<std::shared_ptr<const StashRevision>>{
            stash(7, "WIP on main: 1a2b3c Fix"), stash(8, "On main: before rebase"), stash(9, "plain")});
    show(references({{"refs/heads/main", 1}}, "refs/heads/main"));
    EXPECT_EQ(titles(group(SidebarGroup::stashes)),
              QStringList({"WIP on main: 1a2b3c Fix", "before rebase", "plain"}));
    const auto kept = group(SidebarGroup::stashes).children()[0];

    // New references, the same stashes: the stash rows stay.
    show(references({{"refs/heads/main", 2}}, "refs/heads/main"));
    EXPECT_EQ(group(SidebarGroup::stashes).children()[0], kept);
    // The very same parts: nothing is rebuilt at all.
    const auto branch = group(SidebarGroup::branches).children()[0];
    sidebar_->update(std::make_shared<const RepositoryData>(fields_));
    EXPECT_EQ(group(SidebarGroup::branches).children()[0], branch);

    filter("Fix");
    EXPECT_EQ(titles(group(SidebarGroup::stashes)), QStringList({"WIP on main: 1a2b3c Fix"}));
    filter("fix");
    EXPECT_TRUE(group(SidebarGroup::stashes).children().empty());
}

} // namespace
