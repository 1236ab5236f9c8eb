#pragma once

// What a line break is, said once: every place that splits, trims or refuses text at line breaks asks
// these, so that they all agree.

#include <QString>
#include <QStringView>

namespace Strings {

// Whether c is a line break: line feed, vertical tab, form feed, carriage return (U+000A to U+000D), next
// line (U+0085), line separator (U+2028) or paragraph separator (U+2029).
bool isLineBreak(QChar c);
// text without the line breaks at both ends; white space and everything else stays.
QString trimmingLineBreaks(const QString& text);
// The index of the first line break in text; -1 when it has none.
qsizetype indexOfLineBreak(QStringView text);
// A line of a file ends at a line feed, which a carriage return may come before (CR LF is one line end);
// the other line break characters are characters of their line there. The length of the line end that
// text ends with: 2 for CR LF, 1 for a line feed, 0 for none.
qsizetype lengthOfLineEnd(QStringView text);

} // namespace Strings
