#pragma once

// What every hosting-service client shares: RestServiceBase sends an ApiRequest through its connection and
// turns the JSON answer into values (readers give nothing for what they cannot read; only the shape of a
// whole answer fails); GitRestService is the interface of the five clients, NotificationGitServiceProtocol
// that of the clients that report notifications. Every call is synchronous: callers run them off the main
// thread (or on a thread with an event loop of its own).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "Services/Hosting/RestTransport.h"
#include "Utils/Rest/Paging.h"
#include "Utils/Rest/RestServiceConnection.h"
#include "Utils/Rest/RestValues.h"

// Readers of JSON values: nothing when the key is missing or of another type.
namespace JsonRead {
const nlohmann::json* member(const nlohmann::json& object, const char* key);
const nlohmann::json* object(const nlohmann::json& object, const char* key);
std::optional<QString> text(const nlohmann::json& object, const char* key);
// A text that parses as an address (git's short SSH form user@host:path given as ssh://user@host/path).
std::optional<QUrl> url(const nlohmann::json& object, const char* key);
std::optional<QUrl> parseUrl(const QString& text);
std::optional<bool> boolean(const nlohmann::json& object, const char* key);
std::optional<int64_t> integer(const nlohmann::json& object, const char* key);
// "links" -> name (a list of objects): the "href" of the first element whose "name" is wanted.
// unreadable: the list is not a list of objects, or the chosen element's href is unusable.
std::optional<QUrl> cloneLink(const nlohmann::json& clone, const QString& wanted);
} // namespace JsonRead

class RestServiceBase {
public:
    explicit RestServiceBase(std::shared_ptr<RestServiceConnection> connection);
    virtual ~RestServiceBase() = default;
    RestServiceBase(const RestServiceBase&) = delete;
    RestServiceBase& operator=(const RestServiceBase&) = delete;

    const std::shared_ptr<RestServiceConnection>& connection() const { return connection_; }

    // The connection's JSON answer; a JSON error body goes through errorFromJson.
    RestResult<RestTransport::JsonResponse> request(const ApiRequest& apiRequest) const;
    // The base keeps the body as remoteServiceJsonError; clients read their service's error format.
    virtual RestServiceError errorFromJson(const nlohmann::json& body) const;

    template <typename T> using ObjectReader = std::function<std::optional<T>(const nlohmann::json& object)>;

    // One object read by reader; typeName names it in the parse error ("User" gives "User json").
    template <typename T>
    static RestResult<T> decodeObject(const RestResult<RestTransport::JsonResponse>& answer,
                                      const ObjectReader<T>& reader, const QString& typeName) {
        if (!answer)
            return std::unexpected(answer.error());
        if (!answer->value.is_object())
            return std::unexpected(
                RestServiceError::parseError(QStringLiteral("The result is not a json object")));
        std::optional<T> value = reader(answer->value);
        if (!value)
            return std::unexpected(RestServiceError::parseError(typeName + QStringLiteral(" json")));
        return std::move(*value);
    }

    // What a list answer must hold to be read at all: any values, each read on its own (one that is no
    // object is dropped like any other the reader rejects), or objects alone (one value of another kind
    // fails the whole page).
    enum class ListElements { anyValues, objectsOnly };

    // A page of a list, each element read by reader; elements it rejects are dropped, the order is kept,
    // and the page counts every element the server sent.
    template <typename T>
    static RestResult<RestPage<T>> decodeArray(const RestResult<RestTransport::JsonResponse>& answer,
                                               const ObjectReader<T>& reader, ListElements elements) {
        if (!answer)
            return std::unexpected(answer.error());
        const nlohmann::json& list = answer->value;
        const bool readable =
            list.is_array() &&
            (elements == ListElements::anyValues ||
             std::all_of(list.begin(), list.end(), [](const auto& item) { return item.is_object(); }));
        if (!readable)
            return std::unexpected(
                RestServiceError::parseError(QStringLiteral("The result is not a json array")));
        RestPage<T> page;
        page.sentCount = list.size();
        for (const nlohmann::json& element : list) {
            if (std::optional<T> value = reader(element))
                page.elements.push_back(std::move(*value));
        }
        return page;
    }

    RestResult<User> requestUser(const QString& slug, const ObjectReader<User>& reader) const;

private:
    std::shared_ptr<RestServiceConnection> connection_;
};

class GitRestService : public RestServiceBase {
public:
    using RestServiceBase::RestServiceBase;

    virtual RestResult<User> requestUser() = 0;
    // Nothing is sent until the first next().
    virtual std::unique_ptr<Paged<GitServiceRepository>> requestRepositories() = 0;
    virtual std::unique_ptr<Paged<GitServiceRepository>> requestStarredRepositories() = 0;
};

class NotificationGitServiceProtocol {
public:
    virtual ~NotificationGitServiceProtocol() = default;
    virtual std::unique_ptr<Paged<RemoteServiceNotification>> requestNotifications() = 0;
};
