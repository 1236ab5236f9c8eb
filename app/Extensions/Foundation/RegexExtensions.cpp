/*
 * Turns the text of one capture group into a signed 64-bit integer, checking it character by
 * character before std::from_chars converts it.
 */
#include "Extensions/Foundation/RegexExtensions.h"

#include <charconv>

#include <QString>

std::optional<int64_t> capturedInt(const QRegularExpressionMatch& match, int group) {
    // capturedStart is -1 for a group that exists in the pattern but took no part in the match.
    if (group < 0 || group > match.lastCapturedIndex() || match.capturedStart(group) < 0)
        return std::nullopt;
    const QString text = match.captured(group);
    if (text.isEmpty())
        return std::nullopt;
    qsizetype start = 0;
    const bool negative = text.front() == QLatin1Char('-');
    if (negative || text.front() == QLatin1Char('+'))
        start = 1;
    if (start == text.size())
        return std::nullopt;
    // std::from_chars reads a leading "-" but rejects "+", so only the minus is carried over:
    // "+42" becomes "42".
    std::string digits = negative ? "-" : "";
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only the ASCII digits: QString's own conversion would also take other scripts' digits.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        digits.push_back(static_cast<char>(c.unicode()));
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}
