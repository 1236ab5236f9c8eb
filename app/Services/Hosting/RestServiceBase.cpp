/*
 * Sends requests through the connection and reads JSON answers without throwing on a wrong shape.
 * An error body passes through the virtual errorFromJson, so each client can read its own
 * service's format. The JsonRead functions build on member, which finds a key or gives null, and
 * each then checks the type it wants before reading. They keep no state.
 */
#include "Services/Hosting/RestServiceBase.h"

#include <utility>

#include <QRegularExpression>

RestServiceBase::RestServiceBase(std::shared_ptr<RestServiceConnection> connection)
    : connection_(std::move(connection)) {}

RestResult<RestTransport::JsonResponse> RestServiceBase::request(const ApiRequest& apiRequest) const {
    RestResult<RestTransport::JsonResponse> answer = RestTransport::jsonRequest(*connection_, apiRequest);
    // Only an error that carries a JSON body is translated; connection, HTTP status and parse
    // errors go back as they came.
    if (!answer && answer.error().kind() == RestServiceError::Kind::remoteServiceJsonError)
        return std::unexpected(errorFromJson(answer.error().json()));
    return answer;
}

RestServiceError RestServiceBase::errorFromJson(const nlohmann::json& body) const {
    return RestServiceError::remoteServiceJsonError(body);
}

RestResult<User> RestServiceBase::requestUser(const QString& slug, const ObjectReader<User>& reader) const {
    return decodeObject<User>(request(ApiRequest(HTTPMethod::GET, slug)), reader, QStringLiteral("User"));
}

namespace JsonRead {

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    // The result points into the caller's JSON value, so it must not outlive or survive changes to
    // that value.
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const nlohmann::json* object(const nlohmann::json& value, const char* key) {
    const nlohmann::json* found = member(value, key);
    return found && found->is_object() ? found : nullptr;
}

std::optional<QString> text(const nlohmann::json& value, const char* key) {
    const nlohmann::json* found = member(value, key);
    if (!found || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

std::optional<QUrl> parseUrl(const QString& text) {
    if (text.isEmpty() || text.contains(' '))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid())
        return url;
    // The services' SSH addresses in git's short form, user@host:path: the same address as ssh://.
    static const QRegularExpression shortSsh(QStringLiteral("^([^@/:]+)@([^:/]+):(.+)$"));
    const QRegularExpressionMatch match = shortSsh.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QUrl ssh(
        QStringLiteral("ssh://%1@%2/%3").arg(match.captured(1), match.captured(2), match.captured(3)),
        QUrl::StrictMode);
    return ssh.isValid() ? std::optional<QUrl>(ssh) : std::nullopt;
}

std::optional<QUrl> url(const nlohmann::json& value, const char* key) {
    const std::optional<QString> found = text(value, key);
    return found ? parseUrl(*found) : std::nullopt;
}

std::optional<bool> boolean(const nlohmann::json& value, const char* key) {
    const nlohmann::json* found = member(value, key);
    if (!found || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

std::optional<int64_t> integer(const nlohmann::json& value, const char* key) {
    const nlohmann::json* found = member(value, key);
    // A number written with a fraction, such as 12.0, is no integer here and gives nothing.
    if (!found || !found->is_number_integer())
        return std::nullopt;
    return found->get<int64_t>();
}

std::optional<QUrl> cloneLink(const nlohmann::json& clone, const QString& wanted) {
    if (!clone.is_array())
        return std::nullopt;
    // The whole list is checked before the search, so one element of another kind spoils it even
    // when it stands after the wanted link.
    for (const nlohmann::json& element : clone) {
        if (!element.is_object())
            return std::nullopt;
    }
    for (const nlohmann::json& element : clone) {
        // The first match decides: if its href cannot be read, no later element of the same name
        // is tried.
        if (text(element, "name") == wanted)
            return url(element, "href");
    }
    return std::nullopt;
}

} // namespace JsonRead
