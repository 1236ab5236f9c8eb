/*
 * Table checks for relative paths, for the folder names that tell two equally named paths apart,
 * for image file names and for joining paragraphs.
 */
#include <gtest/gtest.h>

#include "Utils/PathUtilities.h"
#include "Utils/StringHelper.h"

namespace {

TEST(PathUtilitiesTest, RelativePath) {
    // The prefix stands for the base: "/home/v/x" climbs one level from "/home/u" and becomes
    // "~/../v/x". A target above the base, or one that is not absolute, comes back unchanged.
    const struct {
        const char *target, *base, *prefix, *expected;
    } cases[] = {
        {"/home/u/work/repo", "/home/u", "~/", "~/work/repo"},
        {"/home/u", "/home/u", "~/", "~/"},
        {"/home/u/a/b", "/home/u/c/d", "", "../../a/b"},
        {"/home/v/x", "/home/u", "~/", "~/../v/x"},
        {"/home", "/home/u", "~/", "/home"},
        {"relative/x", "/home/u", "~/", "relative/x"},
        {"/home/u//work/", "/home/u/", "~/", "~/work"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(PathUtilities::relativePath(entry.target, entry.base, entry.prefix),
                  QString(entry.expected))
            << entry.target << " " << entry.base;
}

TEST(PathUtilitiesTest, DistinguishingComponents) {
    using Pair = std::pair<std::optional<QString>, std::optional<QString>>;
    // Components are compared from the end: "repo" is equal, then "a" and "b" differ, so "src" and
    // "work" are not reported. A side that runs out of components gives nullopt.
    EXPECT_EQ(PathUtilities::distinguishingPathComponents("src/a/repo", "work/b/repo"), Pair("a", "b"));
    EXPECT_EQ(PathUtilities::distinguishingPathComponents("x/repo", "repo"), Pair("x", std::nullopt));
    EXPECT_EQ(PathUtilities::distinguishingPathComponents("/repo/", "y/repo"), Pair(std::nullopt, "y"));
    EXPECT_EQ(PathUtilities::distinguishingPathComponents("a/repo", "a/repo"),
              Pair(std::nullopt, std::nullopt));
}

TEST(PathUtilitiesTest, ImageNamesAndParagraphs) {
    for (const char* name : {"a.png", "dir/B.PNG", "x.jpeg", "icon.SVG", "doc.pdf", "t.tga"})
        EXPECT_TRUE(isImageFile(name)) << name;
    // Only the last extension counts, and a name without a dot has none.
    for (const char* name : {"a.txt", "png", "a.png.txt", "a.jp"})
        EXPECT_FALSE(isImageFile(name)) << name;

    EXPECT_EQ(StringHelper::appendParagraph("body", "subject"), QString("subject\n\nbody"));
    // An empty subject still leaves the blank line, whereas an empty body adds none.
    EXPECT_EQ(StringHelper::appendParagraph("body", ""), QString("\n\nbody"));
    EXPECT_EQ(StringHelper::appendParagraph("", "subject"), QString("subject"));
}

} // namespace
