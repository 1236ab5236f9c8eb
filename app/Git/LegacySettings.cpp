#include "Git/LegacySettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Extensions/Foundation/FileManagerExtensions.h"

namespace LegacySettings {

namespace {

constexpr int64_t kMaxUInt32 = std::numeric_limits<uint32_t>::max();

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

} // namespace

std::optional<nlohmann::json> readJson(const QString& path) {
    // Only a regular file: a FIFO in the git directory would hold the opening tab for ever.
    const std::optional<QByteArray> content = FileManager::readRegularFile(path);
    if (!content)
        return std::nullopt;
    const QByteArray& bytes = *content;
    nlohmann::json parsed =
        nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                              /*allow_exceptions=*/false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::optional<QString> string(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get_ref<const std::string&>());
}

std::optional<bool> boolean(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = member(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::optional<QStringList> stringArray(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = member(object, key);
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList strings;
    for (const nlohmann::json& element : *value) {
        if (!element.is_string())
            return std::nullopt;
        strings.push_back(QString::fromStdString(element.get_ref<const std::string&>()));
    }
    return strings;
}

std::optional<int64_t> clampedUInt32(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number_unsigned()) {
        const uint64_t number = value->get<uint64_t>();
        return number > static_cast<uint64_t>(kMaxUInt32) ? kMaxUInt32 : static_cast<int64_t>(number);
    }
    if (value->is_number_integer())
        return std::clamp<int64_t>(value->get<int64_t>(), 0, kMaxUInt32);
    if (value->is_number_float()) {
        const double number = value->get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number)
            return std::nullopt;
        return static_cast<int64_t>(std::clamp(number, 0.0, static_cast<double>(kMaxUInt32)));
    }
    return std::nullopt;
}

} // namespace LegacySettings
