/*
 * Reads a Gitea server's JSON answers into users, repositories and notifications, and hands lists
 * out as pagers. The static decoders do the reading and give nothing when a field they need cannot
 * be read, so a half-filled value never leaves them. A pager keeps its own client over the shared
 * connection, builds a request whenever a page is asked for and passes the answer, with the
 * matching decoder, to decodeArray. The service itself keeps no state between calls.
 */
#include "Services/Hosting/GiteaService.h"

#include "Platform/Log.h"

namespace {

// Qt also accepts a time without a zone and would take it as local time, so the length check turns
// that form away: "2024-05-01T10:20:30" has 19 characters and is refused, while the same text with
// a closing Z has 20 and passes. The result is in UTC, so dates from servers in different zones
// can be compared and sorted.
std::optional<QDateTime> readTime(const QString& text) {
    // "yyyy-MM-dd'T'HH:mm:ssZ": the zone as +hhmm, -hh:mm or Z.
    QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid() || text.size() < 20)
        return std::nullopt;
    return time.toUTC();
}

} // namespace

RestServiceError GiteaService::errorFromJson(const nlohmann::json& body) const {
    // The server's own message is preferred; a body without one is passed on whole, so the caller
    // still gets something to show.
    if (const std::optional<QString> message = JsonRead::text(body, "message"))
        return RestServiceError::remoteServiceError(QStringLiteral("Gittea error: ") + *message);
    return RestServiceError::remoteServiceJsonError(body);
}

std::optional<User> GiteaService::decodeUser(const nlohmann::json& value, const QUrl& serverUrl) {
    const std::optional<QString> login = JsonRead::text(value, "login");
    const std::optional<QUrl> avatar = JsonRead::url(value, "avatar_url");
    // Login and avatar are required, while a missing full_name falls back to the login in the
    // value built below.
    if (!login || !avatar)
        return std::nullopt;
    // The profile page is not read from the answer but built from the login: "ann" gives the path
    // "/ann" on the given server.
    return User{*login, JsonRead::text(value, "full_name").value_or(*login), avatar,
                RestTransport::resourceUrl(serverUrl, QStringLiteral("/") + *login)};
}

RestResult<User> GiteaService::requestUser() {
    const QUrl server = connection()->serverUrl();
    // The decoder needs the server address to build the profile page, so the lambda carries its
    // own copy of it.
    return RestServiceBase::requestUser(
        QStringLiteral("/api/v1/user"),
        [server](const nlohmann::json& value) { return decodeUser(value, server); });
}

std::optional<GitServiceRepository> GiteaService::decodeRepository(const nlohmann::json& value) {
    const std::optional<QString> name = JsonRead::text(value, "name");
    const std::optional<QUrl> ssh = JsonRead::url(value, "ssh_url");
    const std::optional<QUrl> https = JsonRead::url(value, "clone_url");
    const nlohmann::json* owner = JsonRead::object(value, "owner");
    // The owner is checked here because the next reads dereference it; the pointer leads into
    // value and is good only as long as value is.
    if (!name || !ssh || !https || !owner)
        return std::nullopt;
    const std::optional<QString> login = JsonRead::text(*owner, "login");
    const std::optional<QString> avatar = JsonRead::text(*owner, "avatar_url");
    if (!login || !avatar)
        return std::nullopt;
    // The avatar's text must be present, but one that does not parse as an address only leaves the
    // repository without a picture. decodeUser is stricter and gives up in that case.
    return GitServiceRepository{*name, *login, JsonRead::parseUrl(*avatar), *https, *ssh};
}

std::optional<QString> GiteaService::lastPathSegment(const QString& text) {
    // For ".../issues/12" the slash before 12 is the last one, so the result is "12".
    const qsizetype slash = text.lastIndexOf('/');
    if (slash < 0)
        return std::nullopt;
    return text.mid(slash + 1);
}

std::optional<RemoteServiceNotification> GiteaService::decodeNotification(const nlohmann::json& value) {
    const auto unreadable = [] {
        // This text is what support tools grep for.
        TARN_LOG_AS(::spdlog::level::warn, "decodeNotification", "Cannot parse RemoteServiceNotification");
        return std::optional<RemoteServiceNotification>();
    };
    const nlohmann::json* id = JsonRead::member(value, "id");
    const nlohmann::json* subject = JsonRead::object(value, "subject");
    const nlohmann::json* repository = JsonRead::object(value, "repository");
    // The id must be a JSON integer, since it is read as int64_t at the end; an id sent as text
    // makes the notification unreadable.
    if (!id || !id->is_number_integer() || !subject || !repository)
        return unreadable();
    const std::optional<QString> title = JsonRead::text(*subject, "title");
    const std::optional<QString> updated = JsonRead::text(value, "updated_at");
    // A missing and a malformed time both end up as an empty date, which the joint check below
    // refuses.
    const std::optional<QDateTime> date = updated ? readTime(*updated) : std::nullopt;
    const std::optional<bool> unread = JsonRead::boolean(value, "unread");
    const std::optional<QString> fullName = JsonRead::text(*repository, "full_name");
    const nlohmann::json* owner = JsonRead::object(*repository, "owner");
    const std::optional<QUrl> avatar = owner ? JsonRead::url(*owner, "avatar_url") : std::nullopt;
    const std::optional<QString> type = JsonRead::text(*subject, "type");
    const std::optional<QString> url = JsonRead::text(*subject, "url");
    // Stays empty for a type not listed here and for a missing one, as an empty optional equals no
    // text. Such a notification is then dropped as unreadable.
    std::optional<GitServiceNotificationTargetType> targetType;
    if (type == QLatin1String("Issue"))
        targetType = GitServiceNotificationTargetType::issue;
    else if (type == QLatin1String("Pull"))
        targetType = GitServiceNotificationTargetType::pullRequest;
    else if (type == QLatin1String("Commit"))
        targetType = GitServiceNotificationTargetType::commit;
    // All optionals are checked together before any is dereferenced; a new required field belongs
    // in this condition too.
    if (!title || !date || !unread || !fullName || !avatar || !targetType || !url)
        return unreadable();
    const std::optional<QString> targetId = lastPathSegment(*url);
    if (!targetId) {
        // This text is what support tools grep for.
        TARN_LOG_WARNING("Cannot parse targetId in '{}'", *url);
        return std::nullopt;
    }
    QString web = *url;
    // Turns the interface's address into that of the web page: a path
    // "/api/v1/repos/ann/app/issues/7" becomes "/ann/app/issues/7". The host stays as the server
    // gave it.
    web.remove(QStringLiteral("/api/v1/repos"));
    const std::optional<QUrl> targetUrl = JsonRead::parseUrl(web);
    if (!targetUrl) {
        // This text is what support tools grep for.
        TARN_LOG_WARNING("Cannot parse url in RemoteServiceNotification");
        return std::nullopt;
    }
    return RemoteServiceNotification{QString::number(id->get<int64_t>()),
                                     *title,
                                     *date,
                                     *unread,
                                     *fullName,
                                     *avatar,
                                     *targetType,
                                     *targetId,
                                     *targetUrl};
}

std::unique_ptr<Paged<GitServiceRepository>> GiteaService::repositoryPager(const QString& path) const {
    std::shared_ptr<RestServiceConnection> link = connection();
    // The pager may outlive this service, so its lambda shares a second client on the same
    // connection and does not capture this.
    auto client = std::make_shared<GiteaService>(link);
    return std::make_unique<Paginator<GitServiceRepository>>([client, path](int page, int pageSize) {
        ApiRequest request(HTTPMethod::GET, path);
        request.parameters = {{QStringLiteral("page"), QString::number(page)},
                              {QStringLiteral("limit"), QString::number(pageSize)}};
        // The request goes through the client, while the decoder is static and needs none. A
        // change to decodeRepository therefore shows in both the own and the starred list.
        return decodeArray<GitServiceRepository>(client->request(request), &GiteaService::decodeRepository,
                                                 ListElements::objectsOnly);
    });
}

std::unique_ptr<Paged<GitServiceRepository>> GiteaService::requestRepositories() {
    return repositoryPager(QStringLiteral("/api/v1/user/repos"));
}

std::unique_ptr<Paged<GitServiceRepository>> GiteaService::requestStarredRepositories() {
    return repositoryPager(QStringLiteral("/api/v1/user/starred"));
}

std::unique_ptr<Paged<RemoteServiceNotification>> GiteaService::requestNotifications() {
    auto client = std::make_shared<GiteaService>(connection());
    return std::make_unique<Paginator<RemoteServiceNotification>>([client](int, int) {
        ApiRequest request(HTTPMethod::GET, QStringLiteral("/api/v1/notifications"));
        // Asks for read notifications as well as unread ones, so the decoder's unread flag is what
        // tells them apart.
        request.parameters = {{QStringLiteral("all"), QStringLiteral("true")}};
        return decodeArray<RemoteServiceNotification>(
            client->request(request), &GiteaService::decodeNotification, ListElements::objectsOnly);
    });
}
