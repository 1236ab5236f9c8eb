/*
 * Checks the commit statistics at three levels: the git log arguments, the aggregation of commits
 * into authors, weekdays, hours and months, and the script calls that hand the numbers to a page.
 * The largest test creates a real history, runs the command, cuts the JSON out of the generated
 * script and compares it with a second aggregation written here from git log. The smaller tests
 * feed RepositoryStats::aggregate() directly with fixed UTC dates. Commits are given newest first
 * throughout, and the order of authors and the limits of the monthly series both depend on that.
 */
#include <ctime>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Controllers/Statistics/StatisticsPageScript.h"
#include "Git/Commands/Statistics/GetRepositoryStatsGitCommand.h"
#include "OperationTestSupport.h"

namespace {

using tarn::test::qs;

class GetRepositoryStatsTest : public tarn::test::OperationTest {
protected:
    void SetUp() override {
        OperationTest::SetUp();
        repo_ = init_repository("repo");
    }

    // Makes an empty commit with a chosen author and time. Author and committer date are the same,
    // so the order of git log agrees with the author times that the statistics count. The
    // assertion leaves only this helper when it fails; the calling test runs on.
    void commitAs(const std::string& name, long seconds) {
        auto environment = git_environment();
        environment["GIT_AUTHOR_NAME"] = name;
        environment["GIT_AUTHOR_EMAIL"] = name + "@example.com";
        environment["GIT_AUTHOR_DATE"] = "@" + std::to_string(seconds) + " +0000";
        environment["GIT_COMMITTER_DATE"] = environment["GIT_AUTHOR_DATE"];
        const auto result = tarn::test::run_process(
            {"git", "commit", "--quiet", "--allow-empty", "-m", "by " + name}, repo_, environment);
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }

    std::string repo_;
};

// The five arguments of the page's script, by function name.
std::map<std::string, QJsonValue> scriptArguments(const QString& script) {
    std::map<std::string, QJsonValue> arguments;
    for (const char* name :
         {"updateLineChart", "updatePieChart", "updateTable", "updateWeekDayChart", "updateDayHourChart"}) {
        const QString open = QString::fromLatin1(name) + '(';
        // Takes the first place where the name is followed by a bracket and reads up to the next
        // ");". An argument whose text held ");" would be cut short there and reported as a JSON
        // error.
        const qsizetype start = script.indexOf(open);
        const qsizetype end = script.indexOf(QStringLiteral(");"), start);
        EXPECT_GE(start, 0) << name;
        const QString json = script.mid(start + open.size(), end - start - open.size());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << name << ": " << json.toStdString();
        // Some of the calls pass an array and others an object, so the value keeps whichever kind
        // was parsed.
        arguments[name] = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    return arguments;
}

TEST_F(GetRepositoryStatsTest, ScriptArgumentsEqualAnIndependentAggregationOfTheLog) {
    // 22 authors, so the line chart stops at 20 and the palette wraps; months January to April 2024 with
    // March left empty; weekdays and hours spread.
    const long january = 1704067200; // 2024-01-01 00:00 UTC, a Monday
    int n = 0;
    for (int author = 0; author < 22; ++author) {
        // Author 0 makes 4 commits, author 1 makes 3, author 2 makes 2 and the other 19 make one
        // each, 28 in all. The many equal totals put the order of ties to the test.
        const int commits = author < 3 ? 3 - author + 1 : 1;
        for (int c = 0; c < commits; ++c, ++n) {
            // Later commits get later dates, so git lists them newest first: 10 in January, 8 in February,
            // the rest in April.
            const long day = n < 10 ? n : n < 18 ? 31 + n : 92 + n - 17;
            // The hour advances by 3 with each commit and wraps at 24, and the minute equals n:
            // commit 5 falls on 6 January at 15:05 UTC, commit 8 on 9 January at 00:08.
            commitAs("Author " + std::to_string(author),
                     january + day * 86400 + (n * 3 % 24) * 3600 + 60 * n);
        }
    }
    const auto stats = GetRepositoryStatsGitCommand::execute(*open(), std::nullopt, std::nullopt);
    ASSERT_TRUE(stats) << stats.error().description().toStdString();
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // A colour outside the palette, so finding it in the data sets proves that it was passed
    // through.
    const QString hover = QStringLiteral("#123456FF");
    const auto arguments = scriptArguments(StatisticsPageScript::updateScript(*stats, hover, locale));

    // The same history aggregated here from git's own tab-separated names and times.
    std::vector<std::pair<std::string, long>> log;
    // %aN is the author name and %at the author time in seconds; the tab between them is where
    // each line is split.
    std::istringstream lines(git(repo_, {"log", "--format=%aN%x09%at"}));
    for (std::string line; std::getline(lines, line);)
        log.emplace_back(line.substr(0, line.find('\t')), std::stol(line.substr(line.find('\t') + 1)));
    std::vector<long long> weekday(7), hour(24);
    std::map<std::string, std::map<std::pair<int, int>, long long>> months;
    std::map<std::string, long long> totals;
    std::vector<std::string> firstSeen;
    for (const auto& [name, seconds] : log) {
        std::time_t time = seconds;
        std::tm local{};
        // Local time is used because the command is not given a time zone. Both sides shift
        // together, so the test holds in whatever zone it runs.
        localtime_r(&time, &local);
        ++weekday[std::size_t(local.tm_wday)];
        ++hour[std::size_t(local.tm_hour)];
        // tm_year counts from 1900 and tm_mon from 0, so April 2024 is stored as 124 and 3 and
        // becomes the key 2024, 4.
        ++months[name][{local.tm_year + 1900, local.tm_mon + 1}];
        ++totals[name];
        if (std::find(firstSeen.begin(), firstSeen.end(), name) == firstSeen.end())
            firstSeen.push_back(name);
    }
    std::vector<std::string> order = firstSeen;
    // The sort has to be stable: authors with equal totals stay in the order in which the log
    // first names them. Here that gives authors 0, 1, 2, then 21 down to 3, so the line chart's 20
    // entries end with author 5.
    std::stable_sort(order.begin(), order.end(),
                     [&](const std::string& a, const std::string& b) { return totals[a] > totals[b]; });
    // Every commit lies between the oldest's month and the newest, so every commit is in a series.
    std::time_t oldest = log.back().second, newest = log.front().second;
    std::tm from{}, to{};
    localtime_r(&oldest, &from);
    localtime_r(&newest, &to);
    std::vector<std::pair<int, int>> series;
    // Walks month by month from the oldest commit to the newest, both included. Month 13 turns
    // into January of the next year, so a start in December 2023 is followed by 2024, 1.
    for (int y = from.tm_year + 1900, m = from.tm_mon + 1;
         y < to.tm_year + 1900 || (y == to.tm_year + 1900 && m <= to.tm_mon + 1);) {
        series.emplace_back(y, m);
        if (++m == 13)
            m = 1, ++y;
    }
    // January to April, one more month when the local time zone moves the first commit into December.
    ASSERT_GE(series.size(), 4u);
    const std::vector<std::string> palette{"#FF9502FF", "#FFCC00FF", "#FF3B30FF", "#A2845EFF", "#64DA38FF",
                                           "#1CADF8FF", "#CB73E1FF", "#8E8E91FF", "#FF2968FF", "#30D5C8FF",
                                           "#5856D6FF", "#B4D435FF", "#FF6F61FF"};

    const QJsonArray lineChart = arguments.at("updateLineChart").toArray();
    ASSERT_EQ(lineChart.size(), 20);
    for (qsizetype i = 0; i < lineChart.size(); ++i) {
        const QJsonObject dataset = lineChart[i].toObject();
        EXPECT_EQ(dataset["label"].toString().toStdString(), order[std::size_t(i)]);
        // The palette has 13 colours, so entry 12 takes the last one and entry 19 takes the colour
        // at index 6.
        EXPECT_EQ(dataset["borderColor"].toString().toStdString(), palette[std::size_t(i) % 13]);
        EXPECT_EQ(dataset["backgroundColor"].toString().toStdString(), palette[std::size_t(i) % 13]);
        EXPECT_EQ(dataset["hoverBorderColor"].toString(), hover);
        const QJsonArray points = dataset["data"].toArray();
        ASSERT_EQ(points.size(), qsizetype(series.size()));
        for (std::size_t m = 0; m < series.size(); ++m) {
            char date[16];
            // Each point is dated to the first of its month with the month padded to two digits,
            // as in 2024-03-01.
            std::snprintf(date, sizeof date, "%04d-%02d-01", series[m].first, series[m].second);
            EXPECT_EQ(points[qsizetype(m)].toObject()["t"].toString().toStdString(), date);
            const auto& counts = months[order[std::size_t(i)]];
            // Looks the month up without inserting it. A month in which the author has no commit,
            // such as March for everyone, must still have a point, with the value 0.
            const auto found = counts.find(series[m]);
            EXPECT_EQ(points[qsizetype(m)].toObject()["y"].toInteger(),
                      found == counts.end() ? 0 : found->second);
        }
    }
    // Authors 13 and 0 share the first colour.
    EXPECT_EQ(lineChart[13].toObject()["borderColor"].toString(), QStringLiteral("#FF9502FF"));

    const QJsonObject pie = arguments.at("updatePieChart").toObject();
    const QJsonArray table = arguments.at("updateTable").toArray();
    // The pie and the table hold all 22 authors; the limit of 20 applies to the line chart alone.
    ASSERT_EQ(pie["labels"].toArray().size(), 22);
    ASSERT_EQ(table.size(), 22);
    const QJsonObject pieDataset = pie["datasets"].toArray()[0].toObject();
    for (qsizetype i = 0; i < 22; ++i) {
        const std::string& name = order[std::size_t(i)];
        EXPECT_EQ(pie["labels"].toArray()[i].toString().toStdString(), name);
        EXPECT_EQ(pieDataset["data"].toArray()[i].toInteger(), totals[name]);
        EXPECT_EQ(pieDataset["backgroundColor"].toArray()[i].toString().toStdString(),
                  palette[std::size_t(i) % 13]);
        EXPECT_EQ(table[i].toObject()["name"].toString().toStdString(), name);
        EXPECT_EQ(table[i].toObject()["count"].toInteger(), totals[name]);
    }

    const QJsonObject weekDays = arguments.at("updateWeekDayChart").toObject();
    // A week in the United States starts on Sunday, which matches tm_wday, where Sunday is 0. The
    // counts can therefore be compared index by index.
    EXPECT_EQ(weekDays["labels"].toArray(), (QJsonArray{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    const QJsonObject weekDataset = weekDays["datasets"].toArray()[0].toObject();
    for (qsizetype d = 0; d < 7; ++d)
        EXPECT_EQ(weekDataset["data"].toArray()[d].toInteger(), weekday[std::size_t(d)]) << d;
    EXPECT_EQ(weekDataset["backgroundColor"].toString(), QStringLiteral("#1CADF8FF"));

    const QJsonObject hours = arguments.at("updateDayHourChart").toObject();
    ASSERT_EQ(hours["labels"].toArray().size(), 24);
    EXPECT_EQ(hours["labels"].toArray()[23].toString(), QStringLiteral("23"));
    const QJsonObject hourDataset = hours["datasets"].toArray()[0].toObject();
    ASSERT_EQ(hourDataset["data"].toArray().size(), 24);
    for (qsizetype h = 0; h < 24; ++h)
        EXPECT_EQ(hourDataset["data"].toArray()[h].toInteger(), hour[std::size_t(h)]) << h;

    // A week that starts on Monday puts Sunday last.
    const QJsonObject monday =
        StatisticsPageScript::weekDayChart(*stats, QLocale(QLocale::German, QLocale::Germany));
    // The labels stay English with a German locale; only the first day of the week follows it.
    EXPECT_EQ(monday["labels"].toArray()[0].toString(), QStringLiteral("Mon"));
    EXPECT_EQ(monday["labels"].toArray()[6].toString(), QStringLiteral("Sun"));
    // weekday[0] is Sunday, so its count has to move to the last place together with its label.
    EXPECT_EQ(monday["datasets"].toArray()[0].toObject()["data"].toArray()[6].toInteger(), weekday[0]);
}

TEST_F(GetRepositoryStatsTest, TwoCommitsGiveNoChangesAndThreeGiveStatistics) {
    commitAs("Ann", 1704067200);
    commitAs("Ann", 1704153600);
    const auto two = GetRepositoryStatsGitCommand::execute(*open(), std::nullopt, std::nullopt);
    ASSERT_FALSE(two);
    // Two commits are too few for statistics and come back as an ordinary error with its own text;
    // the third commit, added below, is what makes the same call succeed.
    EXPECT_EQ(two.error().kind(), ResultError::Kind::generic);
    EXPECT_EQ(two.error().description(), QStringLiteral("no changes"));
    commitAs("Bob", 1704240000);
    const auto three = GetRepositoryStatsGitCommand::execute(*open(), std::nullopt, std::nullopt);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->authorStats.size(), 2u);
}

TEST(GetRepositoryStatsArgumentsTest, BoundsComeBeforeTheSeparatorWithAFractionalPart) {
    EXPECT_EQ(GetRepositoryStatsGitCommand::arguments(std::nullopt, std::nullopt),
              (QStringList{"log", "--no-show-signature", "--pretty=format:%H%n%aN%n%aE%n%at%n%s", "--"}));
    // The bounds are in milliseconds and the arguments in seconds. A whole second keeps ".0", and
    // 250 milliseconds become ".25" without a trailing zero. A missing bound leaves its option out
    // altogether.
    const QDateTime since = QDateTime::fromMSecsSinceEpoch(1714694400000);
    const QDateTime until = QDateTime::fromMSecsSinceEpoch(1714694400250);
    EXPECT_EQ(GetRepositoryStatsGitCommand::arguments(since, until),
              (QStringList{"log", "--no-show-signature", "--pretty=format:%H%n%aN%n%aE%n%at%n%s",
                           "--since=1714694400.0", "--until=1714694400.25", "--"}));
}

TEST(RepositoryStatsTest, WeekdaysHoursMonthsAndOrderOfAuthors) {
    // A fixed zone keeps the expected weekdays and hours the same on every machine.
    const QTimeZone utc = QTimeZone::utc();
    const auto at = [&](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), utc);
    };
    // Newest first, as git lists them: Ann on Sunday 7 January 09:15 and Monday 1 January 09:40, Bob on
    // Monday 1 January 23:05 … and a March commit so that February appears with 0.
    const auto stats = RepositoryStats::aggregate({{QStringLiteral("ann"), at(2024, 3, 4, 9, 15)},
                                                   {QStringLiteral("Ann"), at(2024, 1, 7, 9, 15)},
                                                   {QStringLiteral("Ann"), at(2024, 1, 1, 9, 40)},
                                                   {QStringLiteral("Bob"), at(2024, 1, 1, 23, 5)}},
                                                  utc);
    ASSERT_TRUE(stats);
    // Sunday is 0 and Monday 1. 4 March 2024 is a Monday too, which makes three; days without a
    // commit have no entry in the map.
    EXPECT_EQ(stats->commitsByDayOfWeek, (std::map<int, int64_t>{{0, 1}, {1, 3}}));
    EXPECT_EQ(stats->commitsByHourOfDay, (std::map<int, int64_t>{{9, 3}, {23, 1}}));
    ASSERT_EQ(stats->authorStats.size(), 3u);
    // The names ann and Ann are two authors; equal totals keep the order in which they were built.
    EXPECT_EQ(stats->authorStats[0].name, QStringLiteral("Ann"));
    EXPECT_EQ(stats->authorStats[1].name, QStringLiteral("ann"));
    EXPECT_EQ(stats->authorStats[2].name, QStringLiteral("Bob"));
    // The oldest commit is from 23:05, yet the start is midnight on 1 January.
    EXPECT_EQ(stats->start, at(2024, 1, 1, 0, 0));
    // Ann's series also covers the months in which only others committed: 2 in January, 0 in
    // February and an entry for March, which exists because of ann's commit.
    const auto& series = stats->authorStats[0].commitsByDate;
    ASSERT_EQ(series.size(), 3u);
    EXPECT_EQ(series[1], std::make_pair(at(2024, 2, 1, 0, 0), int64_t(0)));
    EXPECT_EQ(series[0].second, 2);
    // The month in the key is not padded, unlike the dates in the chart data.
    EXPECT_EQ(RepositoryStats::monthKey(QStringLiteral("Jane Doe"), at(2024, 3, 9, 1, 0), utc),
              QStringLiteral("Jane Doe_2024-3"));
    // A colour with no sRGB form is white.
    EXPECT_EQ(StatisticsPageScript::rgbaHexString(QColor()), QStringLiteral("#FFFFFFFF"));
    // The digits are red, green, blue and then alpha: 255, 149 and 2 give FF, 95 and 02, and an
    // opaque colour ends in FF.
    EXPECT_EQ(StatisticsPageScript::rgbaHexString(QColor(255, 149, 2)), QStringLiteral("#FF9502FF"));
}

TEST(RepositoryStatsTest, CommitsOutsideTheSeriesCountOnlyInTheBuckets) {
    const QTimeZone utc = QTimeZone::utc();
    const auto at = [&](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0), utc); };
    // git lists by commit date: the first listed author date (the series' end) is older than the start.
    const auto stats = RepositoryStats::aggregate({{QStringLiteral("Ann"), at(2023, 5, 1)},
                                                   {QStringLiteral("Bob"), at(2024, 1, 9)},
                                                   {QStringLiteral("Ann"), at(2024, 2, 1)}},
                                                  utc);
    ASSERT_TRUE(stats);
    int64_t buckets = 0;
    for (const auto& [day, count] : stats->commitsByDayOfWeek)
        buckets += count;
    // Weekday counts do not depend on the series, so all three commits are in them.
    EXPECT_EQ(buckets, 3);
    for (const AuthorStats& author : stats->authorStats) {
        // An author's total is made up of the commits that fall into the series, so it is 0 here
        // although commits exist.
        EXPECT_EQ(author.totalCommits, 0);
        EXPECT_TRUE(author.commitsByDate.empty());
    }
}

} // namespace
