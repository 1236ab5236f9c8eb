/*
 * Exercises a byte-limited cache of unpacked git objects, keyed by pack name and offset, first
 * alone and then behind an inflater that reads a real repository. Insert, find and take are
 * checked through what they return and through the entry count and byte total, which must agree
 * after each replacement, eviction or removal. A find also counts as a use, so lookups made
 * between inserts decide what is evicted next. Caches built without a limit affect one another's
 * limits for as long as they live, so the scopes in the budget test matter.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "object_db/delta_base_cache.h"
#include "object_db/inflater.h"
#include "object_db/object_db.h"
#include "object_db/pack.h"

namespace {

using object_db::DeltaBaseCache;

// The cache counts the length of the data, so the text passed here fixes what an entry costs.
RawObject blob(const std::string& text) {
    return RawObject{ObjectKind::Blob, text};
}

TEST(DeltaBaseCache, KeepsObjectsByPackAndOffset) {
    DeltaBaseCache cache(100);
    EXPECT_EQ(cache.find("a.pack", 12), nullptr);
    cache.insert("a.pack", 12, blob("twelve"));
    cache.insert("b.pack", 12, RawObject{ObjectKind::Tree, "other pack"});
    ASSERT_NE(cache.find("a.pack", 12), nullptr);
    EXPECT_EQ(cache.find("a.pack", 12)->data, "twelve");
    EXPECT_EQ(cache.find("b.pack", 12)->kind, ObjectKind::Tree);
    EXPECT_EQ(cache.find("a.pack", 13), nullptr);
    // A name that is only a prefix of a known pack must miss, even at an offset that pack holds.
    EXPECT_EQ(cache.find("a.pac", 12), nullptr);
    cache.insert("a.pack", 12, blob("again"));
    EXPECT_EQ(cache.find("a.pack", 12)->data, "again") << "a second insert replaces the first";
    EXPECT_EQ(cache.entry_count(), 2u);
    // 5 + 10 = 15 bytes: the 6 bytes of the replaced "twelve" must no longer be counted.
    EXPECT_EQ(cache.size_in_bytes(), std::string("again").size() + std::string("other pack").size());
}

TEST(DeltaBaseCache, DropsTheLeastRecentlyUsedBeyondItsLimit) {
    DeltaBaseCache cache(100);
    const std::string twenty(20, 'x');
    // Five blobs of 20 bytes fill the limit exactly, and a total equal to the limit evicts
    // nothing.
    for (uint64_t offset = 0; offset < 5; ++offset)
        cache.insert("p.pack", offset, blob(twenty));
    EXPECT_EQ(cache.size_in_bytes(), 100u);
    // Without this lookup offset 0 would be the oldest entry and the next insert would drop it
    // instead of offset 1.
    ASSERT_NE(cache.find("p.pack", 0), nullptr); // now the most recent
    cache.insert("p.pack", 5, blob(twenty));
    EXPECT_LE(cache.size_in_bytes(), 100u);
    EXPECT_NE(cache.find("p.pack", 0), nullptr) << "used recently, kept";
    EXPECT_EQ(cache.find("p.pack", 1), nullptr) << "the least recently used goes";
    EXPECT_NE(cache.find("p.pack", 5), nullptr);

    // A quarter of 100 is 25, so 26 bytes are refused and 25, tried next, are accepted.
    cache.insert("p.pack", 9, blob(std::string(26, 'y')));
    EXPECT_EQ(cache.find("p.pack", 9), nullptr) << "more than a quarter of the limit is not kept";
    cache.insert("p.pack", 9, blob(std::string(25, 'y')));
    EXPECT_NE(cache.find("p.pack", 9), nullptr);
    EXPECT_LE(cache.size_in_bytes(), 100u);
}

TEST(DeltaBaseCache, TakeHandsTheObjectOverAndForgetsIt) {
    DeltaBaseCache cache(100);
    cache.insert("a.pack", 1, blob("one"));
    cache.insert("b.pack", 1, blob("other"));
    // Two different misses: a known pack without that offset, then a pack never seen.
    EXPECT_FALSE(cache.take("a.pack", 2));
    EXPECT_FALSE(cache.take("c.pack", 1));
    const std::optional<RawObject> taken = cache.take("a.pack", 1);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->data, "one");
    EXPECT_EQ(cache.find("a.pack", 1), nullptr) << "taken, no longer kept";
    EXPECT_FALSE(cache.take("a.pack", 1));
    EXPECT_EQ(cache.entry_count(), 1u);
    EXPECT_EQ(cache.size_in_bytes(), std::string("other").size());
    cache.insert("a.pack", 1, *taken);
    ASSERT_NE(cache.find("a.pack", 1), nullptr) << "a pack whose entries all went is known again";
    EXPECT_EQ(cache.find("a.pack", 1)->data, "one");
    ASSERT_TRUE(cache.take("b.pack", 1));
    ASSERT_TRUE(cache.take("a.pack", 1));
    EXPECT_EQ(cache.entry_count(), 0u);
    EXPECT_EQ(cache.size_in_bytes(), 0u);
}

// Caches made without a limit of their own share one budget: each keeps its share of it, and one whose
// share shrank gives the excess back at its next insert.
TEST(DeltaBaseCache, CachesWithoutALimitShareOneBudget) {
    constexpr size_t kBudget = DeltaBaseCache::kSharedBudget;
    DeltaBaseCache first;
    EXPECT_EQ(first.limit(), kBudget);
    // An eighth of the budget stays below the quarter allowed to one object, so each block is
    // kept.
    const std::string block(kBudget / 8, 'b');
    for (uint64_t offset = 0; offset < 6; ++offset)
        first.insert("p.pack", offset, blob(block));
    EXPECT_EQ(first.size_in_bytes(), 6 * block.size()) << "alone, it keeps three quarters of the budget";
    {
        DeltaBaseCache second;
        EXPECT_EQ(first.limit(), kBudget / 2);
        EXPECT_EQ(second.limit(), kBudget / 2);
        // The new limit takes effect only on insert. Six eighths plus 5 bytes must fit in four
        // eighths: dropping two blocks still leaves 5 bytes too many, so a third goes.
        first.insert("p.pack", 6, blob("small"));
        EXPECT_LE(first.size_in_bytes(), kBudget / 2);
        EXPECT_NE(first.find("p.pack", 6), nullptr);
        EXPECT_EQ(first.find("p.pack", 0), nullptr) << "the least recently used went first";
        EXPECT_EQ(DeltaBaseCache(100).limit(), 100u) << "a limit of its own takes no share";
        Inflater own(100);
        EXPECT_EQ(own.delta_bases().limit(), 100u) << "an inflater's own limit takes no share";
        EXPECT_EQ(first.limit(), kBudget / 2);
    }
    // The second cache was destroyed at the end of the block, which returns its share to the
    // first.
    EXPECT_EQ(first.limit(), kBudget);
}

class DeltaBases : public tarn::test::GitFixture {};

// A history of one growing file, packed with deep delta chains: every version reads as git reads it, the
// first time and again from the kept bases, and the cache did keep bases.
TEST_F(DeltaBases, ReadsThroughKeptBasesAgreeWithGit) {
    const std::string repo = init_repository();
    std::string text;
    std::vector<std::string> blobs;
    for (int round = 0; round < 40; ++round) {
        text += "line " + std::to_string(round) + " of a file that grows by one line per commit\n";
        commit_file(repo, "file.txt", text, "round " + std::to_string(round));
        std::string id = git(repo, {"rev-parse", "HEAD:file.txt"});
        // Drops the newline that ends git's output, leaving the bare hex id.
        id.pop_back();
        blobs.push_back(id);
    }
    // Must run before the database is opened, so that the reads meet the packed deltas; a depth of
    // 50 leaves room for all 40 versions in one chain.
    git(repo, {"repack", "-a", "-d", "-q", "--depth=50", "--window=50"});
    auto db = object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
    ASSERT_TRUE(db);
    // One inflater serves both passes, since the kept bases live in it; a new one per pass would
    // start empty.
    Inflater inflater;
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& id : blobs) {
            auto found = object_db::find_object(*db, *ObjectId::from_hex(id), inflater);
            // The outer check catches a failed read, the inner one an object that was not found.
            ASSERT_TRUE(found && *found) << id;
            EXPECT_EQ((*found)->data, git(repo, {"cat-file", "blob", id})) << id << " pass " << pass;
        }
    }
    EXPECT_GT(inflater.delta_bases().entry_count(), 0u) << "the chains were built on kept bases";
}

} // namespace
