/*
 * Checks how single ignore lines become patterns and how a whole ignore file becomes a list of
 * them, against values written out by hand. One test looks at flags, stored text and whether a
 * wildcard was found; the others compare only the stored texts, which a helper collects in file
 * order.
 */
#include <gtest/gtest.h>

#include "gitignore/parser.h"

namespace {

using namespace gitignore;

std::vector<std::string> texts(const std::vector<IgnorePattern>& patterns) {
    std::vector<std::string> result;
    for (const auto& pattern : patterns)
        result.push_back(pattern.pattern_text);
    return result;
}

TEST(ParsePattern, FlagsAndStoredText) {
    struct Case {
        std::string_view line;
        std::string text;
        uint8_t flags;
        bool wildcard;
    };
    const Case cases[] = {
        {"build/", "build", MUST_BE_DIR | NO_SLASH, false},
        {"/build", "build", ANCHORED | NO_SLASH, false},
        {"doc/tmp", "doc/tmp", 0, false},
        {"!keep.o", "keep.o", NEGATIVE | NO_SLASH, false},
        {"*.o", ".o", ENDS_WITH | NO_SLASH, false},
        {"/*.o", "*.o", ANCHORED | NO_SLASH, true},
        {"*.[oa]", "*.[oa]", NO_SLASH, true},
        {"*", "*", NO_SLASH, true},
        {"*/x", "*/x", 0, true},
        {"\\#x", "#x", NO_SLASH, false},
        {"\\!x", "!x", NO_SLASH, false},
        {"!\\#x", "\\#x", NEGATIVE | NO_SLASH, true},
        {"a/**/b/", "a/**/b", MUST_BE_DIR, true},
    };
    for (const auto& [line, text, flags, wildcard] : cases) {
        const auto pattern = parser::parse_pattern(line);
        ASSERT_TRUE(pattern.has_value()) << line;
        EXPECT_EQ(pattern->pattern_text, text) << line;
        EXPECT_EQ(pattern->pattern_flags, flags) << line;
        EXPECT_EQ(pattern->first_wildcard.has_value(), wildcard) << line;
    }
    // Nothing is left to match once the negation and the slashes are taken off, so no pattern
    // comes back.
    for (std::string_view nothing : {"", "!", "/", "!/", "//"})
        EXPECT_FALSE(parser::parse_pattern(nothing).has_value()) << nothing;
}

TEST(ParseIgnoreFile, CommentsBlankLinesAndTrailingSpaces) {
    EXPECT_EQ(texts(parser::parse_ignore_file("#x\n\\#x\n\n   \na\\ \nb  \nc\\\\ \nd\\  \n")),
              (std::vector<std::string>{"#x", "a\\ ", "b", "c\\\\", "d\\ "}));
}

TEST(ParseIgnoreFile, ByteOrderMarkAndCrlfParseLikeThePlainFile) {
    const auto plain = texts(parser::parse_ignore_file("a\n!b\n/c/\n"));
    // The literal is split because a hex escape takes in all hex digits after it, and the "a"
    // would become part of "\xBF".
    EXPECT_EQ(texts(parser::parse_ignore_file("\xEF\xBB\xBF"
                                              "a\r\n!b\r\n/c/\r\n")),
              plain);
    EXPECT_EQ(texts(parser::parse_ignore_file("a\n!b\n/c/")), plain) << "no newline at the end";
    EXPECT_EQ(texts(parser::parse_ignore_file("\r\n\r\n")), std::vector<std::string>{});
}

} // namespace
