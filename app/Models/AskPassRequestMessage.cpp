/*
 * Turns the JSON text of a credential request into a message and builds the JSON text of its
 * answer. Decoding is all or nothing: one missing or wrongly typed member gives nullopt, while
 * unknown members are ignored. The answer carries both process ids beside the value.
 */
#include "Models/AskPassRequestMessage.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace {

std::optional<int64_t> integerMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer())
        return std::nullopt;
    // The parser stores non-negative integers as unsigned, up to the uint64_t maximum.
    // 9223372036854775807 still fits int64_t; one more would turn negative in the cast, so it is
    // refused. A number written as 1.0 is a float and has already been refused above.
    if (found->is_number_unsigned()) {
        const auto value = found->get<uint64_t>();
        if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return static_cast<int64_t>(value);
    }
    return found->get<int64_t>();
}

} // namespace

std::optional<AskPassRequestMessage> AskPassRequestMessage::decode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // With the last argument false, malformed text gives a discarded value instead of an
    // exception.
    const nlohmann::json document =
        nlohmann::json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return std::nullopt;

    AskPassRequestMessage message;
    const std::optional<int64_t> tarnProcessId = integerMember(document, "tarnProcessId");
    if (!tarnProcessId)
        return std::nullopt;
    const auto noPrompt = document.find("noPrompt");
    if (noPrompt == document.end() || !noPrompt->is_boolean())
        return std::nullopt;
    const std::optional<int64_t> askPassProcessId = integerMember(document, "askPassProcessId");
    if (!askPassProcessId)
        return std::nullopt;
    const auto arguments = document.find("arguments");
    if (arguments == document.end() || !arguments->is_array())
        return std::nullopt;
    for (const nlohmann::json& argument : *arguments) {
        if (!argument.is_string())
            return std::nullopt;
        const std::string& value = argument.get_ref<const std::string&>();
        // Passing the size keeps an argument whole even if it contains a null character. An empty
        // array is accepted and leaves the list empty.
        message.arguments.append(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    }
    message.tarnProcessId = *tarnProcessId;
    message.noPrompt = noPrompt->get<bool>();
    message.askPassProcessId = *askPassProcessId;
    return message;
}

std::optional<QString> askPassReplyText(int64_t tarnProcessId, int64_t askPassProcessId,
                                        const QString& value) {
    try {
        const nlohmann::json answer = {
            {"tarnProcessId", tarnProcessId},
            {"askPassProcessId", askPassProcessId},
            {"value", value.toStdString()},
        };
        // Without an indent argument dump() writes a single line, and a line break inside the
        // value is escaped as \n.
        return QString::fromStdString(answer.dump());
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}
