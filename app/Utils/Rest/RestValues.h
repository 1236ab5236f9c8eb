#pragma once

// The values every hosting-service client shares: one REST call (ApiRequest), the errors a call or a
// reader can end with (RestServiceError, with the texts users read), and what the clients return (User,
// GitServiceRepository, RemoteServiceNotification, OAuthToken). Plain values, no I/O.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <utility>
#include <variant>

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

enum class HTTPMethod : uint8_t { GET, POST, PUT, DELETE };

QString httpMethodText(HTTPMethod method);
// Exactly the four wire texts; nothing for any other text.
std::optional<HTTPMethod> httpMethodFromText(const QString& text);

// One call: method, resource path below the connection's address, string parameters (query for GET and
// DELETE, form body for POST and PUT without data) and an optional JSON object body.
struct ApiRequest {
    ApiRequest(HTTPMethod method, QString resourcePath)
        : httpMethod(method)
        , slug(std::move(resourcePath)) {}

    HTTPMethod httpMethod;
    QString slug;
    std::map<QString, QString> parameters;
    std::optional<nlohmann::json> data;
};

class RestServiceError {
public:
    enum class Kind : uint8_t {
        httpError,
        insufficientScope,
        notFound,
        parseError,
        remoteServiceError,
        remoteServiceJsonError,
        unknown,
        alreadyExists,
        authorizationLoadingError,
        couldNotConnectToServer,
        emptyPaginator,
        jsonParseError,
        request,
    };

    static RestServiceError httpError(int code) { return {Kind::httpError, {}, code}; }
    static RestServiceError insufficientScope(QString scopes) { return {Kind::insufficientScope, scopes}; }
    static RestServiceError notFound(const QUrl& url) { return {Kind::notFound, {}, 0, url}; }
    static RestServiceError parseError(QString what) { return {Kind::parseError, what}; }
    static RestServiceError remoteServiceError(QString message) {
        return {Kind::remoteServiceError, message};
    }
    static RestServiceError remoteServiceJsonError(nlohmann::json body) {
        RestServiceError error{Kind::remoteServiceJsonError, {}};
        error.json_ = std::move(body);
        return error;
    }
    static RestServiceError unknown(QString text) { return {Kind::unknown, text}; }
    // Without a text it reads "Already exists".
    static RestServiceError alreadyExists() {
        RestServiceError error{Kind::alreadyExists, {}};
        error.hasText_ = false;
        return error;
    }
    static RestServiceError alreadyExists(QString text) { return {Kind::alreadyExists, std::move(text)}; }
    static RestServiceError of(Kind kind) { return {kind, {}}; }

    Kind kind() const { return kind_; }
    const QString& text() const { return text_; }
    int httpCode() const { return httpCode_; }
    const QUrl& url() const { return url_; }
    const nlohmann::json& json() const { return json_; }

    // What the user reads.
    QString description() const;

    friend bool operator==(const RestServiceError&, const RestServiceError&) = default;

private:
    RestServiceError(Kind kind, QString text, int code = 0, QUrl url = {})
        : kind_(kind)
        , text_(std::move(text))
        , httpCode_(code)
        , url_(std::move(url)) {}

    Kind kind_;
    QString text_;
    int httpCode_ = 0;
    QUrl url_;
    nlohmann::json json_;
    bool hasText_ = true;
};

template <typename T> using RestResult = std::expected<T, RestServiceError>;

struct User {
    QString username;
    std::optional<QString> displayName;
    std::optional<QUrl> avatarUrl;
    std::optional<QUrl> profileUrl;
    friend bool operator==(const User&, const User&) = default;
};

struct GitServiceRepository {
    QString name;
    QString owner;
    std::optional<QUrl> ownerAvatarUrl;
    QUrl gitHttpsUrl;
    QUrl gitSshUrl;
    // The avatar takes no part.
    friend bool operator==(const GitServiceRepository& left, const GitServiceRepository& right) {
        return left.name == right.name && left.owner == right.owner &&
               left.gitHttpsUrl == right.gitHttpsUrl && left.gitSshUrl == right.gitSshUrl;
    }
};

enum class GitServiceNotificationTargetType : uint8_t { commit, issue, pullRequest };

struct RemoteServiceNotification {
    QString id;
    QString title;
    QDateTime date;
    bool unread = false;
    QString repositoryFullName;
    QUrl repositoryAvatarUrl;
    GitServiceNotificationTargetType targetType = GitServiceNotificationTargetType::issue;
    QString targetId;
    QUrl targetUrl;
    friend bool operator==(const RemoteServiceNotification&, const RemoteServiceNotification&) = default;
};

struct OAuthToken {
    QString token;
    std::optional<QString> refreshToken;
    // The moment the access token stops being valid, in UTC.
    std::optional<QDateTime> expirationTimeUtc;
    friend bool operator==(const OAuthToken&, const OAuthToken&) = default;
};
