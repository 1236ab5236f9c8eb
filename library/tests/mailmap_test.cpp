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

class MailmapAgainstGit : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repo = init_repository();
    }

    // What git check-mailmap answers for a contact under a .mailmap text, as (name, e-mail).
    Identity git_mapped(const std::string& mailmap, const std::string& contact) {
        write_file(repo + "/.mailmap", mailmap);
        std::string out = git(repo, {"check-mailmap", contact});
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        const size_t open = out.find('<');
        std::string name = out.substr(0, open);
        if (name.ends_with(' '))
            name.pop_back();
        return Identity{name, out.substr(open + 1, out.size() - open - 2)};
    }

    std::string repo;
};

// Every form of line, its blanks and comments, and the precedence of lines for one address, checked
// against git's own reading of the same file.
TEST_F(MailmapAgainstGit, LineFormsAndTheirPrecedence) {
    struct Case {
        std::string mailmap;
        std::string raw;
    };
    const Case cases[] = {
        // The five forms.
        {"Proper Name <proper>\n", "Other Name <PROPER>"},
        {"<new> <old>\n", "A <old>"},
        {"Both <b@x> <old@x>\n", "Who <OLD@x>"},
        {"Proper <proper> Commit <commit>\n", "cOMMIT <commit>"},
        {"Proper <proper> Commit <commit>\n", "Else <commit>"},
        {"<proper@e> Commit Name <commit@e>\n", "Commit Name <commit@e>"},
        {"<proper@e> Commit Name <commit@e>\n", "commit name <COMMIT@e>"},
        {"<proper@e> Commit Name <commit@e>\n", "Other <commit@e>"},
        // By name: a later line for the same name replaces the earlier one.
        {"A <a> C <c>\nB <b> c <C>\n", "C <c>"},
        {"A <a> C <c>\nB <b> D <c>\n", "D <c>"},
        {"P <p> C <c>\n<x> C <c>\n", "C <c>"},
        // Lines without a commit name add to each other; a by-name rule and the address's rule live side
        // by side, in either order.
        {"First <x>\nSecond <X>\n", "N <x>"},
        {"Name <c>\n<p> <c>\n", "N <c>"},
        {"<p> <c>\nName <c>\n", "N <c>"},
        {"Proper Name <p> <c>\nName2 <c>\n", "N <c>"},
        {"P <p> C <c>\nS <c>\n", "Z <c>"},
        {"P <p> C <c>\nS <c>\n", "C <c>"},
        {"S <c>\nP <p> C <c>\n", "Z <c>"},
        {"S <c>\nP <p> C <c>\n<q> <c>\n", "Z <c>"},
        // Comments, blanks and what trails a rule.
        {"Proper <p>   # note <q>\n", "N <p>"},
        {"Proper <p> <c> # note\n", "N <c>"},
        {"Proper <p> <c> extra\n", "N <c>"},
        {"<p> <c> <d>\n", "N <d>"},
        {"Proper <c>trailing\n", "N <c>"},
        {"Proper <p> Commit\n", "N <p>"},
        {"# Proper <p>\n", "N <p>"},
        {"  # Proper <p>\n", "N <p>"},
        {"  Spaced \t <s>\n", "N <s>"},
        {"Proper\t<s>\n", "N <s>"},
        {"   Proper   Name   <s>\n", "N <s>"},
        {" <p> <c>\n", "N <c>"},
        {"Proper<p>Commit<c>\n", "Commit <c>"},
        {"Proper <p>\r\nP2 <p2> C2 <c2>\r\n", "N <p>"},
        {"Proper <p>\r\nP2 <p2> C2 <c2>\r\n", "C2 <c2>"},
        {"Proper <c>", "N <c>"},
        // Empty addresses: not as the proper one, but as the commit one.
        {"Nobody <> <x>\n", "N <x>"},
        {"<p> <>\n", "N <>"},
        {"Proper <p> Commit <>\n", "Commit <>"},
        // Lines that are no rule.
        {"<only>\nName only\nA <a> B\n", "A <a>"},
        {"<only>\nName only\nA <a> B\n", "N <only>"},
        // An address without its ">" on the line is none, and does not swallow the next line.
        {"Broken <b\nFine <f>\n", "N <f>"},
        {"Broken <b\nFine <f>\n", "N <b>"},
        {"", "N <g>"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(mapped(test.mailmap, test.raw), git_mapped(test.mailmap, test.raw))
            << test.mailmap << " / " << test.raw;
}

// git maps bytes; the library matches decoded text, so a file that is not UTF-8 maps nothing.
TEST(Mailmap, AFileThatIsNotTextMapsNothing) {
    EXPECT_EQ(mapped("Good <g>\nBad\xff <b>\n", "N <g>"), (Identity{"N", "g"}));
    EXPECT_EQ(mapped("Good <g>\n# Bad\xff <b>\n", "N <g>"), (Identity{"Good", "g"}))
        << "a comment is no rule";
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
