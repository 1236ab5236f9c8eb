#include "Extensions/Foundation/TextOrdering.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include <QCollator>
#include <QLocale>

namespace {

// The C locale has no collation rules and no numeric mode: English ones stand in for it, so that
// "Untitled 2" still sorts before "Untitled 10" under LANG=C.
QLocale collationLocale() {
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

// This thread's collator for the current default locale, made again when the default locale changed.
const QCollator& collatorFor(Qt::CaseSensitivity caseSensitivity) {
    thread_local std::optional<QCollator> collators[2];
    std::optional<QCollator>& collator = collators[caseSensitivity == Qt::CaseSensitive ? 0 : 1];
    const QLocale locale = collationLocale();
    if (!collator || collator->locale() != locale) {
        collator.emplace(locale);
        collator->setNumericMode(true);
        collator->setCaseSensitivity(caseSensitivity);
    }
    return *collator;
}

// UTF-16 orders the surrogates (D800 to DFFF) below E000 to FFFF, code points order them above: lift the
// surrogates over the rest so that a unit-wise comparison gives code point order.
char16_t codePointOrderKey(char16_t unit) {
    if (unit >= 0xE000)
        return static_cast<char16_t>(unit - 0x800);
    if (unit >= 0xD800)
        return static_cast<char16_t>(unit + 0x2000);
    return unit;
}

} // namespace

std::weak_ordering localizedNumericCompare(QStringView left, QStringView right,
                                           Qt::CaseSensitivity caseSensitivity) {
    const int result = collatorFor(caseSensitivity).compare(left, right);
    if (result < 0)
        return std::weak_ordering::less;
    if (result > 0)
        return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

std::strong_ordering plainTextCompare(QStringView left, QStringView right) {
    const qsizetype common = std::min(left.size(), right.size());
    // Sorted names share long beginnings (their folders): those are passed over four units at a time.
    constexpr qsizetype kUnitsPerWord = sizeof(uint64_t) / sizeof(char16_t);
    qsizetype index = 0;
    for (; index + kUnitsPerWord <= common; index += kUnitsPerWord) {
        uint64_t a = 0;
        uint64_t b = 0;
        std::memcpy(&a, left.utf16() + index, sizeof a);
        std::memcpy(&b, right.utf16() + index, sizeof b);
        if (a != b)
            break;
    }
    for (; index < common; ++index) {
        const char16_t a = left[index].unicode();
        const char16_t b = right[index].unicode();
        if (a != b)
            return codePointOrderKey(a) <=> codePointOrderKey(b);
    }
    return left.size() <=> right.size();
}
