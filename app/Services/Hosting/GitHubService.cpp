/*
 * Talks to GitHub for the user, repositories and notifications, and turns a sign-in code into a
 * token. Resource paths pass through one helper that adds the Enterprise prefix, and the list
 * requests return pagers whose closures hold their own client and the finished path. Each
 * notification is decoded from its API form, with its target address rewritten to the web page a
 * person can open.
 */
#include "Services/Hosting/GitHubService.h"

#include "Platform/Log.h"
#include "Services/Hosting/GiteaService.h"
#include "Services/Hosting/HostingEndpoints.h"

namespace {

// "yyyy-MM-ddTHH:mm:ssZ", read as UTC from the start: read on the local clock first, a time in the hour
// that the clock skips in spring would not exist and be lost.
std::optional<QDateTime> readTime(const QString& text) {
    // The slices are taken before the length is checked, which is harmless as left and mid accept
    // short text; nothing is used until the test below passes. In "2024-03-31T02:30:00Z" the date
    // is characters 0 to 9, T is at 10, the time at 11 to 18 and Z at 19. Fractions of a second or
    // a numeric offset change the length or the last character and are rejected.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (text.size() != 20 || text.at(10) != QLatin1Char('T') || text.at(19) != QLatin1Char('Z') ||
        !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

GitHubService::GitHubService(std::shared_ptr<RestServiceConnection> connection, bool gitHubEnterprise)
    : GitRestService(std::move(connection))
    , gitHubEnterprise_(gitHubEnterprise) {}

// Each resource must start with a slash: "/user" stays as it is for the cloud and becomes
// "/api/v3/user" for Enterprise. Apply it once per path, or the prefix is doubled.
QString GitHubService::path(const QString& resource) const {
    return gitHubEnterprise_ ? QStringLiteral("/api/v3") + resource : resource;
}

RestServiceError GitHubService::errorFromJson(const nlohmann::json& body) const {
    if (const std::optional<QString> message = JsonRead::text(body, "message"))
        return RestServiceError::remoteServiceError(QStringLiteral("GitHub error: ") + *message);
    return RestServiceError::remoteServiceJsonError(body);
}

// Login and avatar are required; the display name and the profile link may be absent.
std::optional<User> GitHubService::decodeUser(const nlohmann::json& value) {
    const std::optional<QString> login = JsonRead::text(value, "login");
    const std::optional<QUrl> avatar = JsonRead::url(value, "avatar_url");
    if (!login || !avatar)
        return std::nullopt;
    return User{*login, JsonRead::text(value, "name"), avatar, JsonRead::url(value, "html_url")};
}

RestResult<User> GitHubService::requestUser() {
    return RestServiceBase::requestUser(path(QStringLiteral("/user")), &GitHubService::decodeUser);
}

// Sends nothing itself: the closure makes the request when the pager calls it. It captures a
// client of its own and the finished path rather than this object, so the pager may outlive the
// service.
std::unique_ptr<Paged<GitServiceRepository>> GitHubService::repositoryPager(const QString& resource) const {
    auto client = std::make_shared<GitHubService>(connection(), gitHubEnterprise_);
    const QString slug = path(resource);
    return std::make_unique<Paginator<GitServiceRepository>>([client, slug](int page, int pageSize) {
        ApiRequest request(HTTPMethod::GET, slug);
        request.parameters = {{QStringLiteral("page"), QString::number(page)},
                              {QStringLiteral("per_page"), QString::number(pageSize)}};
        // Repositories go through the decoder of GiteaService, so a change to that decoder also
        // changes what is read here.
        return decodeArray<GitServiceRepository>(client->request(request), &GiteaService::decodeRepository,
                                                 ListElements::anyValues);
    });
}

std::unique_ptr<Paged<GitServiceRepository>> GitHubService::requestRepositories() {
    return repositoryPager(QStringLiteral("/user/repos"));
}

std::unique_ptr<Paged<GitServiceRepository>> GitHubService::requestStarredRepositories() {
    return repositoryPager(QStringLiteral("/user/starred"));
}

// The steps work on plain text, and each replacement keeps a slash so that the next pattern still
// matches: "/api/v3/repos/o/r/pulls/7" becomes "/repos/o/r/pulls/7", then "/o/r/pulls/7", then
// "/o/r/pull/7". An issue path needs no last step, as "/issues/" is the same in both forms.
QString GitHubService::webAddress(QString apiAddress) {
    apiAddress.replace(QStringLiteral("://api."), QStringLiteral("://"));
    apiAddress.replace(QStringLiteral("/api/v3/"), QStringLiteral("/"));
    apiAddress.replace(QStringLiteral("/repos/"), QStringLiteral("/"));
    apiAddress.replace(QStringLiteral("/commits/"), QStringLiteral("/commit/"));
    apiAddress.replace(QStringLiteral("/pulls/"), QStringLiteral("/pull/"));
    return apiAddress;
}

// Works in two stages: first all fields are read and checked together, then the target's id and
// link are derived from the rewritten address. A failure in either stage logs a warning and gives
// no notification.
std::optional<RemoteServiceNotification> GitHubService::decodeNotification(const nlohmann::json& value) {
    const auto unreadable = [] {
        // This text is what support tools grep for.
        TARN_LOG_AS(::spdlog::level::warn, "decodeNotification", "Cannot parse RemoteServiceNotification");
        return std::optional<RemoteServiceNotification>();
    };
    const std::optional<QString> id = JsonRead::text(value, "id");
    const nlohmann::json* subject = JsonRead::object(value, "subject");
    const std::optional<bool> unread = JsonRead::boolean(value, "unread");
    // Must come before the reads below, which dereference subject.
    if (!id || !subject || !unread)
        return unreadable();
    const std::optional<QString> title = JsonRead::text(*subject, "title");
    const std::optional<QString> updated = JsonRead::text(value, "updated_at");
    const std::optional<QDateTime> date = updated ? readTime(*updated) : std::nullopt;
    const std::optional<QString> url = JsonRead::text(*subject, "url");
    const std::optional<QString> type = JsonRead::text(*subject, "type");
    const nlohmann::json* repository = JsonRead::object(value, "repository");
    const std::optional<QString> fullName =
        repository ? JsonRead::text(*repository, "full_name") : std::nullopt;
    const nlohmann::json* owner = repository ? JsonRead::object(*repository, "owner") : nullptr;
    const std::optional<QUrl> avatar = owner ? JsonRead::url(*owner, "avatar_url") : std::nullopt;
    // Stays empty for a missing type or one not named here, and the notification is then dropped
    // as unreadable. A new kind of target needs a branch here and, if its web path differs from
    // its API path, a step in webAddress.
    std::optional<GitServiceNotificationTargetType> targetType;
    if (type == QLatin1String("Issue"))
        targetType = GitServiceNotificationTargetType::issue;
    else if (type == QLatin1String("PullRequest"))
        targetType = GitServiceNotificationTargetType::pullRequest;
    else if (type == QLatin1String("Commit"))
        targetType = GitServiceNotificationTargetType::commit;
    if (!title || !date || !url || !fullName || !avatar || !targetType)
        return unreadable();
    // The id is taken from the web form, the same text that the link is parsed from, so the two
    // refer to one page.
    const QString web = webAddress(*url);
    const std::optional<QString> targetId = GiteaService::lastPathSegment(web);
    if (!targetId) {
        // This text is what support tools grep for.
        TARN_LOG_WARNING("Cannot parse targetId in '{}'", web);
        return std::nullopt;
    }
    const std::optional<QUrl> targetUrl = JsonRead::parseUrl(web);
    if (!targetUrl) {
        // This text is what support tools grep for.
        TARN_LOG_WARNING("Cannot parse url in RemoteServiceNotification");
        return std::nullopt;
    }
    return RemoteServiceNotification{*id,     *title,      *date,     *unread,   *fullName,
                                     *avatar, *targetType, *targetId, *targetUrl};
}

// With all=true GitHub also sends notifications already read, so the unread flag of each one has
// to be decoded and kept.
std::unique_ptr<Paged<RemoteServiceNotification>> GitHubService::requestNotifications() {
    auto client = std::make_shared<GitHubService>(connection(), gitHubEnterprise_);
    const QString slug = path(QStringLiteral("/notifications"));
    return std::make_unique<Paginator<RemoteServiceNotification>>([client, slug](int, int) {
        ApiRequest request(HTTPMethod::GET, slug);
        request.parameters = {{QStringLiteral("all"), QStringLiteral("true")}};
        return decodeArray<RemoteServiceNotification>(
            client->request(request), &GitHubService::decodeNotification, ListElements::anyValues);
    });
}

RestResult<OAuthToken> GitHubAuthenticationService::requestAccessToken(const QString& code,
                                                                       const QString& state) const {
    ApiRequest request(HTTPMethod::POST, QStringLiteral("/login/oauth/access_token"));
    request.parameters = {{QStringLiteral("client_id"), HostingEndpoints::gitHubClientId()},
                          {QStringLiteral("client_secret"), HostingEndpoints::gitHubClientSecret()},
                          {QStringLiteral("code"), code},
                          {QStringLiteral("state"), state}};
    // The local variable hides the inherited method of the same name, hence this->.
    return decodeObject<OAuthToken>(
        this->request(request),
        [](const nlohmann::json& value) -> std::optional<OAuthToken> {
            const std::optional<QString> token = JsonRead::text(value, "access_token");
            if (!token)
                return std::nullopt;
            // Only the access token is read; the refresh token and expiry time stay empty, so code
            // that uses the result must not count on either.
            return OAuthToken{*token, std::nullopt, std::nullopt};
        },
        QStringLiteral("OAuthToken"));
}
