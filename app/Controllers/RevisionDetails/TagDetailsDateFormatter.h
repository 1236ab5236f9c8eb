#pragma once

// The one date formatter of the tag details window: long date and long time in the user's locale and
// time zone. Made on first use (safe from any thread) and never changed.

#include <QDateTime>
#include <QLocale>
#include <QString>

class TagDetailsDateFormatter {
public:
    static const TagDetailsDateFormatter& shared();

    QString string(const QDateTime& date) const;
    QLocale::FormatType dateStyle() const { return QLocale::LongFormat; }
    QLocale::FormatType timeStyle() const { return QLocale::LongFormat; }

private:
    TagDetailsDateFormatter() = default;
};
