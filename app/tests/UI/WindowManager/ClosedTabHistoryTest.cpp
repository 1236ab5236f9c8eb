// The history of closed tabs: which runs of records make a whole window to reopen, the user's close
// against the will-close that follows it, and what the session of the last closed window takes.

#include <gtest/gtest.h>

#include "UI/WindowManager/ClosedTabHistory.h"

namespace {

const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

// A record of path closed at milliseconds after start; allTabPaths when its window had several tabs.
ClosedWindow closed(const QString& path, qint64 milliseconds, std::optional<QStringList> allTabPaths = {}) {
    ClosedWindow record;
    record.path = path;
    record.closeTime = start.addMSecs(milliseconds);
    record.allTabPaths = std::move(allTabPaths);
    return record;
}

QStringList paths(const std::vector<ClosedWindow>& records) {
    QStringList result;
    for (const ClosedWindow& record : records)
        result.push_back(record.path);
    return result;
}

TEST(ClosedTabHistory, TheLastRunIsAWindowOnlyWhenItClosedTogetherAndHoldsExactlyItsTabs) {
    const QStringList ab{"a", "b"};
    const QStringList abc{"a", "b", "c"};
    const struct {
        const char* name;
        std::vector<ClosedWindow> records;
        std::optional<QStringList> expected;
    } cases[] = {
        {"one record", {closed("a", 0, ab)}, std::nullopt},
        {"a window of two", {closed("a", 0, ab), closed("b", 10)}, ab},
        {"the same window in another order",
         {closed("b", 0, QStringList{"b", "a"}), closed("a", 10)},
         QStringList{"b", "a"}},
        {"two seconds apart is not together", {closed("a", 0, ab), closed("b", 2000)}, std::nullopt},
        {"just under two seconds is together", {closed("a", 0, ab), closed("b", 1999)}, ab},
        {"the first of the run must know the window", {closed("a", 0), closed("b", 10, ab)}, std::nullopt},
        {"a tab of another window", {closed("a", 0, ab), closed("c", 10)}, std::nullopt},
        {"the window is found inside a longer run",
         {closed("x", 0), closed("a", 5, abc), closed("b", 6), closed("c", 7)},
         abc},
        {"a burst that breaks is not followed further back",
         {closed("a", 0, ab), closed("b", 5), closed("z", 5000)},
         std::nullopt},
    };
    for (const auto& c : cases) {
        ClosedTabHistory history;
        for (const ClosedWindow& record : c.records)
            history.record(record);
        const auto group = history.lastWindowGroup();
        ASSERT_EQ(group.has_value(), c.expected.has_value()) << c.name;
        if (group) {
            EXPECT_EQ(paths(*group), *c.expected) << c.name;
        }
        EXPECT_EQ(history.records().size(), c.records.size()) << c.name;
    }
}

TEST(ClosedTabHistory, AUserCloseAnswersForItsWillCloseOnce) {
    ClosedTabHistory history;
    history.recordUserClose(closed("a", 0));
    EXPECT_EQ(paths(history.records()), QStringList{"a"});
    EXPECT_TRUE(history.takeUserClose("a"));
    EXPECT_FALSE(history.takeUserClose("a"));
    EXPECT_FALSE(history.takeUserClose("b"));
    history.record(closed("a", 10));
    EXPECT_EQ(paths(history.records()), (QStringList{"a", "a"}));
}

TEST(ClosedTabHistory, TakingAndRemovingRecordsFromTheEnd) {
    ClosedTabHistory history;
    EXPECT_FALSE(history.takeLast());
    for (const char* path : {"a", "b", "c", "d"})
        history.record(closed(path, 0));
    const auto last = history.takeLast();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->path, "d");
    history.removeLast(2);
    EXPECT_EQ(paths(history.records()), QStringList{"a"});
    history.removeLast(5);
    EXPECT_TRUE(history.isEmpty());
}

TEST(ClosedTabHistory, TheRecentlyClosedAreTheLastAndEveryEarlierOneClosedWithIt) {
    ClosedTabHistory history;
    EXPECT_TRUE(history.takeRecentlyClosed().empty());
    history.record(closed("a", 0));
    history.record(closed("old", -5000));
    history.record(closed("b", 1500));
    history.record(closed("c", 1000));
    EXPECT_EQ(paths(history.takeRecentlyClosed()), (QStringList{"c", "b", "a"}));
    EXPECT_TRUE(history.isEmpty());
}

} // namespace
