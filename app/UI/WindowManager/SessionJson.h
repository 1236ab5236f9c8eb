#pragma once

// Reading the values of the session file: each answers none for a value of another JSON type.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace SessionJson {

// The value under key of an object, or null when there is none.
inline const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// An integer (not a double, not a boolean); an unsigned value beyond the signed range saturates.
inline std::optional<int64_t> integer(const nlohmann::json* value) {
    if (!value || !value->is_number_integer())
        return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto unsignedValue = value->get<uint64_t>();
        if (unsignedValue > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::numeric_limits<int64_t>::max();
        return static_cast<int64_t>(unsignedValue);
    }
    return value->get<int64_t>();
}

inline std::optional<QString> string(const nlohmann::json* value) {
    if (!value || !value->is_string())
        return std::nullopt;
    const auto& text = value->get_ref<const std::string&>();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::optional<bool> boolean(const nlohmann::json* value) {
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

inline std::optional<double> number(const nlohmann::json* value) {
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

// An array whose elements are all strings.
inline std::optional<QStringList> stringArray(const nlohmann::json* value) {
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList strings;
    for (const nlohmann::json& element : *value) {
        auto text = string(&element);
        if (!text)
            return std::nullopt;
        strings.push_back(std::move(*text));
    }
    return strings;
}

inline nlohmann::json text(const QString& value) {
    return value.toStdString();
}

inline nlohmann::json textArray(const QStringList& values) {
    nlohmann::json array = nlohmann::json::array();
    for (const QString& value : values)
        array.push_back(value.toStdString());
    return array;
}

} // namespace SessionJson
