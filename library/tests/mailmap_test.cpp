#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GitFixture.h"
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
namespace mm = object_db::mailmap;

Identity mapped(const std::string& mailmap, const std::string& raw) {
    IdentityCache cache(mm::parse_mailmap_bytes(mailmap));
    return ic::identity_at(cache, ic::intern_identity(cache, raw));
}

TEST(Mailmap, LineFormsAndTheirPrecedence) {
    struct Case {
        std::string mailmap;
        std::string raw;
        Identity expected;
    };
    const Case cases[] = {
        // A proper name for an address: the e-mail takes the rule's spelling.
        {"Proper Name <proper>\n", "Other Name <PROPER>", {"Proper Name", "proper"}},
        {"<new> <old>\n", "A <old>", {"A", "new"}},
        {"Both <b@x> <old@x>\n", "Who <OLD@x>", {"Both", "b@x"}},
        // By name: only that commit name (ASCII case aside) is mapped at the address.
        {"Proper <proper> Commit <commit>\n", "cOMMIT <commit>", {"Proper", "proper"}},
        {"Proper <proper> Commit <commit>\n", "Else <commit>", {"Else", "commit"}},
        {"A <a> C <c>\nB <b> c <C>\n", "C <c>", {"B", "b"}},
        {"A <a> C <c>\nB <b> D <c>\n", "D <c>", {"B", "b"}},
        // The second simple line for an address replaces the first, spelling included; a simple line after a
        // by-name line for the same address is ignored.
        {"First <x>\nSecond <X>\n", "N <x>", {"Second", "X"}},
        {"P <p> C <c>\nS <c>\n", "Z <c>", {"Z", "c"}},
        {"S <c>\nP <p> C <c>\n", "Z <c>", {"S", "c"}},
        // Comments after a rule, and whole comment lines.
        {"Proper <p>   # note <q>\n", "N <p>", {"Proper", "p"}},
        {"# Proper <p>\n", "N <p>", {"N", "p"}},
        // Blanks before the name stay, blanks after it go; CRLF lines read as LF lines.
        {"  Spaced \t <s>\n", "N <s>", {"  Spaced", "s"}},
        {"Proper <p>\r\nP2 <p2> C2 <c2>\r\n", "N <p>", {"Proper", "p"}},
        {"Proper <p>\r\nP2 <p2> C2 <c2>\r\n", "C2 <c2>", {"P2", "p2"}},
        {"Nobody <> <x>\n", "N <x>", {"Nobody", ""}},
        // Lines that are no rule.
        {"<only>\nName only\nA <a> B\n<b> C <c>\n", "A <a>", {"A", "a"}},
        {"<only>\nName only\nA <a> B\n<b> C <c>\n", "C <c>", {"C", "c"}},
        // An address without its ">" on the line is none, and does not swallow the next line.
        {"Broken <b\nFine <f>\n", "N <f>", {"Fine", "f"}},
        {"Broken <b\nFine <f>\n", "N <b>", {"N", "b"}},
        // A name that is not UTF-8 gives up the whole file.
        {"Good <g>\nBad\xff <b>\n", "N <g>", {"N", "g"}},
        {"", "N <g>", {"N", "g"}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(mapped(test.mailmap, test.raw), test.expected) << test.mailmap << " / " << test.raw;
}

TEST(Mailmap, EntriesStaySortedIgnoringAsciiCase) {
    const auto entries =
        mm::parse_mailmap_bytes("A <b@x>\nB <A@x>\nC <c@x>\nD <a@X>\nP <p> Zed <z>\nQ <q> amy <z>\n");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].commit_email, "a@X");
    EXPECT_EQ(entries[0].proper_name, "D");
    EXPECT_EQ(entries[1].commit_email, "b@x");
    EXPECT_EQ(entries[3].commit_email, "z");
    ASSERT_EQ(entries[3].by_name.size(), 2u);
    EXPECT_EQ(entries[3].by_name[0].commit_name, "amy");
    EXPECT_EQ(entries[3].by_name[1].commit_name, "Zed");

    EXPECT_EQ(mm::compare_ignore_ascii_case("abc", "ABC"), 0);
    EXPECT_LT(mm::compare_ignore_ascii_case("ab", "ABC"), 0);
    EXPECT_NE(mm::compare_ignore_ascii_case("\xc3\xa4", "\xc3\x84"), 0) << "only ASCII letters fold";
}

class MailmapFile : public tarn::test::GitFixture {};

TEST_F(MailmapFile, ReadsTheFileAndMissingFilesMapNothing) {
    write_file("repo/.mailmap", "Proper <proper> <old>\n");
    IdentityCache cache = mm::parse_mailmap(path("repo/.mailmap"));
    EXPECT_EQ(ic::identity_at(cache, ic::intern_identity(cache, "x <old>")), (Identity{"Proper", "proper"}));

    IdentityCache none = mm::parse_mailmap(path("repo/missing/.mailmap"));
    EXPECT_TRUE(none.mailmap.empty());
    EXPECT_EQ(ic::identity_at(none, ic::intern_identity(none, "x <old>")), (Identity{"x", "old"}));
}

} // namespace
