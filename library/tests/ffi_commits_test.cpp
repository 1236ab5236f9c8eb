// The commit store's C entries, used as the application uses them.

#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "bt.h"

namespace {

BtOid oid_of(uint32_t s0, uint32_t s1, uint32_t s2, uint32_t s3, uint32_t s4) {
    return BtOid{s0, s1, s2, s3, s4};
}

bool same(const BtOid& left, const BtOid& right) {
    return left.s0 == right.s0 && left.s1 == right.s1 && left.s2 == right.s2 && left.s3 == right.s3 &&
           left.s4 == right.s4;
}

class CommitStoreEntries : public ::testing::Test {
protected:
    void SetUp() override { store = bt_commit_store_new("/repo/.git"); }
    void TearDown() override { bt_commit_store_free(&store); }

    BtCommitStore store{};
};

TEST_F(CommitStoreEntries, NewStoreHandsOutNothing) {
    ASSERT_NE(store.inner, nullptr);
    EXPECT_TRUE(same(bt_commit_store_get_oid(&store, 0), BtOid{}));
    EXPECT_TRUE(same(bt_commit_store_get_oid(&store, 7), BtOid{}));
}

TEST_F(CommitStoreEntries, HandlesAreDenseAndGiveTheirIdsBack) {
    const std::array<BtOid, 4> ids = {
        oid_of(0x01020304, 0x05060708, 1, 2, 3),
        // Agrees with the first in its first eight bytes.
        oid_of(0x01020304, 0x05060708, 1, 2, 4),
        oid_of(0xffffffff, 0, 0, 0, 0x12345678),
        BtOid{},
    };
    for (uint32_t index = 0; index < ids.size(); ++index)
        EXPECT_EQ(bt_commit_store_get_handle(&store, &ids[index]), index);
    for (uint32_t index = 0; index < ids.size(); ++index) {
        EXPECT_EQ(bt_commit_store_get_handle(&store, &ids[index]), index) << "interned twice";
        EXPECT_TRUE(same(bt_commit_store_get_oid(&store, index), ids[index]));
    }
    // The zero id has a handle like any other, and reads back as the absence of an object.
    EXPECT_TRUE(same(bt_commit_store_get_oid(&store, 3), BtOid{}));
    EXPECT_TRUE(same(bt_commit_store_get_oid(&store, 4), BtOid{}));
}

TEST_F(CommitStoreEntries, StoresAreIndependent) {
    BtCommitStore other = bt_commit_store_new("/other/.git");
    const BtOid first = oid_of(1, 2, 3, 4, 5);
    const BtOid second = oid_of(6, 7, 8, 9, 10);
    EXPECT_EQ(bt_commit_store_get_handle(&store, &first), 0u);
    EXPECT_EQ(bt_commit_store_get_handle(&other, &second), 0u);
    EXPECT_EQ(bt_commit_store_get_handle(&other, &first), 1u);
    EXPECT_TRUE(same(bt_commit_store_get_oid(&store, 0), first));
    EXPECT_TRUE(same(bt_commit_store_get_oid(&other, 0), second));
    bt_commit_store_free(&other);
}

TEST_F(CommitStoreEntries, PathThatIsNotUtf8StillMakesAStore) {
    BtCommitStore odd = bt_commit_store_new("/repo/\xff/.git");
    ASSERT_NE(odd.inner, nullptr);
    const BtOid id = oid_of(1, 2, 3, 4, 5);
    EXPECT_EQ(bt_commit_store_get_handle(&odd, &id), 0u);
    bt_commit_store_free(&odd);
}

} // namespace
