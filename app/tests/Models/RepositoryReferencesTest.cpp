/*
 * Exercises RepositoryReferences on references made up in memory, with no repository and no
 * library read. The helper storage turns entries into a ReferenceStorage and references adds a
 * filter and pins; the tests then look at the sorted lists, the index by commit, the active branch
 * and equality. Small integers serve as commit handles, so expected results can be worked out from
 * the entries. The fixture fixes the locale because the order of items depends on it.
 */
#include <QLocale>

#include <gtest/gtest.h>

#include "Models/RepositoryReferences.h"

namespace {

// A full reference name and the handle of the commit it points to.
struct Entry {
    QString name;
    OidHandle handle;
};

// Builds parallel lists, one handle and, on request, one date per name. head is the target of a
// symbolic HEAD; without a value no symref is made, which gives a detached HEAD. The fingerprint
// is 1 for every storage made here, so it cannot account for a difference between two of them.
std::shared_ptr<const ReferenceStorage> storage(const std::vector<Entry>& entries,
                                                std::optional<QString> head,
                                                std::vector<UpstreamTrackingReference> upstreams = {},
                                                bool dates = true) {
    QStringList refs;
    std::vector<OidHandle> handles;
    std::vector<QDateTime> committerDates;
    for (const Entry& entry : entries) {
        refs << entry.name;
        handles.push_back(entry.handle);
        // The date follows from the handle, so handle 2 gives 2000 seconds after the epoch and a
        // test can tell which entry a date came from.
        if (dates)
            committerDates.push_back(QDateTime::fromSecsSinceEpoch(1000 * entry.handle, Qt::UTC));
    }
    QStringList symrefs, targets;
    if (head) {
        symrefs << "HEAD";
        targets << *head;
    }
    return std::make_shared<const ReferenceStorage>(refs, handles, 1, committerDates, symrefs, targets,
                                                    upstreams);
}

std::shared_ptr<const RepositoryReferences>
references(std::shared_ptr<const ReferenceStorage> referenceStorage, QStringList pins = {},
           QStringList filter = {}) {
    // The filter is made from the same storage as the references, with an empty list of hidden
    // names.
    auto referenceFilter = std::make_shared<const ReferenceFilter>(*referenceStorage, filter, QStringList{},
                                                                   false, std::nullopt);
    return std::make_shared<const RepositoryReferences>(referenceStorage, referenceFilter, pins);
}

// Takes a list of pointers to any kind of reference, so one helper serves items, local branches,
// remote branches and tags.
QStringList namesOf(const auto& list) {
    QStringList names;
    for (const auto& reference : list)
        names << reference->fullReference();
    return names;
}

class RepositoryReferencesTest : public ::testing::Test {
protected:
    // The default locale belongs to the whole process, so it is set before each test and reset
    // afterwards.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(RepositoryReferencesTest, ObjectsSortedSplitAndIndexedByCommit) {
    // The entries are in bytewise order, where branch-10 comes before branch-9, so the sort has
    // something to change.
    const auto made =
        references(storage({{"HEAD", 1},
                            {"refs/bisect/bad", 4},
                            {"refs/heads/branch-10", 2},
                            {"refs/heads/branch-9", 1},
                            {"refs/heads/main", 1},
                            {"refs/remotes/origin/HEAD", 1},
                            {"refs/remotes/origin/main", 3},
                            {"refs/stash", 5},
                            {"refs/tags/v1", 1}},
                           "refs/heads/main", {{"refs/heads/main", "refs/remotes/origin/main"}}),
                   {"refs/tags/v1", "refs/heads/gone"});
    // Of the nine entries six become items. HEAD, the remote's HEAD and refs/stash are left out,
    // while refs/bisect/bad is an item though it belongs to none of the three lists below.
    EXPECT_EQ(namesOf(made->items()),
              (QStringList{"refs/bisect/bad", "refs/heads/branch-9", "refs/heads/branch-10",
                           "refs/heads/main", "refs/remotes/origin/main", "refs/tags/v1"}));
    EXPECT_EQ(namesOf(made->localBranches()),
              (QStringList{"refs/heads/branch-9", "refs/heads/branch-10", "refs/heads/main"}));
    EXPECT_EQ(namesOf(made->remoteBranches()), QStringList{"refs/remotes/origin/main"});
    EXPECT_EQ(namesOf(made->tags()), QStringList{"refs/tags/v1"});

    ASSERT_TRUE(made->activeBranch());
    EXPECT_EQ(made->activeBranch()->fullReference(), "refs/heads/main");
    EXPECT_TRUE(made->activeBranch()->isActive());
    EXPECT_EQ(made->activeBranch()->upstreamFullReference(), "refs/remotes/origin/main");
    EXPECT_FALSE(made->localBranches()[0]->isActive());
    EXPECT_EQ(made->localBranches()[0]->upstreamFullReference(), std::nullopt);
    // Index 1 is branch-10, with handle 2. It was given before branch-9, so its date shows that
    // names and dates stay together through the sort.
    EXPECT_EQ(made->localBranches()[1]->committerDate(), QDateTime::fromSecsSinceEpoch(2000, Qt::UTC));
    EXPECT_EQ(made->headOidHandle(), 1u);

    // Two branches and a tag on commit 1: one entry, indexes ascending.
    EXPECT_EQ(made->referencesByOidHandle().size(), 4u);
    // The numbers are positions in items(): 1 is branch-9, 3 is main and 5 the tag. Commits 2, 3
    // and 4 have one reference each, and commit 5 has no entry because the stash is not an item.
    EXPECT_EQ(made->referencesByOidHandle().at(1), (std::vector<uint32_t>{1, 3, 5}));
    EXPECT_EQ(made->referencesByOidHandle().at(4), (std::vector<uint32_t>{0}));

    // A pin of a reference that is gone stays in the list but not in the set.
    EXPECT_EQ(made->pinnedReferences(), (QStringList{"refs/tags/v1", "refs/heads/gone"}));
    EXPECT_EQ(made->pinned(), QSet<QString>{"refs/tags/v1"});
    EXPECT_EQ(made->symrefs(), (std::vector<RepositoryReferences::Symref>{{"HEAD", "refs/heads/main"}}));

    const auto remote = made->remoteBranches()[0];
    EXPECT_EQ(made->localBranch(*remote), made->activeBranch());
    // No local branch has the tag as its upstream, hence null.
    EXPECT_EQ(made->localBranch(*made->tags()[0]), nullptr);
}

TEST_F(RepositoryReferencesTest, EdgeCases) {
    // Only the remote's default-branch pointer: no remote branches.
    EXPECT_TRUE(
        references(storage({{"refs/remotes/origin/HEAD", 1}}, std::nullopt))->remoteBranches().empty());
    // Without dates every reference gets the epoch.
    const auto undated = references(storage({{"refs/heads/main", 1}}, "refs/heads/main", {}, false));
    EXPECT_EQ(undated->items()[0]->committerDate(), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    // Detached: no active branch, the HEAD entry's commit.
    const auto detached = references(storage({{"HEAD", 7}, {"refs/heads/main", 1}}, std::nullopt));
    EXPECT_EQ(detached->activeBranch(), nullptr);
    // Handle 7 comes from the HEAD entry, not from main, which is at commit 1.
    EXPECT_EQ(detached->headOidHandle(), 7u);
    // Branch names that differ only in case are two branches; HEAD names exactly one of them.
    const auto cased =
        references(storage({{"refs/heads/Main", 1}, {"refs/heads/main", 2}}, "refs/heads/main"));
    ASSERT_TRUE(cased->activeBranch());
    EXPECT_EQ(cased->activeBranch()->fullReference(), "refs/heads/main");
    // Main was given first, with handle 1; a lookup that ignored case could have stopped there.
    EXPECT_EQ(cased->activeBranch()->oidHandle(), 2u);
    EXPECT_EQ(RepositoryReferences::empty()->items().size(), 0u);
    EXPECT_EQ(RepositoryReferences::empty()->headOidHandle(), std::nullopt);
}

TEST_F(RepositoryReferencesTest, EqualityTable) {
    const std::vector<Entry> entries = {{"refs/heads/main", 1}, {"refs/tags/v1", 2}};
    // The reference point: main at commit 1, a tag at commit 2, the tag pinned, no filter and no
    // upstream. Each row below departs from it in a single respect.
    const auto base = references(storage(entries, "refs/heads/main"), {"refs/tags/v1"});
    struct Case {
        const char* title;
        std::shared_ptr<const RepositoryReferences> other;
        bool equal;
    };
    // The first row drops the dates and still compares equal, so committer dates do not count. In
    // the others a different commit, head, pin, filter or upstream is enough to make the two
    // unequal.
    const Case cases[] = {
        {"another storage with the same references",
         references(storage(entries, "refs/heads/main", {}, false), {"refs/tags/v1"}), true},
        {"another commit",
         references(storage({{"refs/heads/main", 3}, {"refs/tags/v1", 2}}, "refs/heads/main"),
                    {"refs/tags/v1"}),
         false},
        {"detached", references(storage(entries, std::nullopt), {"refs/tags/v1"}), false},
        {"other pins", references(storage(entries, "refs/heads/main")), false},
        {"other filter", references(storage(entries, "refs/heads/main"), {"refs/tags/v1"}, {"HEAD"}), false},
        {"an upstream",
         references(storage(entries, "refs/heads/main", {{"refs/heads/main", "refs/heads/x"}}),
                    {"refs/tags/v1"}),
         false},
    };
    for (const Case& row : cases)
        EXPECT_EQ(*base == *row.other, row.equal) << row.title;
}

} // namespace
