/*
 * Tests helpers that work on references in memory: two filters that split a list into shared and
 * per-worktree references, a sort by name, and the conversions of an object id. The filters and
 * the sort change the list they are given, so each check starts from its own copy.
 */
#include <gtest/gtest.h>

#include "object_db/refs_db/refs_db.h"

namespace {

using object_db::refs_db::RefRecord;
using object_db::refs_db::SymbolicTarget;

std::vector<std::string> names(const std::vector<RefRecord>& refs) {
    std::vector<std::string> result;
    for (const auto& ref : refs)
        result.push_back(ref.name);
    return result;
}

// refs/bisectx begins like refs/bisect but lies outside that directory, so it catches a prefix
// test that leaves out the slash.
std::vector<RefRecord> sample() {
    const ObjectId id = *ObjectId::from_hex(std::string(40, '1'));
    return {{"refs/heads/main", id}, {"refs/bisect/bad", id},     {"HEAD", SymbolicTarget{"refs/heads/main"}},
            {"refs/worktree/x", id}, {"refs/rewritten/onto", id}, {"refs/bisectx", id}};
}

TEST(PerWorktreeRefs, FiltersKeepOrder) {
    auto shared = sample();
    object_db::refs_db::remove_per_worktree_refs(shared);
    // HEAD stays with the shared references here; the filters select by directory under refs.
    EXPECT_EQ(names(shared), (std::vector<std::string>{"refs/heads/main", "HEAD", "refs/bisectx"}));
    auto own = sample();
    object_db::refs_db::keep_per_worktree_refs(own);
    EXPECT_EQ(names(own),
              (std::vector<std::string>{"refs/bisect/bad", "refs/worktree/x", "refs/rewritten/onto"}));
}

// Bytes compare as unsigned values: Z is 0x5a, z is 0x7a and the first byte of the last name is
// 0xc3. Compared as signed char, that name would come first.
TEST(SortRefs, ByteWiseWithPrefixFirstAndStable) {
    const ObjectId a = *ObjectId::from_hex(std::string(40, 'a'));
    const ObjectId b = *ObjectId::from_hex(std::string(40, 'b'));
    std::vector<RefRecord> refs = {{"refs/tags/\xc3\xa9", a},
                                   {"refs/tags/z", a},
                                   {"refs/tags", a},
                                   {"refs/tags/z", b},
                                   {"refs/tags/Z", a}};
    object_db::refs_db::sort_refs_by_name(refs);
    EXPECT_EQ(names(refs), (std::vector<std::string>{"refs/tags", "refs/tags/Z", "refs/tags/z", "refs/tags/z",
                                                     "refs/tags/\xc3\xa9"}));
    // Both entries named refs/tags/z land at positions 2 and 3, and the one that came first in the
    // input must stay first.
    EXPECT_EQ(std::get<ObjectId>(refs[2].target), a) << "equal names keep their order";
}

TEST(ObjectIdForms, HexAndCWordsRoundTrip) {
    const std::string hex = "0123456789abcdef0123456789ABCDEF01234567";
    const auto id = ObjectId::from_hex(hex);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->to_hex(), "0123456789abcdef0123456789abcdef01234567");
    const BtOid words = id->to_bt();
    // Each word holds eight hex digits with the first digit highest, so s0 comes from the first
    // eight digits and s4 from the last eight.
    EXPECT_EQ(words.s0, 0x01234567u);
    EXPECT_EQ(words.s4, 0x01234567u);
    EXPECT_EQ(ObjectId::from_bt(words), *id);
    EXPECT_FALSE(ObjectId::from_hex(hex.substr(0, 39)));
    // The length is right at 40 characters, so only the bad digit can cause the failure.
    EXPECT_FALSE(ObjectId::from_hex("g" + hex.substr(1)));
    EXPECT_LT(*ObjectId::from_hex(std::string(40, '0')), *id);
}

} // namespace
