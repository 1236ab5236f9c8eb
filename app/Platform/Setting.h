#pragma once

// The shape of one of the user's settings: the key it is stored under in the user's settings file (which
// never changes, so that stored settings keep their meaning), its type, its built-in default when it has
// one, the range of a number or the meaning of an enum's numbers, and the notice its change posts when
// something follows it. Platform/Settings.h declares every setting; UserDefaults reads, writes and follows
// them by these declarations only (UserDefaults::value, set, reset, observe).

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include <QString>

namespace Settings {

// The name of the notice that UserDefaults posts on its own change centre whenever set() or reset()
// changes a setting that declares it, with the stored value as the notice's object. Several settings may
// share one notice when their readers do the same thing for each (the five layouts of the diff views).
// Empty for a setting nobody follows.
struct Notice {
    QString name;
    bool isEmpty() const { return name.isEmpty(); }
};

// A setting with a built-in default: a read gives the user's value, else the default.
template <typename T> struct Setting {
    QString key;
    T defaultValue;
    Notice notice = {};
};

// What a read of a number outside its setting's range gives: the nearest bound, or the default (for a
// number whose values outside the range mean nothing near the bound).
enum class OutOfRange { clamp, readsDefault };

// A number setting also declares its range: a read brings the stored value into [minimum, maximum], so
// that every reader gets the same bounds.
template <> struct Setting<qint64> {
    QString key;
    qint64 defaultValue;
    qint64 minimum = std::numeric_limits<qint64>::min();
    qint64 maximum = std::numeric_limits<qint64>::max();
    Notice notice = {};
    OutOfRange outOfRange = OutOfRange::clamp;

    qint64 fromStored(qint64 stored) const {
        if (outOfRange == OutOfRange::readsDefault && (stored < minimum || stored > maximum))
            return defaultValue;
        return std::clamp(stored, minimum, maximum);
    }
};

// A setting that stores one value of the enum E as that value's number (the enum's numbers are what the
// user's settings file keeps, so they never change). values lists every value the setting may hold: a
// stored number that is none of them (a damaged file, a value of a newer version) reads as the default,
// or as unknownReadsAs for a setting that has always read such a number as another of its values.
template <typename E> struct EnumSetting {
    static_assert(std::is_enum_v<E>, "an enum setting holds an enum's values");
    QString key;
    E defaultValue;
    std::vector<E> values;
    Notice notice = {};
    std::optional<E> unknownReadsAs = std::nullopt;

    // The value that the stored number stands for, else the value of an unknown number.
    E fromStored(qint64 stored) const {
        const auto found = std::find_if(values.begin(), values.end(),
                                        [stored](E value) { return static_cast<qint64>(value) == stored; });
        return found == values.end() ? unknownReadsAs.value_or(defaultValue) : *found;
    }
    static qint64 toStored(E value) { return static_cast<qint64>(value); }
};

// A setting without a default: it reads as absent until it is stored. T is bool, qint64, double, QString,
// QStringList, QDateTime, QVariantList, QVariantMap, or QVariant for a value whose type the reader checks.
template <typename T> struct OptionalSetting {
    QString key;
    Notice notice = {};
};

} // namespace Settings
