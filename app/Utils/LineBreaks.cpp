/*
 * Classifies single UTF-16 units as line breaks and trims and searches text by that one test; the
 * length of a line end looks only at CR and LF.
 */
#include "Utils/LineBreaks.h"

namespace Strings {

bool isLineBreak(QChar c) {
    const char16_t unit = c.unicode();
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

QString trimmingLineBreaks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isLineBreak(text[start]))
        ++start;
    // Text made only of breaks leaves start equal to end, so this loop is skipped and the result
    // is empty.
    while (end > start && isLineBreak(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

qsizetype indexOfLineBreak(QStringView text) {
    for (qsizetype index = 0; index < text.size(); ++index)
        if (isLineBreak(text[index]))
            return index;
    return -1;
}

qsizetype lengthOfLineEnd(QStringView text) {
    if (!text.endsWith(u'\n'))
        return 0;
    return text.size() >= 2 && text[text.size() - 2] == u'\r' ? 2 : 1;
}

} // namespace Strings
