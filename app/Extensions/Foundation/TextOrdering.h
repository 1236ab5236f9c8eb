#pragma once

// The two orders of names in the repository model. Names shown to the user sort in the user's locale with
// digit runs compared as numbers (release-2 before release-10). Names that are joined or merged with lists
// the library sorted compare by Unicode scalar values, which is the byte order of their UTF-8 form: the
// order the library sorts in, so that both sides walk their lists the same way.

#include <compare>

#include <QStringView>

// Locale-aware comparison in the current (default) locale with numeric ordering of digit runs. Each thread
// keeps its own collators, since a collator must not be shared between threads, and makes them again when
// the default locale changed.
std::weak_ordering localizedNumericCompare(QStringView left, QStringView right,
                                           Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive);

// Comparison by Unicode scalar values (code points), not localized; equal only for identical texts.
std::strong_ordering plainTextCompare(QStringView left, QStringView right);
