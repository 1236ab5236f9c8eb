/*
 * Writes dates through one locale and one pair of patterns, built on the first call and shared by
 * both functions.
 */
#include "Extensions/Foundation/SharedDateFormatters.h"

#include <QLocale>

namespace {

struct DateFormatter {
    QLocale locale;
    QString dateFormat;
    QString timeFormat;
};

const DateFormatter& formatter() {
    // Initialized once, even when several threads call at the same time; a system locale changed
    // later has no effect until the next start.
    static const DateFormatter shared = [] {
        const QLocale locale = QLocale::system();
        return DateFormatter{locale, QStringLiteral("MMM d, yyyy"), locale.timeFormat(QLocale::ShortFormat)};
    }();
    return shared;
}

} // namespace

QString mediumDateText(const QDateTime& date) {
    const DateFormatter& shared = formatter();
    return shared.locale.toString(date.toLocalTime().date(), shared.dateFormat);
}

QString mediumDateShortTimeText(const QDateTime& date) {
    const DateFormatter& shared = formatter();
    // Converted once, so that date and time come from the same local moment.
    const QDateTime local = date.toLocalTime();
    return shared.locale.toString(local.date(), shared.dateFormat) + QStringLiteral(", ") +
           shared.locale.toString(local.time(), shared.timeFormat);
}
