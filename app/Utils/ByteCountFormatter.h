#pragma once

// Turns a size in bytes into text for the user ("512 bytes", "14 KB", "1.5 MB", "2.25 GB"). A formatter's
// settings are fixed when it is made and it has no other state, so one instance may be used by any number
// of threads at once.
//
// The unit is the largest allowed one that the size reaches (the smallest allowed one for smaller sizes);
// bytes and kilobytes show no fraction, megabytes one digit, larger units two, without trailing zeros.

#include <cstdint>
#include <optional>

#include <QLocale>
#include <QString>
#include <QVariant>

class ByteCountFormatter {
public:
    // Units a formatter may use, combined as bits; useDefault lets it choose among all of them.
    enum Units : uint32_t {
        useDefault = 0,
        useBytes = 1u << 0,
        useKB = 1u << 1,
        useMB = 1u << 2,
        useGB = 1u << 3,
        useTB = 1u << 4,
        usePB = 1u << 5,
        useEB = 1u << 6,
        useZB = 1u << 7,
        useYBOrHigher = 0xFFu << 8,
        useAll = 0xFFFF,
    };

    // file and decimal count 1000 bytes to the kilobyte, memory and binary 1024.
    enum class CountStyle : uint8_t { file, memory, decimal, binary };

    explicit ByteCountFormatter(uint32_t allowedUnits = useDefault, CountStyle countStyle = CountStyle::file,
                                const QLocale& locale = QLocale::system());

    uint32_t allowedUnits() const { return allowedUnits_; }
    CountStyle countStyle() const { return countStyle_; }
    QLocale locale() const { return locale_; }

    QString stringFromByteCount(int64_t byteCount) const;
    // The text of a number (integers and floating-point values, the latter cut to whole bytes); none for
    // any other value.
    std::optional<QString> stringForObjectValue(const QVariant& value) const;

private:
    const uint32_t allowedUnits_;
    const CountStyle countStyle_;
    const QLocale locale_;
};
