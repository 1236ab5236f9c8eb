/*
 * Checks the Markdown renderer at two levels: through the C entry point bt_md_to_html, which hands
 * out a string the caller must free, and through functions of the markdown namespace for target
 * checks and unterminated text. The cases fix which extensions stay off, that raw HTML comes out
 * as text, and which link and image targets survive. Failure and memory bounds come last.
 */
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bt.h"
#include "markdown.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Goes through the C interface and copies the HTML before freeing it. bt_html_free takes the
// pointer's address and must set it to null. A null result turns into a marker text, as building a
// std::string from null is undefined.
std::string render(const std::string& markdown) {
    char* html = nullptr;
    EXPECT_EQ(bt_md_to_html(markdown.c_str(), &html), BT_RESULT_SUCCESS);
    if (!html)
        return "<null>";
    std::string text(html);
    bt_html_free(&html);
    EXPECT_EQ(html, nullptr);
    return text;
}

TEST(MarkdownRendering, RendersCommonMarkWithoutExtensions) {
    EXPECT_EQ(render(""), "");
    EXPECT_EQ(render("# Title\n\nHello *world*\n"), "<h1>Title</h1>\n<p>Hello <em>world</em></p>\n");

    const std::string table = render("| a | b |\n|---|---|\n| 1 | 2 |\n");
    EXPECT_THAT(table, Not(HasSubstr("<table")));
    EXPECT_THAT(table, HasSubstr("<p>| a | b |"));
    EXPECT_EQ(render("~~kept~~\n"), "<p>~~kept~~</p>\n");
    EXPECT_EQ(render("see https://example.com\n"), "<p>see https://example.com</p>\n") << "no bare autolinks";
    EXPECT_THAT(render("- [ ] task\n"), HasSubstr("<li>[ ] task</li>"));
    EXPECT_EQ(render("$x$\n"), "<p>$x$</p>\n");
}

TEST(MarkdownRendering, EscapesRawHtml) {
    const std::string block = render("<script>alert(1)</script>\n");
    EXPECT_THAT(block, Not(HasSubstr("<script")));
    EXPECT_THAT(block, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;"));
    const std::string inline_html = render("a <img src=x onerror=alert(1)> b\n");
    EXPECT_THAT(inline_html, Not(HasSubstr("<img")));
    EXPECT_THAT(inline_html, HasSubstr("&lt;img src=x onerror=alert(1)&gt;"));
}

TEST(MarkdownRendering, DropsUnsafeLinkTargetsAndKeepsTheText) {
    struct Case {
        std::string markdown;
        std::string html;
    };
    // A refused target loses its href or src while the link text, title and alt text stay. The
    // scheme is judged ignoring case and after entities are decoded: hex 61 is the letter a, so
    // that target is javascript too. In a&b:c the colon starts no scheme, because an ampersand
    // cannot be part of a scheme name.
    const Case cases[] = {
        {"[x](javascript:alert(1))", "<p><a>x</a></p>\n"},
        {"[x](JavaScript:alert(1) \"t\")", "<p><a title=\"t\">x</a></p>\n"},
        {"[x](jav&#x61;script:alert(1))", "<p><a>x</a></p>\n"},
        {"<javascript:alert(1)>", "<p><a>javascript:alert(1)</a></p>\n"},
        {"[x](vbscript:msgbox)", "<p><a>x</a></p>\n"},
        {"[x](data:text/html;base64,PHNjcmlwdD4=)", "<p><a>x</a></p>\n"},
        {"[x](file:///etc/passwd)", "<p><a>x</a></p>\n"},
        {"[x]\n\n[x]: javascript:alert(1)", "<p><a>x</a></p>\n"},
        {"![p](javascript:alert(1))", "<p><img alt=\"p\"></p>\n"},
        {"![p](data:image/svg+xml;base64,PHN2Zz4=)", "<p><img alt=\"p\"></p>\n"},
        // Kept: relative references, http, https, mailto, and raster images as data.
        {"[x](http://example.com/a?b=1&c=2)", "<p><a href=\"http://example.com/a?b=1&amp;c=2\">x</a></p>\n"},
        {"[x](HTTPS://example.com)", "<p><a href=\"HTTPS://example.com\">x</a></p>\n"},
        {"[x](docs/read%20me.md#part)", "<p><a href=\"docs/read%20me.md#part\">x</a></p>\n"},
        {"[x](#anchor)", "<p><a href=\"#anchor\">x</a></p>\n"},
        {"[x](a&b:c)", "<p><a href=\"a&amp;b:c\">x</a></p>\n"},
        {"<mailto:me@example.com>", "<p><a href=\"mailto:me@example.com\">mailto:me@example.com</a></p>\n"},
        {"![p](data:image/png;base64,iVBORw0KGgo=)",
         "<p><img src=\"data:image/png;base64,iVBORw0KGgo=\" alt=\"p\"></p>\n"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(render(test.markdown), test.html) << test.markdown;
}

TEST(MarkdownRendering, TargetChecksReadTheUrlAsABrowserDoes) {
    // Browsers drop leading spaces and control characters and remove tabs inside a URL, so both
    // spellings would run as javascript. They do not decode %73 in a scheme, which is why that one
    // passes further down.
    EXPECT_FALSE(markdown::is_safe_link_target(" \x01javascript:x"));
    EXPECT_FALSE(markdown::is_safe_link_target("java\tscript:x"));
    EXPECT_FALSE(markdown::is_safe_link_target("tel:123"));
    EXPECT_TRUE(markdown::is_safe_link_target("java%73cript:x")) << "no scheme: a relative reference";
    EXPECT_TRUE(markdown::is_safe_link_target("//example.com/x"));
    // The media type must match as a whole: pngx is not png, while letter case is ignored. mailto
    // is good for links but not for images.
    EXPECT_FALSE(markdown::is_safe_image_source("data:image/pngx,AAA"));
    EXPECT_TRUE(markdown::is_safe_image_source("DATA:IMAGE/GIF;base64,R0lG"));
    EXPECT_FALSE(markdown::is_safe_image_source("mailto:a@b"));
}

TEST(MarkdownRendering, InvalidUtf8FailsAndLeavesTheOutputAlone) {
    // The made-up address is never dereferenced; it shows that a failed call does not write to its
    // output parameter. E9 opens a multi-byte UTF-8 sequence that the text does not finish.
    char* html = reinterpret_cast<char*>(0x1);
    EXPECT_EQ(bt_md_to_html("caf\xE9", &html), BT_RESULT_FAILURE);
    EXPECT_EQ(html, reinterpret_cast<char*>(0x1));
    char message[128] = {};
    ASSERT_GT(bt_last_error_message(reinterpret_cast<uint8_t*>(message), sizeof message), 0);
    EXPECT_STREQ(message, "create str from md_utf8: invalid utf-8 sequence");
}

// A text that ends inside a link, right before memory that cannot be read: nothing past its last byte is
// read (the renderer itself would read one byte further).
TEST(MarkdownRendering, TextEndingInsideALinkIsNotReadPastItsEnd) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    void* pages = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(::mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    for (const std::string text : {"[a](b", "![a](h", "x [a](b c", "[a]("}) {
        // The text ends on the first page's last byte: with 4096-byte pages, the 5 bytes of [a](b
        // start at offset 4091. The next byte lies in the page without access, so reading it ends
        // the process.
        char* at = static_cast<char*>(pages) + page - text.size();
        std::memcpy(at, text.data(), text.size());
        const auto html = markdown::to_html(std::string_view(at, text.size()));
        ASSERT_TRUE(html) << text;
        EXPECT_EQ(*html, "<p>" + text + "</p>\n") << text;
    }
    ::munmap(pages, 2 * page);
}

} // namespace
