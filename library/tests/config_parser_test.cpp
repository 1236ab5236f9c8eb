#include <gtest/gtest.h>

#include "config/parser.h"

namespace {

using config::ConfigSections;
using config::parser::parse_config;

ConfigSections parse_ok(std::string_view text) {
    auto result = parse_config(std::string(text));
    EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().to_string());
    return result ? *result : ConfigSections{};
}

std::string parse_error(std::string_view text) {
    auto result = parse_config(std::string(text));
    EXPECT_FALSE(result.has_value()) << "parsed: " << text;
    return result ? std::string() : result.error().to_string();
}

// The single value of the single entry of the single section.
std::string only_value(std::string_view text) {
    const auto sections = parse_ok(text);
    if (sections.size() != 1 || sections[0].entries.size() != 1) {
        ADD_FAILURE() << "expected one entry in: " << text;
        return {};
    }
    return std::string(sections[0].entries[0].value);
}

TEST(ParseConfig, EmptyAndCommentOnlyFilesHaveNoSections) {
    EXPECT_TRUE(parse_ok("").empty());
    EXPECT_TRUE(parse_ok("# one\n; two\n\n   \t\n\r\n").empty());
}

TEST(ParseConfig, SectionsKeepFileOrderCaseAndDuplicates) {
    const auto sections =
        parse_ok("[core]\n[Remote \"origin\"]\n\tURL = x\n[remote.Origin]\n\tk\n[core]\n\tbare = true\n");
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].name, "core");
    EXPECT_TRUE(sections[0].entries.empty());
    EXPECT_EQ(sections[1].name, "Remote");
    EXPECT_EQ(sections[1].subsection, "origin");
    EXPECT_EQ(sections[1].entries[0].key, "URL");
    EXPECT_EQ(sections[2].name, "remote.Origin");
    EXPECT_EQ(sections[2].subsection, "");
    EXPECT_EQ(sections[2].entries[0].key, "k");
    EXPECT_EQ(sections[2].entries[0].value, "");
    EXPECT_EQ(sections[3].name, "core");
    EXPECT_EQ(sections[3].entries[0].value, "true");
}

TEST(ParseConfig, SubsectionEscapesKeepTheEscapedByte) {
    const auto sections = parse_ok("[remote \"a\\\"b\\\\c\\n\"]\n");
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].subsection, "a\"b\\cn");
}

TEST(ParseConfig, ValueForms) {
    struct Case {
        std::string_view text;
        std::string expected;
    };
    const Case cases[] = {
        {"[a]\nk\n", ""},
        {"[a]\nk =\n", ""},
        {"[a]\nk =", ""},
        {"[a]\nk = value   # note\n", "value"},
        {"[a]\nk = \"value   # note\"\n", "value   # note"},
        {"[a]\nk = a;b\n", "a"},
        {"[a]\nk = a\"b c\"d\n", "ab cd"},
        {"[a]\nk = x\t \ty\n", "x   y"},
        {"[a]\nk = one \\\n   two\n", "one    two"},
        {"[a]\nk = \\\n   two\n", "two"},
        {"[a]\nk = \"\" \t x\n", "x"},
        {"[a]\nk = \\\"q\\\" \\\\ \\n\\t\n", "\"q\" \\ \n\t"},
        {"[a]\nk = end\\", "end\\"},
        {"[a]\nk = no newline at end", "no newline at end"},
        {"[a]\r\nk = crlf  \r\n", "crlf"},
        {"[a]\nk = \"in\rquotes\"\n", "in\rquotes"},
        {"[a]\nk = one\\\r\ntwo\n", "onetwo"},
        {"[a]\nk junk after the name\n", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(only_value(text), expected) << text;
}

TEST(ParseConfig, OnlyAKeyWithoutEqualsHasNoValue) {
    const std::pair<std::string_view, bool> cases[] = {
        {"[a]\nk\n", false},      {"[a]\nk", false},         {"[a]\nk \t\r\n", false},
        {"[a]\nk junk\n", false}, {"[a]\nk =\n", true},      {"[a]\nk =", true},
        {"[a]\nk = \n", true},    {"[a]\nk = \"\"\n", true}, {"[a]\nk\t=\t# note\n", true},
    };
    for (const auto& [text, has_value] : cases) {
        const auto sections = parse_ok(text);
        ASSERT_EQ(sections.size(), 1u) << text;
        ASSERT_EQ(sections[0].entries.size(), 1u) << text;
        EXPECT_EQ(sections[0].entries[0].has_value, has_value) << text;
        EXPECT_EQ(sections[0].entries[0].value, "") << text;
    }
    EXPECT_TRUE(parse_ok("[a]\nk = v\n")[0].entries[0].has_value);
}

TEST(ParseConfig, CrlfFileParsesLikeLfFile) {
    const auto lf = parse_ok("[core]\n\tbare = false\n# c\n[user \"x\"]\n\tname = A B\n");
    const auto crlf = parse_ok("[core]\r\n\tbare = false\r\n# c\r\n[user \"x\"]\r\n\tname = A B\r\n");
    ASSERT_EQ(lf.size(), crlf.size());
    for (size_t i = 0; i < lf.size(); ++i) {
        EXPECT_EQ(lf[i].name, crlf[i].name);
        EXPECT_EQ(lf[i].subsection, crlf[i].subsection);
        ASSERT_EQ(lf[i].entries.size(), crlf[i].entries.size());
        for (size_t k = 0; k < lf[i].entries.size(); ++k) {
            EXPECT_EQ(lf[i].entries[k].key, crlf[i].entries[k].key);
            EXPECT_EQ(lf[i].entries[k].value, crlf[i].entries[k].value);
        }
    }
}

TEST(ParseConfig, HeaderLineVariableIsIgnored) {
    const auto sections = parse_ok("[core] bare = true\n");
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_TRUE(sections[0].entries.empty());
}

TEST(ParseConfig, LoneOpeningBracketAtTheEndIsIgnored) {
    EXPECT_EQ(parse_ok("[core]\nk = v\n[").size(), 1u);
    EXPECT_EQ(parse_ok("[core]\n[  ").size(), 1u);
}

TEST(ParseConfig, ErrorsCarryTheMessageAndTheCaretLine) {
    struct Case {
        std::string_view text;
        std::string expected;
    };
    const Case cases[] = {
        {"[]\n", "find section start:\n[]\n ^"},
        {"k = v\n", "find section start:\nk = v\n^"},
        {"[core\n", "find section end:\n[core\n     ^"},
        {"[core", "find section end:\n[core\n     ^"},
        {"[core \"x\" y]\n", "find section end:\n[core \"x\" y]\n          ^"},
        // The header is shown as written, not with its subsection decoded over it.
        {"[core \"x\\\"y\" z]\n", "find section end:\n[core \"x\\\"y\" z]\n             ^"},
        {"[core \"a\\\\b\\c\"\n", "find section end:\n[core \"a\\\\b\\c\"\n              ^"},
        {"[core \"x\n\"]", "Unterminated subsection in line:\n[core \"x\n        ^"},
        {"[core \"x", "Unterminated subsection in file:\n[core \"x\n        ^"},
        {"[core \"x\\", "Unterminated subsection in file:\n[core \"x\\\n         ^"},
        {"[a]\nk = \"open", "unclosed quote:\nk = \"open\n         ^"},
        {"[a]\nk = \"open\nx", "newline within quote is not allowed:\nk = \"open\n         ^"},
        {"[a]\nk = bad\\q\n", "unknown escape sequence:\nk = bad\\q\n       ^"},
        // The line of a failure is shown as the file writes it, also where a value that began on an
        // earlier line would have been decoded over it.
        {"[a]\nk = \\\n  abc\\q\n", "unknown escape sequence:\n  abc\\q\n     ^"},
        {"[a]\nk = bad\\\rx\n", "unknown escape sequence:\nk = bad\\\rx\n       ^"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parse_error(text), expected) << text;
}

TEST(ParseConfig, NonUtf8ValuesAndSubsectionsFailNamingTheOffset) {
    EXPECT_EQ(parse_error("[a]\nk = ab\xFF\n"), "invalid utf-8 sequence of 1 bytes from index 2");
    EXPECT_EQ(parse_error("[a \"\xE2\x82x\"]\n"), "invalid utf-8 sequence of 2 bytes from index 0");
    EXPECT_EQ(parse_error("[a]\nk = x\xE2\x82"), "incomplete utf-8 byte sequence from index 1");
}

TEST(ParseConfig, NulBytesInValuesDoNotBreakTheParser) {
    const std::string text("[a]\nk = x\0y\n", 12);
    EXPECT_EQ(only_value(text), std::string("x\0y", 3));
}

} // namespace
