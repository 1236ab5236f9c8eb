/*
 * Checks how a list of requested paths becomes a filter and how that filter answers two questions.
 * The matches functions ask whether a path is a requested one or lies below it, and leads_to asks
 * whether it is a proper ancestor of one. The flag of build_pathspec decides whether the folded
 * sets behind the case-insensitive variants exist.
 */
#include <gtest/gtest.h>

#include "object_db/pathspec.h"

namespace {

namespace ps = object_db::pathspec;

TEST(Pathspec, NormalisesSortsAndDeduplicates) {
    const auto filter = ps::build_pathspec({"src/", "b", "src", "/", "", "b//", "a/b/c"}, false);
    // Trailing slashes go first, so "src/" merges with "src" and "b//" becomes "b"; "/" and ""
    // shrink to nothing and are dropped.
    EXPECT_EQ(filter.list, (std::vector<std::string>{"a/b/c", "b", "src"}));
    EXPECT_EQ(filter.paths.size(), 3u);
    EXPECT_TRUE(ps::leads_to(filter, "a"));
    EXPECT_TRUE(ps::leads_to(filter, "a/b"));
    EXPECT_FALSE(ps::leads_to(filter, "a/b/c"));
    EXPECT_FALSE(filter.folded.has_value());
}

TEST(Pathspec, MatchesAtOrBelowARequestedPath) {
    const auto filter = ps::build_pathspec({"src", "src/lib"}, false);
    for (std::string_view yes : {"src", "src/a", "src/a/b", "src/lib/x"})
        EXPECT_TRUE(ps::matches(filter, yes)) << yes;
    // "srcx" and "src2/file" start with the bytes of "src" but not at a component boundary, so a
    // bare prefix test would fail here.
    for (std::string_view no : {"src2/file", "src.txt", "srcx", "sr", ""})
        EXPECT_FALSE(ps::matches(filter, no)) << no;

    const auto narrow = ps::build_pathspec({"src/lib"}, false);
    EXPECT_TRUE(ps::leads_to(narrow, "src"));
    EXPECT_FALSE(ps::matches(narrow, "src/other"));
    EXPECT_FALSE(ps::leads_to(narrow, "src/other"));
    EXPECT_TRUE(ps::matches(narrow, "src/lib/deep/x"));
}

TEST(Pathspec, AbsoluteAndOddSlashesAreKeptAsBytes) {
    const auto absolute = ps::build_pathspec({"/tmp/repo/file"}, false);
    EXPECT_FALSE(ps::matches(absolute, "tmp/repo/file"));
    // The leading slash is kept, so the empty text before it counts as an ancestor.
    EXPECT_TRUE(ps::leads_to(absolute, ""));
    EXPECT_TRUE(ps::leads_to(absolute, "/tmp"));
    EXPECT_TRUE(ps::leads_to(absolute, "/tmp/repo"));

    const auto doubled = ps::build_pathspec({"a//b"}, false);
    // Both slashes end an ancestor: "a//b" gives "a" and "a/".
    EXPECT_TRUE(ps::leads_to(doubled, "a"));
    EXPECT_TRUE(ps::leads_to(doubled, "a/"));
}

TEST(Pathspec, EmptyAfterNormalisingMatchesNothing) {
    const auto filter = ps::build_pathspec({"/", "", "///"}, true);
    EXPECT_TRUE(filter.list.empty());
    EXPECT_FALSE(ps::matches(filter, "a"));
    EXPECT_FALSE(ps::leads_to(filter, ""));
    EXPECT_FALSE(ps::matches_folded(filter, "a"));
    EXPECT_EQ(ps::set_contains(filter.paths, ""), std::nullopt);
}

TEST(Pathspec, FoldedFormsForCaseInsensitiveRepositories) {
    const auto filter = ps::build_pathspec({"Docs/Guide", "README"}, true);
    ASSERT_TRUE(filter.folded.has_value());
    EXPECT_TRUE(ps::leads_to_folded(filter, "docs"));
    EXPECT_TRUE(ps::leads_to_folded(filter, "DOCS"));
    EXPECT_TRUE(ps::matches_folded(filter, "docs/guide/x"));
    EXPECT_TRUE(ps::matches_folded(filter, "readme"));
    EXPECT_FALSE(ps::matches(filter, "readme")) << "the plain test stays exact";
    EXPECT_EQ(ps::set_contains(filter.paths, "README"), std::optional<std::string_view>("README"));

    const auto exact = ps::build_pathspec({"Docs"}, false);
    EXPECT_FALSE(ps::matches_folded(exact, "docs")) << "no folded sets without ignore_case";
}

} // namespace
