#include <string>

#include <gtest/gtest.h>

#include "object_db/identity_cache.h"
#include "object_db/mailmap.h"

namespace object_db::mailmap {
inline void PrintTo(const Identity& identity, std::ostream* out) {
    *out << "(" << identity.name << ", " << identity.email << ")";
}
} // namespace object_db::mailmap

namespace {

using object_db::identity_cache::Identity;
using object_db::identity_cache::IdentityCache;
namespace ic = object_db::identity_cache;

TEST(IdentityCache, InternsEachRawTextOnce) {
    IdentityCache cache(object_db::mailmap::parse_mailmap_bytes("<new> <old>\n"));
    const uint64_t first = ic::intern_identity(cache, "Ann <old>");
    const uint64_t upper = ic::intern_identity(cache, "ANN <old>");
    const uint64_t plain = ic::intern_identity(cache, "Bob <bob>");
    EXPECT_EQ(ic::intern_identity(cache, "Ann <old>"), first);
    EXPECT_NE(upper, first) << "texts that differ in case are different identities";
    EXPECT_EQ(cache.identities.size(), 3u);
    EXPECT_EQ(ic::identity_at(cache, first), (Identity{"Ann", "new"}));
    EXPECT_EQ(ic::identity_at(cache, upper), (Identity{"ANN", "new"}));
    EXPECT_EQ(ic::identity_at(cache, plain), (Identity{"Bob", "bob"}));
    EXPECT_EQ(ic::identity_at(cache, 99), Identity{}) << "a number the cache never handed out";
}

TEST(IdentityCache, SplitsOddIdentitiesWithoutFailing) {
    struct Case {
        std::string raw;
        Identity expected;
    };
    const Case cases[] = {
        {"A U Thor <a@example.com>", {"A U Thor", "a@example.com"}},
        {"<a@b>", {"", "a@b"}},
        {"Name<a@b>", {"Name", "a@b"}},
        {"J\xc3\xb6rg<j@b>", {"J\xc3\xb6rg", "j@b"}},
        // As git splits: the first "<" and the first ">" after it, white space before the "<" dropped.
        {"Two <a> <b>", {"Two", "a"}},
        {"<Yu> <foo@x>", {"", "Yu"}},
        {"A B  <a@b>", {"A B", "a@b"}},
        {"A\t<a@b>", {"A", "a@b"}},
        {" Lead <a@b>", {" Lead", "a@b"}},
        {"Name <a<b>", {"Name", "a<b"}},
        {"<>", {"", ""}},
        {"No brackets", {"", ""}},
        {"Name a@b>", {"", ""}},
        {"", {"", ""}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ic::split_identity(test.raw), test.expected) << test.raw;
}

} // namespace
