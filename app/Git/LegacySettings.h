#pragma once

// Reading the older JSON settings file "tarn-settings", which held the repository's and the working
// tree's settings in one object. Each value is taken only when it has the expected JSON type.

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace LegacySettings {

// The parsed file; none when it cannot be read or is not JSON.
std::optional<nlohmann::json> readJson(const QString& path);

std::optional<QString> string(const nlohmann::json& object, const char* key);
std::optional<bool> boolean(const nlohmann::json& object, const char* key);
// Only when every element is a string.
std::optional<QStringList> stringArray(const nlohmann::json& object, const char* key);
// A JSON integer, or a number with no fractional part, clamped into 0 to 4294967295.
std::optional<int64_t> clampedUInt32(const nlohmann::json& object, const char* key);

} // namespace LegacySettings
