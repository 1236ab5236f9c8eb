#pragma once

// The statistics of a repository's history: commits per weekday and per hour of the author time, and per
// author (told apart by name alone) the commits of every calendar month from the start of the oldest listed
// commit's month up to the newest listed commit. Built once by aggregate() from the commits in git's order
// (newest first); weekdays, hours and months are taken in the given time zone.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "Models/GitResult.h"

struct AuthorStats {
    QString name;
    int64_t totalCommits = 0;
    // One pair per month from start to end: the month's first instant and the author's commits in it.
    std::vector<std::pair<QDateTime, int64_t>> commitsByDate;
};

struct RepositoryStats {
    // 0 Sunday … 6 Saturday; weekdays without commits have no entry.
    std::map<int, int64_t> commitsByDayOfWeek;
    // 0 … 23; hours without commits have no entry.
    std::map<int, int64_t> commitsByHourOfDay;
    // Highest total first; equal totals keep the order in which the authors were built.
    std::vector<AuthorStats> authorStats;
    QDateTime start;
    QDateTime end;

    struct Commit {
        QString authorName;
        QDateTime authorDate;
    };
    // Fewer than three commits give the failure "no changes".
    static GitResult<RepositoryStats> aggregate(const std::vector<Commit>& commits,
                                                const QTimeZone& timeZone = QTimeZone::systemTimeZone());
    // The key of an author's month: name, "_", year, "-", month (Jane Doe_2024-3).
    static QString monthKey(const QString& author, const QDateTime& date, const QTimeZone& timeZone);
    // The first instant of the date's month in the time zone.
    static QDateTime startOfMonth(const QDateTime& date, const QTimeZone& timeZone);
};
