#pragma once

// What the statistics page's scripts receive: the five JSON arguments built from RepositoryStats (line
// chart of the first 20 authors' months, pie chart and table of every author, commits per weekday in the
// order of the user's week, commits per hour) and the one script that calls the page's five functions.
// The page only ever gets data: every value travels as JSON, and the page puts names in with textContent.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include "Models/Statistics/RepositoryStats.h"

namespace StatisticsPageScript {

inline constexpr int lineChartAuthorLimit = 20;

// "#RRGGBBAA" of the colour in sRGB, each channel times 255 truncated; white when it has no sRGB form.
QString rgbaHexString(const QColor& color);
// The chart palette's colour for position i (modulo its 13 colours), as text.
QString paletteColor(qsizetype index);
// The weekday indexes (0 Sunday … 6 Saturday) from the locale's first day of the week on.
std::vector<int> weekdayOrder(const QLocale& locale = QLocale());

QJsonArray lineChart(const RepositoryStats& stats, const QString& hoverBorderColor,
                     const QTimeZone& timeZone = QTimeZone::systemTimeZone());
QJsonObject pieChart(const RepositoryStats& stats);
QJsonArray table(const RepositoryStats& stats);
QJsonObject weekDayChart(const RepositoryStats& stats, const QLocale& locale = QLocale());
QJsonObject dayHourChart(const RepositoryStats& stats);

// "updateLineChart(…); updatePieChart(…); updateTable(…); updateWeekDayChart(…); updateDayHourChart(…);"
// with the compact JSON of each argument written as a literal.
QString updateScript(const RepositoryStats& stats, const QString& hoverBorderColor,
                     const QLocale& locale = QLocale(),
                     const QTimeZone& timeZone = QTimeZone::systemTimeZone());

} // namespace StatisticsPageScript
