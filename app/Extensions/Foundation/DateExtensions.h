#pragma once

// Dates read from git and the library.

#include <optional>

#include <QDateTime>
#include <QStringView>

// 1970-01-01 00:00:00 UTC, the date that stands for a missing date.
const QDateTime& epochDate();

// The date that many seconds after 1970 (before it when negative) for a text of an optional sign and one
// or more decimal digits that fits a signed 64-bit count; none for any other text.
std::optional<QDateTime> dateFromTimestampText(QStringView text);
