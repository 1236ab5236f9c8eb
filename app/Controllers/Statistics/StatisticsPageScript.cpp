/*
 * Turns one RepositoryStats into the text of a script. Each chart function builds its JSON value
 * independently, and updateScript() writes them into five calls. Nothing is stored between calls;
 * the locale affects only the weekday order, the time zone only the line chart's dates. Authors
 * are coloured by their position in authorStats, so the line chart and the pie chart agree without
 * sharing any data.
 */
#include "Controllers/Statistics/StatisticsPageScript.h"

#include <QJsonDocument>

#include "Services/DesignConsts.h"

namespace StatisticsPageScript {

namespace {

QString compact(const QJsonDocument& document) {
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// All bars of a chart share one palette colour, hence a single string where pieChart() passes an
// array.
QJsonObject barDataset(QJsonArray data) {
    const QString color = paletteColor(5);
    return QJsonObject{{QStringLiteral("data"), data},
                       {QStringLiteral("backgroundColor"), color},
                       {QStringLiteral("borderColor"), color},
                       {QStringLiteral("borderWidth"), 0}};
}

} // namespace

QString rgbaHexString(const QColor& color) {
    // toRgb() comes first so that a colour held in another model, such as HSV, yields its red,
    // green and blue.
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(255, 255, 255, 255);
    const auto channel = [](float value) { return int(value * 255.0f); };
    // Alpha is written last, unlike QColor's own HexArgb names. The width of 2 with a "0" fill
    // keeps small values at two digits: 10 gives "0A". Opaque red gives "#FF0000FF", and an alpha
    // of 0.5 is 127.5, cut to 127, "7F".
    return QStringLiteral("#%1%2%3%4")
        .arg(channel(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.alphaF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString paletteColor(qsizetype index) {
    const std::vector<QColor>& palette = Consts::Design::graphColors();
    // Positions past the end start over: with 13 colours, position 15 gets colour 2. The index
    // must not be negative.
    return rgbaHexString(palette[std::size_t(index) % palette.size()]);
}

std::vector<int> weekdayOrder(const QLocale& locale) {
    // Qt counts Monday 1 … Sunday 7; the page counts Sunday 0 … Saturday 6.
    const int first = int(locale.firstDayOfWeek()) % 7;
    // With Monday first, 1 % 7 is 1 and the order is 1, 2, 3, 4, 5, 6, 0; with Sunday first, 7 % 7
    // is 0 and it is 0 to 6.
    std::vector<int> order;
    for (int offset = 0; offset < 7; ++offset)
        order.push_back((first + offset) % 7);
    return order;
}

QJsonArray lineChart(const RepositoryStats& stats, const QString& hoverBorderColor,
                     const QTimeZone& timeZone) {
    QJsonArray datasets;
    for (qsizetype i = 0; i < qsizetype(stats.authorStats.size()) && i < lineChartAuthorLimit; ++i) {
        const AuthorStats& author = stats.authorStats[std::size_t(i)];
        QJsonArray points;
        for (const auto& [month, count] : author.commitsByDate) {
            // The zone decides which day is written. The start of March at UTC+2 is 22:00 on the
            // last day of February in UTC, so in the wrong zone the point would slip into the
            // previous month. A month absent from commitsByDate gets no point; no zero is filled
            // in.
            points.append(QJsonObject{
                {QStringLiteral("t"), month.toTimeZone(timeZone).toString(QStringLiteral("yyyy-MM-dd"))},
                {QStringLiteral("y"), qint64(count)}});
        }
        // The same index as in pieChart(), so an author has one colour in both charts.
        const QString color = paletteColor(i);
        datasets.append(QJsonObject{{QStringLiteral("label"), author.name},
                                    {QStringLiteral("data"), points},
                                    {QStringLiteral("backgroundColor"), color},
                                    {QStringLiteral("borderColor"), color},
                                    {QStringLiteral("borderWidth"), 1.5},
                                    {QStringLiteral("fill"), false},
                                    {QStringLiteral("pointRadius"), 1},
                                    {QStringLiteral("pointHoverRadius"), 1.0},
                                    {QStringLiteral("hoverBorderColor"), hoverBorderColor},
                                    {QStringLiteral("hoverBorderWidth"), 2.0}});
    }
    return datasets;
}

// The three arrays run in parallel: entry i of each belongs to author i. From the 14th author on
// the colours repeat.
QJsonObject pieChart(const RepositoryStats& stats) {
    QJsonArray labels, data, colors;
    for (qsizetype i = 0; i < qsizetype(stats.authorStats.size()); ++i) {
        labels.append(stats.authorStats[std::size_t(i)].name);
        data.append(qint64(stats.authorStats[std::size_t(i)].totalCommits));
        colors.append(paletteColor(i));
    }
    const QJsonObject dataset{{QStringLiteral("data"), data},
                              {QStringLiteral("backgroundColor"), colors},
                              {QStringLiteral("borderColor"), colors},
                              {QStringLiteral("borderWidth"), 0}};
    return QJsonObject{{QStringLiteral("labels"), labels}, {QStringLiteral("datasets"), QJsonArray{dataset}}};
}

QJsonArray table(const RepositoryStats& stats) {
    QJsonArray rows;
    for (const AuthorStats& author : stats.authorStats)
        rows.append(QJsonObject{{QStringLiteral("name"), author.name},
                                {QStringLiteral("count"), qint64(author.totalCommits)}});
    return rows;
}

QJsonObject weekDayChart(const RepositoryStats& stats, const QLocale& locale) {
    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QJsonArray labels, data;
    // The names and the keys of commitsByDayOfWeek both count from Sunday 0, so one index serves
    // both. The locale only rotates the order; the labels stay English.
    for (int day : weekdayOrder(locale)) {
        labels.append(QLatin1String(names[day]));
        const auto found = stats.commitsByDayOfWeek.find(day);
        // A day without an entry counts as 0, which keeps seven values beside seven labels.
        data.append(qint64(found == stats.commitsByDayOfWeek.end() ? 0 : found->second));
    }
    return QJsonObject{{QStringLiteral("labels"), labels},
                       {QStringLiteral("datasets"), QJsonArray{barDataset(data)}}};
}

QJsonObject dayHourChart(const RepositoryStats& stats) {
    QJsonArray labels, data;
    // Every hour gets a bar, with 0 where there is no entry, so a value's position is its hour.
    for (int hour = 0; hour < 24; ++hour) {
        labels.append(QString::number(hour));
        const auto found = stats.commitsByHourOfDay.find(hour);
        data.append(qint64(found == stats.commitsByHourOfDay.end() ? 0 : found->second));
    }
    return QJsonObject{{QStringLiteral("labels"), labels},
                       {QStringLiteral("datasets"), QJsonArray{barDataset(data)}}};
}

QString updateScript(const RepositoryStats& stats, const QString& hoverBorderColor, const QLocale& locale,
                     const QTimeZone& timeZone) {
    // Joined with + because chained arg() calls would take a "%2" in an author's name for a
    // placeholder. JSON escapes quotes, so a name cannot end its string early. Without authors the
    // first call is updateLineChart([]), still a valid script.
    return QStringLiteral("updateLineChart(") +
           compact(QJsonDocument(lineChart(stats, hoverBorderColor, timeZone))) +
           QStringLiteral("); updatePieChart(") + compact(QJsonDocument(pieChart(stats))) +
           QStringLiteral("); updateTable(") + compact(QJsonDocument(table(stats))) +
           QStringLiteral("); updateWeekDayChart(") + compact(QJsonDocument(weekDayChart(stats, locale))) +
           QStringLiteral("); updateDayHourChart(") + compact(QJsonDocument(dayHourChart(stats))) +
           QStringLiteral(");");
}

} // namespace StatisticsPageScript
