/*
 * Checks the byte-level parsing helpers on short literal inputs. The cursor tests share one
 * ByteCursor across several calls, so a later expectation depends on where the call before it left
 * the position. Failures are compared by their full message, which makes the wording part of what
 * is tested.
 */
#include <gtest/gtest.h>

#include "parsing/parsing.h"

namespace {

using parsing::ByteCursor;

TEST(DisplayBytes, ShowsTheLineAndACaretUnderThePosition) {
    struct Case {
        std::string_view bytes;
        size_t position;
        std::string expected;
    };
    // The caret's indent is the position minus the start of its line: position 7 lies in the line
    // that starts at 6, so one space precedes the caret. Just the line holding the position must
    // be UTF-8, so position 4 still shows "cd".
    const Case cases[] = {
        {"hello\nworld", 5, "hello\n     ^"}, // on the line feed: caret after the last character
        {"hello\nworld", 7, "world\n ^"},
        {"hello\nworld", 11, "world\n     ^"}, // end of input
        {"a\n\nb", 2, ""},                     // an empty line
        {"ab\xff\ncd", 1, "[non-utf8]"},
        {"ab\xff\ncd", 4, "cd\n^"},
    };
    for (const auto& [bytes, position, expected] : cases)
        EXPECT_EQ(parsing::display_bytes(ByteCursor{bytes, position}), expected) << position;
}

TEST(DecodeString, FallsBackToWindows1252ForTheWholeText) {
    EXPECT_EQ(parsing::decode_string("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(parsing::decode_string("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(parsing::decode_string("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(parsing::decode_string("\x81\x9F"), "\xC2\x81\xC5\xB8"); // undefined byte to its control
    // The first two bytes alone are valid UTF-8, but the stray third makes the text invalid, so
    // C3, A9 and E9 are converted one by one into three characters.
    EXPECT_EQ(parsing::decode_string("\xC3\xA9\xE9"), "\xC3\x83\xC2\xA9\xC3\xA9") << "decoded as a whole";
}

TEST(CursorMoves, SkipWhitespaceAndNewline) {
    ByteCursor cursor{" \t\r\n\f x", 0};
    parsing::skip_whitespace(cursor);
    EXPECT_EQ(cursor.position, 6u);

    ByteCursor nbsp{"\xC2\xA0x", 0};
    parsing::skip_whitespace(nbsp);
    EXPECT_EQ(nbsp.position, 0u) << "a non-breaking space is not ASCII white space";

    ByteCursor lines{"\nx", 0};
    EXPECT_TRUE(parsing::skip_newline(lines));
    EXPECT_EQ(lines.position, 1u);
    EXPECT_FALSE(parsing::skip_newline(lines));
    EXPECT_EQ(lines.position, 1u);
    lines.position = 2;
    EXPECT_FALSE(parsing::skip_newline(lines)) << "at the end";
}

TEST(HeaderLines, FindEolAndReadLineValue) {
    ByteCursor cursor{"tree abc\nparent x", 0};
    auto absent = parsing::find_eol(cursor, "parent ");
    ASSERT_TRUE(absent.has_value());
    EXPECT_FALSE(*absent);
    EXPECT_EQ(cursor.position, 0u) << "absent leaves the cursor";
    ASSERT_TRUE(parsing::find_eol(cursor, "tree ").value());
    EXPECT_EQ(cursor.position, 9u);
    ASSERT_TRUE(parsing::find_eol(cursor, "parent ").value());
    EXPECT_EQ(cursor.position, cursor.bytes.size()) << "a last line without line feed ends at the end";

    ByteCursor value{"tag v1.0\ntagger", 0};
    EXPECT_EQ(parsing::read_line_value(value, "tag ").value(), "v1.0");
    EXPECT_EQ(value.position, 9u);
    // "tagger" shares three letters with the keyword, but the keyword's space does not match its
    // second "g".
    EXPECT_EQ(parsing::read_line_value(value, "tag ").value(), std::nullopt);
    ByteCursor last{"tag v2", 0};
    EXPECT_EQ(parsing::read_line_value(last, "tag ").value(), "v2");
    EXPECT_EQ(last.position, 6u);

    ByteCursor short_input{"tr", 0};
    EXPECT_FALSE(parsing::find_eol(short_input, "tree ").value()) << "fewer bytes than the keyword";
}

TEST(HeaderLines, KeywordAtTheVeryEndFails) {
    // At least one byte must follow the keyword: "tag v2" above may end without a line feed, while
    // a bare keyword at the end is an error, not an absent line.
    ByteCursor eol{"tree ", 0};
    auto found = parsing::find_eol(eol, "tree ");
    ASSERT_FALSE(found.has_value());
    EXPECT_EQ(found.error().to_string(), "find EOL for 'tree \n     ^'");

    ByteCursor value{"x\ntag ", 2};
    auto read = parsing::read_line_value(value, "tag ");
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().to_string(), "find EOL for 'tag '");
}

} // namespace
