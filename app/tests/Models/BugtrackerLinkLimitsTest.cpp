// Patterns from a repository's rule files cannot hold up a message: a pattern that backtracks without end
// gives up within its match budget while the other rules still link, and text around surrogate pairs and
// empty matches is walked through once.

#include <gtest/gtest.h>

#include "Models/BugtrackerCollection.h"
#include "Models/BugtrackerLinks.h"

namespace {

BugtrackerCollection rules(std::vector<std::pair<QString, QString>> patterns) {
    std::vector<BugtrackerLinkDefinition> definitions;
    for (const auto& [pattern, url] : patterns)
        definitions.push_back(
            *BugtrackerLinkDefinition::make("rule", BugtrackerLinkDefinition::Level::shared, pattern, url));
    return BugtrackerCollection(std::move(definitions));
}

TEST(BugtrackerLinkLimitsTest, ARunawayPatternGivesUpAndTheOthersStillLink) {
    const QString text = QString(QLatin1Char('a')).repeated(60) + QStringLiteral("! see #7");
    const auto collection =
        rules({{"^(\\w+\\s?)*$", "https://bad.example/$1"}, {"#(\\d+)", "https://ok.example/issues/$1"}});
    EXPECT_EQ(bugtrackerLinks(collection, text, true),
              (std::vector<TextLink>{{text.size() - 2, 2, "https://ok.example/issues/7"}}));
}

TEST(BugtrackerLinkLimitsTest, EmptyMatchesAndSurrogatePairsAreWalkedOnce) {
    const struct {
        QString pattern;
        QString text;
        std::vector<TextLink> links;
    } cases[] = {
        {"x*",
         QStringLiteral("\U0001F600x\U0001F600xx"),
         {{2, 1, "https://t.example/"}, {5, 2, "https://t.example/"}}},
        {"(\U0001F600)", QStringLiteral("a\U0001F600"), {{1, 2, "https://t.example/%F0%9F%98%80"}}},
    };
    for (const auto& item : cases) {
        const auto collection = rules(
            {{item.pattern, item.pattern.contains('(') ? "https://t.example/$1" : "https://t.example/"}});
        EXPECT_EQ(bugtrackerLinks(collection, item.text, true), item.links) << item.pattern.toStdString();
    }
}

} // namespace
