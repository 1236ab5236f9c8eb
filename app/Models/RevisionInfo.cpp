#include "Models/RevisionInfo.h"

#include <limits>

#include <QStringList>

#include "Platform/Log.h"

namespace {

// A decimal number of seconds with an optional sign; none when empty, another character is present or it
// does not fit in 64 bits.
std::optional<int64_t> parseSeconds(QStringView text) {
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, whose range holds the largest magnitude.
    int64_t value = 0;
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const int digit = unit - u'0';
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<int64_t>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace

std::optional<RevisionInfo> RevisionInfo::parse(const QString& line) {
    const QStringList fields = line.split(separator);
    if (fields.size() < 5) {
        // This text is what support tools grep for.
        TARN_LOG_ERROR("Cannot parse revision info in '{}'", line);
        return std::nullopt;
    }
    const std::optional<Sha> sha = Sha::fromHexString(fields[0]);
    if (!sha) {
        // This text is what support tools grep for.
        TARN_LOG_ERROR("Cannot parse sha in line '{}'", line);
        return std::nullopt;
    }
    const std::optional<int64_t> seconds = parseSeconds(fields[3]);
    if (!seconds) {
        // This text is what support tools grep for.
        TARN_LOG_ERROR("Cannot parse date in line '{}'", line);
        return std::nullopt;
    }
    return RevisionInfo{*sha, std::make_shared<const UserIdentity>(fields[1], fields[2]),
                        QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC), fields[4]};
}
