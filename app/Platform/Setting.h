#pragma once

// The shape of one of the user's settings: the key it is stored under in the user's settings file (which
// never changes, so that stored settings keep their meaning), its type and, when it has one, its built-in
// default. Platform/Settings.h declares every setting; UserDefaults reads and writes them by these
// declarations only (UserDefaults::value, set, reset).

#include <limits>

#include <QString>

namespace Settings {

// A setting with a built-in default: a read gives the user's value, else the default.
template <typename T> struct Setting {
    QString key;
    T defaultValue;
};

// A number setting also declares its range: a read clamps the stored value into [minimum, maximum], so that
// every reader gets the same bounds.
template <> struct Setting<qint64> {
    QString key;
    qint64 defaultValue;
    qint64 minimum = std::numeric_limits<qint64>::min();
    qint64 maximum = std::numeric_limits<qint64>::max();
};

// A setting without a default: it reads as absent until it is stored. T is bool, qint64, double, QString,
// QStringList, QDateTime, QVariantList, QVariantMap, or QVariant for a value whose type the reader checks.
template <typename T> struct OptionalSetting { QString key; };

} // namespace Settings
