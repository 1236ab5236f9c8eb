/*
 * Checks what makes revision headers and revisions equal, how stash entries are named, and how a
 * list of stashes is grouped by parent commit and addressed through row handles. The helpers fill
 * in fixed ids, a fixed date and a fixed e-mail, so values differ only in what a test passes or
 * changes. Handles of the stash list follow the same scheme as those of the commit list, with the
 * stash bit set and a generation per list.
 */
#include <gtest/gtest.h>

#include "Models/RepositoryStashes.h"
#include "Models/Revision.h"

namespace {

const Sha kA = Sha::parsing(std::string_view("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"));
const Sha kB = Sha::parsing(std::string_view("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"));
const QDateTime kDate = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

// Each call makes a new identity object, so headers from two calls can be equal only if authors
// are compared by content and not by pointer.
RevisionHeader header(const QString& message, const QString& name = "Ada", bool hasBody = false) {
    return RevisionHeader{
        std::make_shared<const UserIdentity>(name, "ada@example.com"), kDate, message, hasBody, {}};
}

// All entries share the same id and parent id; the handle, the parent handle and the index are
// what tell them apart.
std::shared_ptr<const StashRevision> stash(OidHandle handle, OidHandle parent, uint32_t index) {
    return std::make_shared<const StashRevision>(kA, handle, header("WIP"), parent, kB,
                                                 StashRevision::reflogNameOf(index));
}

TEST(RevisionHeader, EqualityComparesAuthorsByValue) {
    const RevisionHeader base = header("Fix");
    struct Case {
        RevisionHeader other;
        bool equal;
    };
    // A copy of base shares its author pointer, so this case and the two after it differ from base
    // in the one field that is changed.
    RevisionHeader laterDate = base;
    laterDate.authorDate = kDate.addSecs(1);
    RevisionHeader otherEmail = base;
    otherEmail.author = std::make_shared<const UserIdentity>("Ada", "ada@example.org");
    RevisionHeader noAuthor = base;
    noAuthor.author = nullptr;
    const Case cases[] = {
        {header("Fix"), true}, // another identity object with the same name and e-mail
        {header("Fix", "Bob"), false},
        {otherEmail, false},
        {laterDate, false},
        {header("Fix more"), false},
        {header("Fix", "Ada", true), false},
        {noAuthor, false},
    };
    for (size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(base == cases[index].other, cases[index].equal) << index;
    // A missing author equals another missing one and differs from a present one, so the
    // comparison has to deal with null before it looks at names.
    EXPECT_EQ(noAuthor, noAuthor);
}

TEST(Revision, EqualityIsHandleAndHeaderNotTheId) {
    const Revision revision(kA, 3, header("Fix"));
    // The ids differ here, yet the revisions are equal: the handle stands for the commit, so
    // comparing revisions is meaningful only among handles of one store.
    EXPECT_EQ(revision, Revision(kB, 3, header("Fix")));
    EXPECT_NE(revision, Revision(kA, 3, header("Other")));
    EXPECT_NE(revision, Revision(kA, 4, header("Fix")));
    EXPECT_EQ(revision.objectName(), kA.hexString());
    EXPECT_EQ(revision.friendlyName(), "aaaaaaa");
}

TEST(StashRevision, NameAndParent) {
    const auto entry = stash(5, 2, 0);
    EXPECT_EQ(entry->reflogName(), "stash@{0}");
    EXPECT_EQ(StashRevision::reflogNameOf(12), "stash@{12}");
    EXPECT_EQ(entry->firstParentOidHandle(), 2u);
    EXPECT_EQ(entry->firstParent(), kB);
    EXPECT_EQ(entry->objectName(), kA.hexString());
}

TEST(RepositoryStashes, GroupsStashesByTheCommitTheyWereMadeOn) {
    const RepositoryStashes none({});
    EXPECT_TRUE(none.items().empty());
    EXPECT_TRUE(none.handles().empty());
    EXPECT_TRUE(none.stashIndexesByParent().empty());
    EXPECT_TRUE(RepositoryStashes::empty()->items().empty());

    const RepositoryStashes stashes({stash(10, 1, 0), stash(11, 2, 1), stash(12, 1, 2), stash(13, 1, 3)});
    EXPECT_EQ(stashes.handles(), (std::vector<OidHandle>{10, 11, 12, 13}));
    EXPECT_EQ(stashes.parentHandles(), (std::vector<OidHandle>{1, 2, 1, 1}));
    ASSERT_EQ(stashes.stashIndexesByParent().size(), 2u);
    // Keys are parent handles and values are positions in the list, in ascending order: the
    // stashes at 0, 2 and 3 were made on commit 1, the one at 1 on commit 2.
    EXPECT_EQ(stashes.stashIndexesByParent().at(1), (std::vector<uint32_t>{0, 2, 3}));
    EXPECT_EQ(stashes.stashIndexesByParent().at(2), (std::vector<uint32_t>{1}));

    // Row handles of the stash list carry the stash bit and this list's generation.
    const RevisionStorage::Handle handle = stashes.handle(2);
    EXPECT_TRUE(handle.isStash());
    EXPECT_EQ(handle.gen(), stashes.gen());
    EXPECT_EQ(stashes.itemIndex(handle), 2u);
    // handle() also builds a handle for position 4, one past the last of four entries; it is
    // itemIndex() that refuses it. The row handle on the next line has a valid index and
    // generation and fails for want of the stash bit.
    EXPECT_EQ(stashes.itemIndex(stashes.handle(4)), std::nullopt);
    EXPECT_EQ(stashes.itemIndex(RevisionStorage::Handle::row(2, stashes.gen())), std::nullopt);
}

TEST(RepositoryStashes, ListsOfTheSameStashesAreEqualWhateverTheirGeneration) {
    const RepositoryStashes first({stash(10, 1, 0), stash(11, 1, 1)});
    // Passing the first list's generation makes the second draw a different one. Without it the
    // two could match by chance, and the stale handle below would then be accepted.
    const RepositoryStashes second({stash(10, 1, 0), stash(11, 1, 1)}, first.gen());
    EXPECT_NE(first.gen(), second.gen());
    EXPECT_EQ(first, second);
    // A handle of the replaced list does not name an entry of the new one.
    EXPECT_EQ(second.itemIndex(first.handle(0)), std::nullopt);
    EXPECT_NE(first, RepositoryStashes({stash(10, 1, 0)}));
    EXPECT_NE(first, RepositoryStashes({stash(10, 1, 0), stash(12, 1, 1)}));
}

} // namespace
