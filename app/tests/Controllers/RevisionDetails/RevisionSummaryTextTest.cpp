/*
 * Checks how a commit message becomes rich text: tracker rules turn matches into links, the
 * message splits into subject and description, and text is written out as escaped HTML. Links and
 * search highlights are ranges of start and length in the plain message, so both can be laid over
 * the same text before it is escaped. Whether an address may be opened is a separate decision,
 * taken after a rule has produced the link. The tests share no state beyond the rule builder.
 */
#include <gtest/gtest.h>

#include "Controllers/RevisionDetails/RevisionSummaryText.h"
#include "Models/BugtrackerCollection.h"

namespace {

// Keeps the patterns in the given order, which decides who wins an overlap. The result of make is
// dereferenced at once, so pass patterns it accepts.
BugtrackerCollection rules(std::vector<std::pair<const char*, const char*>> patterns) {
    std::vector<BugtrackerLinkDefinition> definitions;
    for (const auto& [pattern, url] : patterns)
        definitions.push_back(
            *BugtrackerLinkDefinition::make("rule", BugtrackerLinkDefinition::Level::shared, pattern, url));
    return BugtrackerCollection(std::move(definitions));
}

TEST(BugtrackerLinksTest, MatchesLinkWithTheirGroupsPercentEncoded) {
    const auto github = rules({{"#(\\d+)", "https://example.com/repo/issues/$1"}});
    // "Fix docs (" takes 10 characters, so the match starts at 10, and "#12337" is 6 long. The
    // brackets stay outside the link.
    EXPECT_EQ(bugtrackerLinks(github, "Fix docs (#12337)", true),
              (std::vector<TextLink>{{10, 6, "https://example.com/repo/issues/12337"}}));
    // With the last argument false the same matching text yields no links.
    EXPECT_TRUE(bugtrackerLinks(github, "Fix docs (#12337)", false).empty());
    const auto two = rules({{"(PRJ1|PRJ2)-(\\d+)", "https://t.example/$1-$2"}});
    EXPECT_EQ(bugtrackerLinks(two, "PRJ1-28", true),
              (std::vector<TextLink>{{0, 7, "https://t.example/PRJ1-28"}}));
    // Text from the message fills in path segments but cannot add a query, a fragment, user info or
    // another host to the address.
    const auto loose = rules({{"T:(\\S+)", "https://t.example/browse/$1"}});
    // Slashes and dots pass through as they are, while ?, =, # and @ become %3F, %3D, %23 and %40.
    EXPECT_EQ(bugtrackerLinks(loose, "T:a/../b?x=1#y@evil", true).front().url,
              "https://t.example/browse/a/../b%3Fx%3D1%23y%40evil");
    const auto crossRepository = rules({{"([\\w-]+/[\\w-]+)#(\\d+)", "https://h.example/$1/issues/$2"}});
    EXPECT_EQ(bugtrackerLinks(crossRepository, "See org/repo#12", true).front().url,
              "https://h.example/org/repo/issues/12");
    // Here the rule adds no address of its own, so the captured text is all there is. A link is
    // still produced, as front() needs one, but it must not open, whether the text starts with
    // "//" or with a full scheme.
    const auto whole = rules({{"L:(\\S+)", "$1"}});
    EXPECT_FALSE(openableWebUrl(bugtrackerLinks(whole, "L://evil.example/x", true).front().url));
    EXPECT_FALSE(openableWebUrl(bugtrackerLinks(whole, "L:https://evil.example/x", true).front().url));
    // Group 0 stays, an optional group that took no part stays.
    const auto optional = rules({{"X(-\\d)?", "https://t.example/$0/$1"}});
    EXPECT_EQ(bugtrackerLinks(optional, "X", true).front().url, "https://t.example/$0/$1");
    // Overlaps: the later rule owns the shared characters.
    const auto overlapping = rules({{"AB", "https://one.example"}, {"BC", "https://two.example"}});
    // AB covers 0 to 1 and BC covers 1 to 2. The B goes to the second rule, which cuts the first
    // link to length 1.
    EXPECT_EQ(bugtrackerLinks(overlapping, "ABC", true),
              (std::vector<TextLink>{{0, 1, "https://one.example"}, {1, 2, "https://two.example"}}));
}

TEST(BugtrackerLinksTest, OnlyWebAddressesOpen) {
    EXPECT_TRUE(openableWebUrl("https://example.com/issues/1"));
    EXPECT_TRUE(openableWebUrl("HTTP://example.com"));
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "ssh://host/x", "mailto:a@b",
                             "https://", "/relative/path", "example.com/x", ""})
        EXPECT_FALSE(openableWebUrl(link)) << link;
    using RevisionSummaryText::linkTarget;
    const QString id = "abcdef1234567890abcdef1234567890abcdef12";
    EXPECT_TRUE(std::holds_alternative<Sha>(linkTarget(id)));
    EXPECT_TRUE(std::holds_alternative<QUrl>(linkTarget("https://example.com")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(linkTarget("file:///tmp/x")));
}

// A description loses every kind of line break at its ends, as the commit area's does, and keeps
// its indentation.
TEST(RevisionSummaryTextTest, DescriptionsLoseEveryLineBreakAtTheirEnds) {
    for (const char16_t unit :
         {u'\n', u'\r', u'\v', u'\f', char16_t(0x0085), char16_t(0x2028), char16_t(0x2029)}) {
        const QString lineBreak(QChar{unit});
        // With \n this is the usual empty line between subject and body; the other units must be
        // dropped in the same way.
        const auto split = RevisionSummaryText::splitMessage("Subject\n" + lineBreak + "  Body" + lineBreak);
        EXPECT_EQ(split.subject, "Subject") << int(unit);
        EXPECT_EQ(split.description, "  Body") << int(unit);
    }
}

TEST(RevisionSummaryTextTest, MessagesSplitAndTextsAreEscaped) {
    using RevisionSummaryText::splitMessage;
    // The subject loses spaces at both ends, whereas a description keeps its leading ones.
    EXPECT_EQ(splitMessage("  Only a subject  ").subject, "Only a subject");
    EXPECT_TRUE(splitMessage("Only a subject").description.isEmpty());
    const auto indented = splitMessage("Subject\n\n  Indented\n");
    EXPECT_EQ(indented.subject, "Subject");
    EXPECT_EQ(indented.description, "  Indented");
    EXPECT_FALSE(RevisionSummaryText::hasDescription(splitMessage("Subject\n\n \n\n").description));
    const Sha first = Sha::parsing(std::string_view("abcdef1234567890abcdef1234567890abcdef12"));
    const Sha second = Sha::parsing(std::string_view("1234567890abcdef1234567890abcdef12345678"));
    // The link target holds the full id and the text its first seven characters. The space sits
    // inside the anchor.
    EXPECT_EQ(RevisionSummaryText::parentsHtml({first, second}),
              "<a href=\"abcdef1234567890abcdef1234567890abcdef12\">abcdef1 </a>"
              "<a href=\"1234567890abcdef1234567890abcdef12345678\">1234567 </a>");
    // The range {4, 2} counts in the unescaped text, where "#1" follows "<b> ". Counting after
    // escaping would land inside "&lt;".
    EXPECT_EQ(
        RevisionSummaryText::linkedHtml("<b> #1 & \"x\"\nend", {{4, 2, "https://t.example/?a=1&b=\"2\""}}),
        "&lt;b&gt; <a href=\"https://t.example/?a=1&amp;b=&quot;2&quot;\">#1</a> &amp; &quot;x&quot;<br>end");
    // Search matches take the search colours, inside a link as well.
    const RevisionSummaryText::Highlight highlight{{{0, 3}, {5, 2}}, QColor(Qt::white), QColor(Qt::black)};
    const QString mark = "<span style=\"background-color:#ffffff; color:#000000\">";
    // The link covers 4 to 6 and the second match 5 to 6, so the link is cut at 5 into two anchors
    // with one target, and the coloured span nests wholly inside the second.
    EXPECT_EQ(RevisionSummaryText::linkedHtml("Fix #12 <x>", {{4, 3, "u"}}, highlight),
              mark + "Fix</span> <a href=\"u\">#</a><a href=\"u\">" + mark + "12</span></a> &lt;x&gt;");
    EXPECT_EQ(RevisionSummaryText::remoteButtonToolTip(first, "origin", "GitHub"),
              "Open 'abcdef1' on origin (GitHub)");
}

} // namespace
