/*
 * Aggregates a commit list in two passes. The first walks the commits once, filling the weekday
 * and hour counts, the list of distinct names and a table of counts by author and month. The
 * second walks every month of the range for each name and looks its count up in that table. Both
 * passes build their keys with monthKey and the same time zone, which is what makes the lookups
 * match.
 */
#include "Models/Statistics/RepositoryStats.h"

#include <algorithm>
#include <unordered_map>

#include <QHash>
#include <QSet>

QString RepositoryStats::monthKey(const QString& author, const QDateTime& date, const QTimeZone& timeZone) {
    const QDate day = date.toTimeZone(timeZone).date();
    return author + '_' + QString::number(day.year()) + '-' + QString::number(day.month());
}

QDateTime RepositoryStats::startOfMonth(const QDateTime& date, const QTimeZone& timeZone) {
    const QDate day = date.toTimeZone(timeZone).date();
    return QDateTime(QDate(day.year(), day.month(), 1), QTime(0, 0), timeZone);
}

GitResult<RepositoryStats> RepositoryStats::aggregate(const std::vector<Commit>& commits,
                                                      const QTimeZone& timeZone) {
    RepositoryStats stats;
    // The names in order of first appearance stand in for a hash set's order, which is not defined.
    std::vector<QString> names;
    // Only answers whether a name is new; the order comes from names.
    QSet<QString> seen;
    QHash<QString, int64_t> monthCounts;
    for (const Commit& commit : commits) {
        if (!seen.contains(commit.authorName)) {
            seen.insert(commit.authorName);
            names.push_back(commit.authorName);
        }
        ++monthCounts[monthKey(commit.authorName, commit.authorDate, timeZone)];
        const QDateTime local = commit.authorDate.toTimeZone(timeZone);
        // Qt numbers weekdays from 1 for Monday to 7 for Sunday, so the remainder moves Sunday to
        // 0 and leaves the others unchanged.
        ++stats.commitsByDayOfWeek[local.date().dayOfWeek() % 7];
        ++stats.commitsByHourOfDay[local.time().hour()];
    }
    // Also guarantees that back() and front() below have an element to return.
    if (commits.size() < 3)
        return gitFailure(ResultError::generic(QStringLiteral("no changes")));
    stats.start = startOfMonth(commits.back().authorDate, timeZone);
    stats.end = commits.front().authorDate;
    stats.authorStats.reserve(names.size());
    for (const QString& name : names) {
        AuthorStats author;
        author.name = name;
        // Starting on the first of a month keeps addMonths from clamping the day. A range from 1
        // January to 15 March gives January, February and March.
        for (QDateTime month = stats.start; month <= stats.end; month = month.addMonths(1)) {
            // A month without commits still adds a pair with 0, so all authors have series of
            // equal length.
            const int64_t count = monthCounts.value(monthKey(name, month, timeZone), 0);
            author.totalCommits += count;
            author.commitsByDate.emplace_back(month, count);
        }
        stats.authorStats.push_back(std::move(author));
    }
    // Stable, so that authors with equal totals stay in order of first appearance.
    std::stable_sort(
        stats.authorStats.begin(), stats.authorStats.end(),
        [](const AuthorStats& a, const AuthorStats& b) { return a.totalCommits > b.totalCommits; });
    return stats;
}
