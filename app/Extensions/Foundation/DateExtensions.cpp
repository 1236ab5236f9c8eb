#include "Extensions/Foundation/DateExtensions.h"

#include <charconv>
#include <cstdint>
#include <string>

const QDateTime& epochDate() {
    static const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    return epoch;
}

std::optional<QDateTime> dateFromTimestampText(QStringView text) {
    if (text.isEmpty())
        return std::nullopt;
    std::string digits;
    digits.reserve(static_cast<size_t>(text.size()));
    qsizetype start = 0;
    if (text.front() == u'+' || text.front() == u'-') {
        if (text.front() == u'-')
            digits.push_back('-');
        start = 1;
    }
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        digits.push_back(static_cast<char>(c.unicode()));
    }
    int64_t seconds = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}
