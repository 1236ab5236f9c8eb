#include "Models/CustomCommandManager.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Extensions/Foundation/TextOrdering.h"
#include "Platform/Log.h"

namespace {

std::optional<QString> stringValue(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

std::optional<std::vector<CustomCommand::ReferenceTarget>> referenceTargetList(const nlohmann::json& value) {
    if (!value.is_array() ||
        !std::all_of(value.begin(), value.end(), [](const auto& e) { return e.is_string(); }))
        return std::nullopt;
    std::vector<CustomCommand::ReferenceTarget> targets;
    for (const nlohmann::json& element : value) {
        const std::string name = element.get<std::string>();
        if (name == "localBranch" || name == "localbranch")
            targets.push_back(CustomCommand::ReferenceTarget::localBranch);
        else if (name == "remoteBranch" || name == "remotebranch")
            targets.push_back(CustomCommand::ReferenceTarget::remoteBranch);
        else if (name == "tag")
            targets.push_back(CustomCommand::ReferenceTarget::tag);
    }
    return targets;
}

std::optional<nlohmann::json> objectValue(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_object())
        return std::nullopt;
    return *found;
}

std::optional<CustomCommand> decode(const nlohmann::json& element, bool shared, int64_t version) {
    const std::optional<QString> targetName =
        element.is_object() ? stringValue(element, "target") : std::nullopt;
    const std::optional<CustomCommand::Target> target =
        targetName ? CustomCommand::targetFromRawValue(*targetName) : std::nullopt;
    const std::optional<QString> name = element.is_object() ? stringValue(element, "name") : std::nullopt;
    if (!target || !name) {
        TARN_LOG_ERROR("Custom command can't be parsed and will be skipped");
        return std::nullopt;
    }
    std::optional<std::vector<CustomCommand::ReferenceTarget>> references;
    if (const auto older = element.find("refTargets"); older != element.end())
        references = referenceTargetList(*older);
    if (!references) {
        if (const auto newer = element.find("referenceTargets"); newer != element.end())
            references = referenceTargetList(*newer);
    }
    CustomCommand::CustomCommandOS os = CustomCommand::CustomCommandOS::any;
    if (const std::optional<QString> system = stringValue(element, "os")) {
        if (*system == QLatin1String("macOS"))
            os = CustomCommand::CustomCommandOS::mac;
        else if (*system == QLatin1String("windows"))
            os = CustomCommand::CustomCommandOS::windows;
    }
    std::optional<nlohmann::json> action = objectValue(element, "action");
    std::optional<nlohmann::json> ui = objectValue(element, "ui");
    if (!action && !ui) {
        TARN_LOG_ERROR("Custom command can't be parsed. Either action or ui must be defined.");
        return std::nullopt;
    }
    return CustomCommand(*target, references.value_or(std::vector<CustomCommand::ReferenceTarget>()), *name,
                         std::move(action), std::move(ui), os, shared, version);
}

} // namespace

std::vector<CustomCommand> CustomCommandManager::decodeList(const nlohmann::json& value, bool shared) {
    if (!value.is_array())
        return {};
    int64_t version = CustomCommand::currentVersion;
    auto element = value.begin();
    if (element != value.end() && element->is_object()) {
        const auto found = element->find("version");
        if (found != element->end() && found->is_number_integer()) {
            version = found->get<int64_t>();
            ++element;
        }
    }
    std::vector<CustomCommand> commands;
    for (; element != value.end(); ++element) {
        if (std::optional<CustomCommand> command = decode(*element, shared, version))
            commands.push_back(std::move(*command));
    }
    std::stable_sort(commands.begin(), commands.end(),
                     [](const CustomCommand& left, const CustomCommand& right) {
                         return localizedNumericCompare(left.name(), right.name(), Qt::CaseInsensitive) < 0;
                     });
    return commands;
}

std::vector<CustomCommand> CustomCommandManager::load(const QString& path, bool shared) {
    if (!QFileInfo::exists(path))
        return {};
    QString error;
    const std::optional<QByteArray> read = FileManager::readRegularFile(path, &error);
    if (!read) {
        TARN_LOG_ERROR("Cannot load custom commands from '{}'", path);
        TARN_LOG_ERROR("{}", error);
        return {};
    }
    const QByteArray& bytes = *read;
    // The parser reports malformed files by value, not by throwing.
    const nlohmann::json value =
        nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (value.is_discarded()) {
        TARN_LOG_ERROR("Cannot load custom commands from '{}'", path);
        TARN_LOG_ERROR("The file is not valid JSON");
        return {};
    }
    return decodeList(value, shared);
}
