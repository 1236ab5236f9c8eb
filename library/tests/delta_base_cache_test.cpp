#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "object_db/delta_base_cache.h"
#include "object_db/object_db.h"
#include "object_db/pack.h"
#include "object_db/pool_slots.h"

namespace {

using object_db::DeltaBaseCache;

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
    EXPECT_EQ(cache.find("a.pac", 12), nullptr);
    cache.insert("a.pack", 12, blob("again"));
    EXPECT_EQ(cache.find("a.pack", 12)->data, "again") << "a second insert replaces the first";
    EXPECT_EQ(cache.entry_count(), 2u);
    EXPECT_EQ(cache.size_in_bytes(), std::string("again").size() + std::string("other pack").size());
}

TEST(DeltaBaseCache, DropsTheLeastRecentlyUsedBeyondItsLimit) {
    DeltaBaseCache cache(100);
    const std::string twenty(20, 'x');
    for (uint64_t offset = 0; offset < 5; ++offset)
        cache.insert("p.pack", offset, blob(twenty));
    EXPECT_EQ(cache.size_in_bytes(), 100u);
    ASSERT_NE(cache.find("p.pack", 0), nullptr); // now the most recent
    cache.insert("p.pack", 5, blob(twenty));
    EXPECT_LE(cache.size_in_bytes(), 100u);
    EXPECT_NE(cache.find("p.pack", 0), nullptr) << "used recently, kept";
    EXPECT_EQ(cache.find("p.pack", 1), nullptr) << "the least recently used goes";
    EXPECT_NE(cache.find("p.pack", 5), nullptr);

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

TEST(DeltaBaseCache, ReaderSlotsShareOneReadersBudget) {
    object_db::ReaderSlots readers(4);
    for (size_t slot = 0; slot < readers.size(); ++slot)
        EXPECT_EQ(readers.at(slot).value.delta_bases().limit(), DeltaBaseCache::kDefaultLimit / 4) << slot;
    Inflater alone;
    EXPECT_EQ(alone.delta_bases().limit(), DeltaBaseCache::kDefaultLimit);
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
        id.pop_back();
        blobs.push_back(id);
    }
    git(repo, {"repack", "-a", "-d", "-q", "--depth=50", "--window=50"});
    auto db = object_db::open_object_db(RepoPath{repo, repo + "/.git", std::nullopt});
    ASSERT_TRUE(db);
    Inflater inflater;
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& id : blobs) {
            auto found = object_db::find_object(*db, *ObjectId::from_hex(id), inflater);
            ASSERT_TRUE(found && *found) << id;
            EXPECT_EQ((*found)->data, git(repo, {"cat-file", "blob", id})) << id << " pass " << pass;
        }
    }
    EXPECT_GT(inflater.delta_bases().entry_count(), 0u) << "the chains were built on kept bases";
}

} // namespace
