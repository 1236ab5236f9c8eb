#include "Utils/ByteCountFormatter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr int kUnitCount = 9;
constexpr std::array<const char*, kUnitCount> kUnitNames{"bytes", "KB", "MB", "GB", "TB",
                                                         "PB",    "EB", "ZB", "YB"};

bool unitAllowed(uint32_t allowedUnits, int unit) {
    if (allowedUnits == ByteCountFormatter::useDefault)
        return true;
    if (unit == kUnitCount - 1)
        return (allowedUnits & ByteCountFormatter::useYBOrHigher) != 0;
    return (allowedUnits & (1u << unit)) != 0;
}

int fractionDigits(int unit) {
    return unit <= 1 ? 0 : unit == 2 ? 1 : 2;
}

double roundTo(double value, int digits) {
    const double scale = std::pow(10.0, digits);
    return std::round(value * scale) / scale;
}

// The locale's text of value with at most digits fraction digits, trailing zeros dropped.
QString numberText(const QLocale& locale, double value, int digits) {
    QString text = locale.toString(value, 'f', digits);
    if (digits == 0)
        return text;
    const QString decimalPoint = locale.decimalPoint();
    const qsizetype point = text.lastIndexOf(decimalPoint);
    if (point < 0)
        return text;
    qsizetype end = text.size();
    while (end > point + decimalPoint.size() && text[end - 1] == locale.zeroDigit().front())
        --end;
    if (end == point + decimalPoint.size())
        end = point;
    text.truncate(end);
    return text;
}

} // namespace

ByteCountFormatter::ByteCountFormatter(uint32_t allowedUnits, CountStyle countStyle, const QLocale& locale)
    : allowedUnits_(allowedUnits)
    , countStyle_(countStyle)
    , locale_(locale) {}

QString ByteCountFormatter::stringFromByteCount(int64_t byteCount) const {
    // Each call works on its own copy of the locale: copies share their data safely between threads.
    const QLocale locale = locale_;
    const double base =
        countStyle_ == CountStyle::memory || countStyle_ == CountStyle::binary ? 1024.0 : 1000.0;
    // A double holds the size of INT64_MIN exactly, which the integer could not.
    const double magnitude = std::fabs(static_cast<double>(byteCount));

    int smallest = -1;
    int unit = -1;
    for (int candidate = 0; candidate < kUnitCount; ++candidate) {
        if (!unitAllowed(allowedUnits_, candidate))
            continue;
        if (smallest < 0)
            smallest = candidate;
        if (magnitude >= std::pow(base, candidate))
            unit = candidate;
    }
    if (smallest < 0)
        smallest = 0;
    if (unit < 0)
        unit = smallest;

    double value = roundTo(magnitude / std::pow(base, unit), fractionDigits(unit));
    // Rounding may reach the next unit (999 999 bytes are 1 000 KB): then that unit shows it, when it is
    // the next allowed one.
    if (value >= base && magnitude / std::pow(base, unit) < base && unit + 1 < kUnitCount &&
        unitAllowed(allowedUnits_, unit + 1)) {
        ++unit;
        value = roundTo(magnitude / std::pow(base, unit), fractionDigits(unit));
    }

    QString text = numberText(locale, value, fractionDigits(unit));
    if (byteCount < 0 && value != 0)
        text.prepend(locale.negativeSign());
    const bool oneByte = unit == 0 && value == 1;
    return text + QLatin1Char(' ') + QLatin1String(oneByte ? "byte" : kUnitNames[unit]);
}

std::optional<QString> ByteCountFormatter::stringForObjectValue(const QVariant& value) const {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return stringFromByteCount(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const qulonglong count = value.toULongLong();
        constexpr auto largest = static_cast<qulonglong>(std::numeric_limits<int64_t>::max());
        return stringFromByteCount(static_cast<int64_t>(count > largest ? largest : count));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double count = value.toDouble();
        if (std::isnan(count))
            return std::nullopt;
        // Outside the range of a byte count the value is held at its nearer end.
        constexpr double limit = 9.2e18;
        return stringFromByteCount(static_cast<int64_t>(std::trunc(std::clamp(count, -limit, limit))));
    }
    default:
        return std::nullopt;
    }
}
