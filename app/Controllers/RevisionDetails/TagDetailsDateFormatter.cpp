/*
 * Turns a tag's date into text, the date and time parts joined by one space.
 */
#include "Controllers/RevisionDetails/TagDetailsDateFormatter.h"

const TagDetailsDateFormatter& TagDetailsDateFormatter::shared() {
    static const TagDetailsDateFormatter formatter;
    return formatter;
}

QString TagDetailsDateFormatter::string(const QDateTime& date) const {
    const QLocale locale;
    // Converted before the split: 23:30 UTC falls on the next day at UTC+2.
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), dateStyle()) + QLatin1Char(' ') +
           locale.toString(local.time(), timeStyle());
}
