#pragma once

// The application's two shared ways of writing a date for the user, in the user's locale: a medium date
// ("Dec 27, 2026") and a medium date with a short time ("Dec 27, 2026, 20:48"), the latter in every
// autostash message. Each formatter is made once, on first use. Any thread.

#include <QDateTime>
#include <QString>

QString mediumDateText(const QDateTime& date);
QString mediumDateShortTimeText(const QDateTime& date);
