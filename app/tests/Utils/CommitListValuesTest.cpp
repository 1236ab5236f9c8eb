/*
 * Checks three independent helpers: a cache that drops its least recently used entry, a set of
 * integer handles, and a search query with its conversions to and from names. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include "Models/RevisionSearch.h"
#include "Utils/LRUCache.h"
#include "Utils/OidHandleSet.h"

namespace {

TEST(LRUCache, KeepsTheMostRecentlyUsed) {
    LRUCache<int, QString> cache(2);
    cache.setValue("a", 1);
    cache.setValue("b", 2);
    // Reading counts as use: it makes 2 the older key, so adding 3 to this cache of two drops 2
    // instead of 1.
    ASSERT_NE(cache.value(1), nullptr);
    cache.setValue("c", 3);
    EXPECT_EQ(*cache.value(1), "a");
    EXPECT_EQ(cache.value(2), nullptr);
    EXPECT_EQ(*cache.value(3), "c");
    // Overwriting an existing key also counts as use. Key 3 was read last, but this puts 1 ahead
    // of it, so 4 displaces 3.
    cache.setValue("A", 1);
    cache.setValue("d", 4);
    EXPECT_EQ(*cache.value(1), "A");
    EXPECT_EQ(cache.value(3), nullptr);
    cache.removeAll();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.value(1), nullptr);
}

TEST(OidHandleSet, InsertRemoveAndClearAcrossWords) {
    OidHandleSet set;
    EXPECT_FALSE(set.contains(5));
    EXPECT_FALSE(set.remove(100000));
    EXPECT_TRUE(set.insert(0));
    // 63 and 64 lie on either side of a 64-bit boundary; a mix-up there would make 63 appear
    // present below.
    EXPECT_TRUE(set.insert(64));
    EXPECT_TRUE(set.insert(100000));
    // A repeated insert reports false and leaves the size at three.
    EXPECT_FALSE(set.insert(64));
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.contains(100000));
    EXPECT_FALSE(set.contains(63));
    EXPECT_TRUE(set.remove(64));
    EXPECT_FALSE(set.contains(64));
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.contains(0));
    EXPECT_FALSE(set.contains(100000));
}

TEST(RevisionSearch, QueriesDifferByScope) {
    const RevisionSearchQuery repository{RevisionSearchType::message, RevisionSearchScope::repository,
                                         "fix "};
    RevisionSearchQuery branch = repository;
    branch.scope = RevisionSearchScope::currentBranch;
    EXPECT_NE(repository, branch);
    branch.scope = RevisionSearchScope::repository;
    EXPECT_EQ(repository, branch);
    EXPECT_EQ(rawValue(RevisionSearchType::diffContent), "diffContent");
    EXPECT_EQ(revisionSearchScope("currentBranch"), RevisionSearchScope::currentBranch);
    // Names are matched with regard to case, and an unknown one gives no value instead of a
    // default.
    EXPECT_EQ(revisionSearchType("Message"), std::nullopt);
}

} // namespace
