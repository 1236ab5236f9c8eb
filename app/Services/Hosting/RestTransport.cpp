/*
 * Turns an ApiRequest into an HTTP exchange and sorts the outcome into a body or a kind of error.
 * request builds the URL, headers and body, lets the connection's authentication add its
 * credentials, then calls send once and again for each redirect it accepts. Only a final status
 * from 200 to 299 succeeds; an error body is kept when it is labelled and parses as JSON.
 * jsonRequest adds the parsing of a successful body. Nothing is shared between calls except what
 * the connection itself holds.
 */
#include "Services/Hosting/RestTransport.h"

#include <memory>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "Extensions/Stopwatch.h"
#include "Platform/BundleResources.h"
#include "Platform/Log.h"

namespace {

constexpr int kTimeoutMilliseconds = 60000;
constexpr int kMaximumRedirects = 10;

// Keeps no cookie: every call starts clean.
class NoCookies final : public QNetworkCookieJar {
public:
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
};

// Used for the log and the notFound error, which must not show query values or a user name and
// password held in the address.
QString urlWithoutQuery(const QUrl& url) {
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString();
}

// An absent port counts as the scheme's default, so an https address without a port and one with
// :443 are the same origin.
bool sameOrigin(const QUrl& left, const QUrl& right) {
    return left.scheme().compare(right.scheme(), Qt::CaseInsensitive) == 0 &&
           left.host().compare(right.host(), Qt::CaseInsensitive) == 0 &&
           left.port(left.scheme() == QLatin1String("https") ? 443 : 80) ==
               right.port(right.scheme() == QLatin1String("https") ? 443 : 80);
}

// Used for URL queries and form bodies alike. The map gives the names in sorted order, and a space
// is encoded as %20: page "2" and q "a b" give page=2&q=a%20b.
QByteArray formBody(const std::map<QString, QString>& parameters) {
    QByteArray body;
    for (const auto& [name, value] : parameters) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

// answered is false when no HTTP status came back; the other fields then keep their defaults.
// redirect is valid only for a 3xx status with a target.
struct Answer {
    bool answered = false;
    int status = 0;
    QByteArray body;
    RestTransport::Headers headers;
    QUrl redirect;
};

Answer send(QNetworkAccessManager& manager, const QNetworkRequest& request, const QByteArray& method,
            const QByteArray& body) {
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply has already finished, its signal will not come again and the loop would never
    // quit. While it runs, user input is held back, but timers and other events of this thread are
    // still handled.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    Answer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error such as 404 does have a status and counts as an answer; a refused connection
    // or failed host lookup has none.
    if (!status.isValid())
        return answer;
    answer.answered = true;
    answer.status = status.toInt();
    answer.body = reply->readAll();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        // The first value fills the new empty entry; further ones under the same spelling are
        // joined, so "a" and "b" become "a, b".
        QString& text = answer.headers[QString::fromLatin1(name)];
        text = text.isEmpty() ? QString::fromUtf8(value)
                              : text + QStringLiteral(", ") + QString::fromUtf8(value);
    }
    if (answer.status >= 300 && answer.status < 400) {
        const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        // A relative target is resolved against the URL just requested, which may itself be the
        // result of an earlier redirect.
        if (location.isValid())
            answer.redirect = request.url().resolved(location.toUrl());
    }
    return answer;
}

// The map's keys keep the server's spelling, so a plain find would miss "content-type" when asked
// for "Content-Type".
std::optional<QString> headerValue(const RestTransport::Headers& headers, const QString& name) {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

} // namespace

namespace RestTransport {

// A path of "/api/" with the slug "user" gives "/api/user"; an empty slug leaves "/api". setPath
// takes decoded text, so a "%" in the slug stands for itself. The address's own query is dropped
// here and put back by request.
QUrl resourceUrl(const QUrl& serverUrl, const QString& slug) {
    QUrl url = serverUrl;
    QString path = url.path();
    while (path.endsWith('/'))
        path.chop(1);
    QString tail = slug;
    if (!tail.isEmpty() && !tail.startsWith('/'))
        tail.prepend('/');
    url.setPath(path + tail);
    return url.adjusted(QUrl::RemoveQuery);
}

RestResult<RawResponse> request(const RestServiceConnection& connection, const ApiRequest& apiRequest,
                                bool jsonRequest) {
    const Stopwatch stopwatch{QString()};
    const QUrl resource = resourceUrl(connection.serverUrl(), apiRequest.slug);
    if (!resource.isValid() || resource.host().isEmpty())
        return std::unexpected(RestServiceError::of(RestServiceError::Kind::couldNotConnectToServer));

    // The server address may carry a query of its own, which stays in front: "a=1" with the
    // parameter page=2 gives "a=1&page=2".
    QString query = connection.serverUrl().query(QUrl::FullyEncoded);
    QByteArray body;
    QNetworkRequest request;
    request.setRawHeader("User-Agent", bundleApplicationInfo().toUtf8());
    if (jsonRequest)
        request.setRawHeader("Accept", "application/json; charset=utf-8");
    // GET and DELETE carry the parameters in the URL and ignore data. For other methods data
    // becomes the JSON body and the parameters are not sent; without data they form the body.
    if (apiRequest.httpMethod == HTTPMethod::GET || apiRequest.httpMethod == HTTPMethod::DELETE) {
        const QByteArray items = formBody(apiRequest.parameters);
        if (!items.isEmpty())
            query += (query.isEmpty() ? QString() : QStringLiteral("&")) + QString::fromLatin1(items);
    } else if (apiRequest.data) {
        request.setRawHeader("Content-Type", "application/json; charset=utf-8");
        body = QByteArray::fromStdString(apiRequest.data->dump());
    } else {
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        body = formBody(apiRequest.parameters);
    }
    QUrl url = resource;
    if (!query.isEmpty())
        url.setQuery(query);
    request.setUrl(url);
    request.setTransferTimeout(kTimeoutMilliseconds);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Qt must hand back each 3xx answer unfollowed, or the loop below could not remove credentials
    // or refuse a downgrade.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // Authorizing may read the keychain or renew a token. If it fails, nothing is sent; a
    // connection without authentication sends the request without credentials.
    if (const auto& authentication = connection.authentication();
        authentication && !authentication->authorize(request))
        return std::unexpected(RestServiceError::of(RestServiceError::Kind::authorizationLoadingError));

    QNetworkAccessManager manager;
    // The manager takes ownership of the jar and deletes it.
    manager.setCookieJar(new NoCookies);
    manager.setCache(nullptr);
    QByteArray method = httpMethodText(apiRequest.httpMethod).toLatin1();
    Answer answer = send(manager, request, method, body);
    // When the limit is reached or a redirect is refused, the 3xx answer stays the last one and is
    // reported as an error below.
    for (int hop = 0; answer.answered && answer.redirect.isValid() && hop < kMaximumRedirects; ++hop) {
        const QUrl from = request.url();
        const QUrl& to = answer.redirect;
        if (from.scheme() == QLatin1String("https") && to.scheme() != QLatin1String("https"))
            break;
        if (!sameOrigin(from, to)) {
            // A null value removes the header. The same request object serves all later hops, so
            // the credentials stay off even if a redirect leads back to the first origin.
            request.setRawHeader("Authorization", QByteArray());
            request.setRawHeader("Private-Token", QByteArray());
        }
        // A DELETE answered with 302 continues as a GET without a body, while 307 and 308 repeat
        // the method and body unchanged.
        if (answer.status == 303 || ((answer.status == 301 || answer.status == 302) && method != "GET")) {
            method = "GET";
            body.clear();
            request.setRawHeader("Content-Type", QByteArray());
        }
        request.setUrl(to);
        answer = send(manager, request, method, body);
    }
    if (!answer.answered)
        return std::unexpected(RestServiceError::of(RestServiceError::Kind::couldNotConnectToServer));

    const QString resourceText = urlWithoutQuery(resource);
    TARN_LOG_DEBUG("{}ms: {} {} ({})", stopwatch.elapsedMilliseconds(), QString::fromLatin1(method),
                   resourceText, answer.status);
    if (answer.status >= 200 && answer.status <= 299)
        return RawResponse{std::move(answer.body), std::move(answer.headers)};

    TARN_LOG_WARNING("Http error: {} {}", resourceText, answer.status);
    // Decided before the body is looked at, so a 404 is notFound even when the service explains it
    // in JSON.
    if (answer.status == 404)
        return std::unexpected(RestServiceError::notFound(QUrl(resourceText)));
    const std::optional<QString> contentType = headerValue(answer.headers, QStringLiteral("Content-Type"));
    if (contentType && contentType->startsWith(QLatin1String("application/json"))) {
        // The last argument turns exceptions off; malformed text yields a discarded value instead.
        nlohmann::json parsed = nlohmann::json::parse(
            answer.body.constData(), answer.body.constData() + answer.body.size(), nullptr, false);
        if (parsed.is_discarded())
            return std::unexpected(RestServiceError::of(RestServiceError::Kind::jsonParseError));
        return std::unexpected(RestServiceError::remoteServiceJsonError(std::move(parsed)));
    }
    return std::unexpected(RestServiceError::httpError(answer.status));
}

RestResult<JsonResponse> jsonRequest(const RestServiceConnection& connection, const ApiRequest& apiRequest) {
    RestResult<RawResponse> raw = request(connection, apiRequest, true);
    if (!raw)
        return std::unexpected(raw.error());
    nlohmann::json parsed = nlohmann::json::parse(raw->body.constData(),
                                                  raw->body.constData() + raw->body.size(), nullptr, false);
    // An empty body or a bare value such as 12 fails here as well, even though the HTTP status was
    // a success.
    if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_array())) {
        TARN_LOG_ERROR("Cannot parse json in the server response content");
        return std::unexpected(RestServiceError::of(RestServiceError::Kind::jsonParseError));
    }
    return JsonResponse{std::move(parsed), std::move(raw->headers)};
}

} // namespace RestTransport
