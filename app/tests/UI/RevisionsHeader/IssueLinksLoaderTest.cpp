/*
 * Checks the loader that searches texts for issue links in the background and hands the result to
 * a callback. Each test starts its loads, waits for an answer with waitUntil and then compares.
 * Where a callback must stay silent, a further loader is started last, and its answer marks the
 * moment by which an unwanted one would have come.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Models/BugtrackerCollection.h"
#include "UI/RevisionsHeader/IssueLinksLoader.h"

namespace {

// One rule that links a number sign followed by digits. The digits are the capture group that
// replaces $1, so "#7" gives an address ending in 7.
std::shared_ptr<const BugtrackerCollection> numberRule() {
    return std::make_shared<const BugtrackerCollection>(std::vector{*BugtrackerLinkDefinition::make(
        "N", BugtrackerLinkDefinition::Level::local, "#(\\d+)", "https://issues.example.com/$1")});
}

TEST(IssueLinksLoaderTest, TheLinksOfEachTextArriveOnTheMainThread) {
    IssueLinksLoader loader;
    std::optional<IssueLinksLoader::Links> answer;
    loader.load(numberRule(), true, {"Fix #7", "no issue", "#1 and #22"},
                [&](const IssueLinksLoader::Links& links) { answer = links; });
    EXPECT_TRUE(loader.isLoading());
    ASSERT_TRUE(tarn::test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(loader.isLoading());
    ASSERT_EQ(answer->size(), 3u);
    // The values are start, length and target: in "Fix #7" the match begins at index 4 and is 2
    // characters long.
    EXPECT_EQ((*answer)[0], (std::vector<TextLink>{{4, 2, "https://issues.example.com/7"}}));
    EXPECT_TRUE((*answer)[1].empty());
    EXPECT_EQ((*answer)[2].size(), 2u);
}

TEST(IssueLinksLoaderTest, OnlyTheLatestLoadOfALiveLoaderAnswers) {
    std::vector<QString> answered;
    IssueLinksLoader loader;
    loader.load(numberRule(), true, {"#1"}, [&](const auto&) { answered.push_back("first"); });
    // Loading again on the same loader replaces the pending load, so "first" must not be recorded.
    loader.load(numberRule(), true, {"#2"}, [&](const auto&) { answered.push_back("second"); });
    auto gone = std::make_unique<IssueLinksLoader>();
    gone->load(numberRule(), true, {"#3"}, [&](const auto&) { answered.push_back("gone"); });
    // Destroying a loader has to silence its callback just as cancel does below, since the
    // callback may refer to things that are gone by then.
    gone.reset();
    auto canceled = std::make_unique<IssueLinksLoader>();
    canceled->load(numberRule(), true, {"#4"}, [&](const auto&) { answered.push_back("canceled"); });
    canceled->cancel();
    // One worker answers in order, so the last load's answer comes after all the others.
    IssueLinksLoader last;
    bool lastAnswered = false;
    last.load(numberRule(), true, {"#5"}, [&](const auto&) { lastAnswered = true; });
    ASSERT_TRUE(tarn::test::waitUntil([&] { return lastAnswered; }));
    EXPECT_EQ(answered, std::vector<QString>{"second"});
}

TEST(IssueLinksLoaderTest, NothingIsLookedUpWithoutRulesOrWhileLinksAreOff) {
    IssueLinksLoader loader;
    bool called = false;
    loader.load(nullptr, true, {"#1"}, [&](const auto&) { called = true; });
    EXPECT_FALSE(loader.isLoading());
    loader.load(BugtrackerCollection::empty(), true, {"#1"}, [&](const auto&) { called = true; });
    EXPECT_FALSE(loader.isLoading());
    loader.load(numberRule(), false, {"#1"}, [&](const auto&) { called = true; });
    EXPECT_FALSE(loader.isLoading());
    // The three loads above leave nothing to wait for, so a load that does run is awaited before
    // the flag is read.
    IssueLinksLoader other;
    bool otherAnswered = false;
    other.load(numberRule(), true, {"#5"}, [&](const auto&) { otherAnswered = true; });
    ASSERT_TRUE(tarn::test::waitUntil([&] { return otherAnswered; }));
    EXPECT_FALSE(called);
}

} // namespace
