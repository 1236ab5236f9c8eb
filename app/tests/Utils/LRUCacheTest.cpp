/*
 * Pins which entry a full cache drops, using public calls alone. setValue takes the value first
 * and the key second, and value returns a pointer that is null for a missing key.
 */
#include <gtest/gtest.h>

#include <string>

#include "Utils/LRUCache.h"

namespace {

TEST(LRUCacheTest, AReadSavesAnEntryFromEviction) {
    LRUCache<std::string, int> cache(2);
    cache.setValue(1, "A");
    cache.setValue(2, "B");
    // This read must come before the third insert: it moves A ahead of B, so B is dropped although
    // A was stored first.
    ASSERT_NE(cache.value("A"), nullptr);
    cache.setValue(3, "C");
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.value("B"), nullptr);
    EXPECT_EQ(*cache.value("A"), 1);
    EXPECT_EQ(*cache.value("C"), 3);
}

TEST(LRUCacheTest, ReplacingAValueMakesItTheMostRecentWithoutGrowing) {
    LRUCache<std::string, int> cache(2);
    cache.setValue(1, "A");
    cache.setValue(2, "B");
    // A is written again, so two keys remain and B is now the oldest.
    cache.setValue(10, "A");
    EXPECT_EQ(cache.size(), 2u);
    cache.setValue(3, "C");
    EXPECT_EQ(cache.value("B"), nullptr);
    EXPECT_EQ(*cache.value("A"), 10);
}

TEST(LRUCacheTest, EmptiedItWorksAsIfNew) {
    LRUCache<std::string, int> cache(1);
    cache.removeAll();
    EXPECT_EQ(cache.size(), 0u);
    cache.setValue(1, "A");
    cache.setValue(2, "B");
    cache.removeAll();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.value("B"), nullptr);
    cache.setValue(3, "C");
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(*cache.value("C"), 3);
    // Capacity 1: each insert replaces the one entry.
    cache.setValue(4, "D");
    EXPECT_EQ(cache.value("C"), nullptr);
    EXPECT_EQ(*cache.value("D"), 4);
}

} // namespace
