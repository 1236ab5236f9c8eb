/*
 * Feeds hand-made repository snapshots to a SidebarController and checks the rows it builds from
 * them. Tests fill in parts of fields_, and show() puts new references beside them and passes the
 * whole to update(), which compares parts with those it had and keeps rows whose parts are the
 * same. Rows are then read as titles, either of one group's children or of the groups visible at
 * the top. The sort test goes further and works out the expected order itself, by inserting the
 * same rows one at a time with SidebarSortOrder.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Extensions/Foundation/TextOrdering.h"
#include "Models/RepositoryData.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarSortOrder.h"

namespace {

// Snapshots made by hand, for the cases a repository made by git cannot show cheaply (an unknown remote, a
// duplicate remote, worktrees at chosen paths).
struct Entry {
    QString name;
    // Serves as the date as well: references() dates each entry 1000 seconds per handle after the
    // epoch, so a higher handle is a newer reference and equal handles tie.
    OidHandle handle;
};

// Builds a snapshot from parallel lists, where position i of the names, handles and dates
// describes one reference. Passing a head makes HEAD a symbolic reference to that branch. With
// nullopt there is none, and a detached HEAD has to be among the entries, as in kDetached.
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

// Lists direct children only, so a folder shows up as one title, whatever it holds.
QStringList titles(const FolderSidebarItem& folder) {
    QStringList result;
    for (const auto& child : folder.children())
        result.append(child->title());
    return result;
}

class SidebarRebuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings live in a temporary folder, so a run neither reads nor changes the user's
        // own.
        defaults_ = std::make_unique<UserDefaults>(folder_.filePath("defaults.json"));
        // Pins the three sort orders to one stored value, so the expected titles do not depend on
        // a default. The test of every order overwrites these keys.
        for (const char* key : {"localBranchSortOrder", "remoteBranchSortOrder", "tagSortOrder"})
            byKey(*defaults_).set(QString::fromLatin1(key), qint64(2));
        sidebar_ = std::make_unique<SidebarController>(defaults_.get());
        fields_ = RepositoryData::empty()->fields();
        // The same remote twice, on purpose: the sidebar must make one row of them. No remote
        // named "gone" is configured, which the detached HEAD test relies on.
        fields_.remotes = std::make_shared<const RepositoryRemotes>(std::vector<Remote>{
            Remote("origin", RepositoryUrl("/r.git")), Remote("origin", RepositoryUrl("/r.git"))});
    }

    // fields_ outlives the call, so stashes or worktrees set earlier go into the next snapshot as
    // the same shared objects. The test of unchanged stashes depends on that.
    void show(const std::shared_ptr<const RepositoryReferences>& refs) {
        fields_.references = refs;
        sidebar_->update(std::make_shared<const RepositoryData>(fields_));
    }

    // Stands in for typing. setText() does not emit textEdited as a key press would, so the
    // controller is told of the change directly. The filter stays in force until the next call.
    void filter(const QString& text) {
        sidebar_->view();
        sidebar_->filterTextField()->textField()->setText(text);
        sidebar_->filterTextDidChange(sidebar_->filterTextField());
    }

    // Reaches a group even while it is hidden from the top level, so a test can check that a
    // hidden group is empty. Use rootTitles() to see which groups are shown.
    const FolderSidebarItem& group(SidebarGroup group) const { return *sidebar_->groupItem(group); }

    QStringList rootTitles() const {
        QStringList result;
        for (const auto& item : sidebar_->items())
            result.append(item->title());
        return result;
    }

    // Members are destroyed in reverse order, and the order here matters: sidebar_ holds a plain
    // pointer to defaults_, whose file is in folder_, so the sidebar must go first and the folder
    // after both.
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
    // Both pins name existing references, but one belongs to the unconfigured remote "gone".
    show(references(kDetached, std::nullopt, {"refs/heads/feature/x", "refs/remotes/gone/main"}));
    EXPECT_EQ(titles(group(SidebarGroup::branches)), QStringList({"HEAD", "master", "feature"}));
    // Two equal remotes make one item; a branch of a remote that is not configured has no row, pinned or not.
    EXPECT_EQ(titles(group(SidebarGroup::remotes)), QStringList({"origin"}));
    EXPECT_EQ(
        titles(*std::dynamic_pointer_cast<FolderSidebarItem>(group(SidebarGroup::remotes).children()[0])),
        QStringList({"main"}));
    // The pinned refs/heads/feature/x appears below its folder, as it does in Branches, where it
    // also remains.
    EXPECT_EQ(titles(group(SidebarGroup::pinned)), QStringList({"feature"}));
    // Tags, Stashes and Submodules are shown although they are empty, while Worktrees is left out.
    EXPECT_EQ(rootTitles(), QStringList({"Pinned", "Branches", "Remotes", "Tags", "Stashes", "Submodules"}));

    // A filter that matches nothing keeps HEAD and the remote items, and hides Pinned.
    filter("zzz");
    EXPECT_EQ(titles(group(SidebarGroup::branches)), QStringList({"HEAD"}));
    EXPECT_EQ(titles(group(SidebarGroup::remotes)), QStringList({"origin"}));
    EXPECT_EQ(rootTitles(), QStringList({"Branches", "Remotes", "Tags", "Stashes", "Submodules"}));
}

// Many references in each order: every folder's children stand as placing the references one at a time,
// each inserted at its place by the rule in the order they arrive (by name), puts them. Among them a folder
// whose references arrive in reverse order (newest first, their dates rising with their names), folders
// whose dates are scrambled, names and dates that the rules rank equal, and folders among references, which
// newest first ranks by title.
TEST_F(SidebarRebuildTest, EveryOrderPlacesManyReferencesAsInsertingThemOneByOne) {
    // Dates are the handles' (see references()).
    std::vector<Entry> entries{{"refs/heads/main", 900}};
    // 37 and 200 share no factor, so the branches get each date from 1 to 200 once, in scrambled
    // order: b1 gets 38, b2 gets 75, b6 gets 23. The tags' dates simply rise with their numbers.
    for (int n = 1; n <= 200; ++n) {
        entries.push_back({QStringLiteral("refs/heads/b%1").arg(n), OidHandle((n * 37) % 200 + 1)});
        entries.push_back({QStringLiteral("refs/tags/v%1").arg(n), OidHandle(n)});
    }
    for (int n = 1; n <= 100; ++n) {
        // All of rel (1001 to 1100) and mix (2000 to 2099) is newer than main at 900 and the plain
        // branches. In rel the dates rise with the names; in mix they are scrambled, with m1 at
        // 2053 and m2 at 2006.
        entries.push_back({QStringLiteral("refs/heads/rel/r%1").arg(n), OidHandle(1000 + n)});
        entries.push_back({QStringLiteral("refs/heads/mix/m%1").arg(n), OidHandle(2000 + (n * 53) % 100)});
    }
    // Of the same date as others.
    for (int n = 1; n <= 10; ++n) {
        // Repeats the formula of the m branches, so n1 ties with m1 at 2053, and w1 below ties
        // with tag v1 at 1.
        entries.push_back({QStringLiteral("refs/heads/mix/n%1").arg(n), OidHandle(2000 + (n * 53) % 100)});
        entries.push_back({QStringLiteral("refs/tags/w%1").arg(n), OidHandle(n)});
    }
    for (int n = 1; n <= 20; ++n)
        entries.push_back({QStringLiteral("refs/tags/old/v%1").arg(n), OidHandle(500 + n)});

    // The path (below the group) of each reference of the group, in the order the references arrive.
    const auto arrivals = [&](const QString& prefix) {
        QStringList names;
        for (const Entry& entry : entries)
            if (entry.name.startsWith(prefix))
                names << entry.name.mid(prefix.size());
        // Numeric comparison puts b2 before b10. The sort is stable, so names that compare equal
        // keep the order they have in entries.
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return localizedNumericCompare(a, b, Qt::CaseInsensitive) < 0;
        });
        return names;
    };
    // The titles of folder's children as inserting them one at a time in the order that their first
    // reference arrives puts them, below the folder at path.
    const auto insertedOneByOne = [](const FolderSidebarItem& folder, const QStringList& names,
                                     const QString& path, const SidebarSortOrder& order) {
        std::vector<SidebarItemPtr> placed;
        QStringList seen;
        for (const QString& name : names) {
            if (!name.startsWith(path))
                continue;
            // With an empty path, "rel/r7" gives the folder title "rel"; with path "rel/" it gives
            // "r7".
            const QString title = name.mid(path.size()).section(QLatin1Char('/'), 0, 0);
            // A folder is placed when its first reference arrives, and the later ones below it
            // change nothing.
            if (seen.contains(title))
                continue;
            seen << title;
            const auto found =
                std::find_if(folder.children().begin(), folder.children().end(),
                             [&](const SidebarItemPtr& child) { return child->title() == title; });
            if (found != folder.children().end())
                order.insert(placed, *found);
        }
        QStringList result;
        for (const SidebarItemPtr& item : placed)
            result << item->title();
        return result;
    };
    // Compares each list as one string, so a failure prints both orders in full.
    const auto joined = [](const QStringList& list) { return list.join(QLatin1Char(' ')).toStdString(); };
    // Returns null if no folder has the title; a reference row of the same title does not count.
    const auto folderNamed = [](const FolderSidebarItem& parent, const QString& title) {
        for (const SidebarItemPtr& child : parent.children())
            if (auto folder = std::dynamic_pointer_cast<FolderSidebarItem>(child);
                folder && child->title() == title)
                return folder;
        return std::shared_ptr<FolderSidebarItem>();
    };

    for (int value = 0; value <= 4; ++value) {
        SCOPED_TRACE(value);
        // The settings must change before show(), which rebuilds the rows. references() makes a
        // new object each time round, so the snapshot does not pass for an unchanged one.
        for (const char* key : {"localBranchSortOrder", "remoteBranchSortOrder", "tagSortOrder"})
            byKey(*defaults_).set(QString::fromLatin1(key), qint64(value));
        show(references(entries, "refs/heads/main"));
        const SidebarSortOrder order(static_cast<ReferenceSortOrder>(value));
        const QStringList branches = arrivals("refs/heads/");
        const QStringList tags = arrivals("refs/tags/");
        const FolderSidebarItem& branchGroup = group(SidebarGroup::branches);
        const FolderSidebarItem& tagGroup = group(SidebarGroup::tags);
        // 200 b branches, main and the folders rel and mix make 203. For the tags it is 200 v, 10
        // w and the folder old, 211.
        ASSERT_EQ(branchGroup.children().size(), 203u);
        ASSERT_EQ(tagGroup.children().size(), 211u);
        EXPECT_EQ(joined(titles(branchGroup)),
                  joined(insertedOneByOne(branchGroup, branches, QString(), order)));
        EXPECT_EQ(joined(titles(tagGroup)), joined(insertedOneByOne(tagGroup, tags, QString(), order)));
        const auto rel = folderNamed(branchGroup, "rel");
        const auto mix = folderNamed(branchGroup, "mix");
        const auto old = folderNamed(tagGroup, "old");
        ASSERT_TRUE(rel && mix && old);
        EXPECT_EQ(joined(titles(*rel)), joined(insertedOneByOne(*rel, branches, "rel/", order)));
        EXPECT_EQ(joined(titles(*mix)), joined(insertedOneByOne(*mix, branches, "mix/", order)));
        EXPECT_EQ(joined(titles(*old)), joined(insertedOneByOne(*old, tags, "old/", order)));
    }
}

TEST_F(SidebarRebuildTest, PinnedGroupComesAndGoesWithItsPins) {
    const std::vector<Entry> entries = {
        {"refs/heads/feature/x", 2}, {"refs/heads/main", 1}, {"refs/remotes/origin/main", 3}};
    // The remote branch is pinned first, yet "feature" is expected before "origin": the rows do
    // not follow the order of the pins.
    show(references(entries, "refs/heads/main", {"refs/remotes/origin/main", "refs/heads/feature/x"}));
    EXPECT_EQ(titles(group(SidebarGroup::pinned)), QStringList({"feature", "origin"}));
    show(references(entries, "refs/heads/main"));
    EXPECT_EQ(rootTitles().front(), "Branches");
}

TEST_F(SidebarRebuildTest, WorktreeTitlesAndTheMainWorktreeFolder) {
    // Two worktrees end in the same folder name, app, so their titles add the parent folder: "app
    // (a)" and "app (b)". The name tool is unique and stands alone.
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

    // Only the main worktree's last flag differs from before. With it set, main has no row and the
    // linked worktrees stand directly in the group.
    fields_.worktrees = std::make_shared<const RepositoryWorktrees>(
        Worktree("/work/main", "refs/heads/main", true, true), linked);
    show(references({{"refs/heads/main", 1}}, "refs/heads/main"));
    EXPECT_EQ(titles(group(SidebarGroup::worktrees)), QStringList({"app (a)", "app (b)", "tool"}));

    // No linked worktree has this text in its path or branch, and main has no row now, so the
    // group empties and leaves the top level.
    filter("MAIN");
    EXPECT_TRUE(group(SidebarGroup::worktrees).children().empty());
    EXPECT_NE(rootTitles().front(), "Worktrees");
}

TEST_F(SidebarRebuildTest, StashesAreTitledFilteredAndKeptWhileUnchanged) {
    // Three message shapes: "On main: " is cut from the title, while the "WIP on main: " message
    // and one without a prefix are shown whole.
    fields_.stashes =
        std::make_shared<const RepositoryStashes>(std::vector<std::shared_ptr<const StashRevision>>{
            stash(7, "WIP on main: 1a2b3c Fix"), stash(8, "On main: before rebase"), stash(9, "plain")});
    show(references({{"refs/heads/main", 1}}, "refs/heads/main"));
    EXPECT_EQ(titles(group(SidebarGroup::stashes)),
              QStringList({"WIP on main: 1a2b3c Fix", "before rebase", "plain"}));
    // Holding the shared pointer keeps the old row alive, so a rebuilt row could not reuse its
    // address and pass the comparison below by chance.
    const auto kept = group(SidebarGroup::stashes).children()[0];

    // New references, the same stashes: the stash rows stay.
    show(references({{"refs/heads/main", 2}}, "refs/heads/main"));
    EXPECT_EQ(group(SidebarGroup::stashes).children()[0], kept);
    // The very same parts: nothing is rebuilt at all.
    const auto branch = group(SidebarGroup::branches).children()[0];
    // The RepositoryData is a new object with the same parts inside, so rows are kept by comparing
    // the parts, not the snapshot.
    sidebar_->update(std::make_shared<const RepositoryData>(fields_));
    EXPECT_EQ(group(SidebarGroup::branches).children()[0], branch);

    filter("Fix");
    EXPECT_EQ(titles(group(SidebarGroup::stashes)), QStringList({"WIP on main: 1a2b3c Fix"}));
    // Matching stashes is case-sensitive: "Fix" found the first one, "fix" finds none.
    filter("fix");
    EXPECT_TRUE(group(SidebarGroup::stashes).children().empty());
}

} // namespace
