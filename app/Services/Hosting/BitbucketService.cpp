/*
 * Reads the signed-in user and the repositories of every listed workspace, and trades a sign-in
 * code or refresh token for an OAuth token. A listing first asks for the workspaces, turns each
 * into a slug, then walks the numbered pages of that slug and gathers what decodes into one sorted
 * page. A workspace or repository that can't be read is logged and left out, while a failed
 * request or a malformed repository page ends the whole listing with an error. The pager holds its
 * own client over the same connection.
 */
#include "Services/Hosting/BitbucketService.h"

#include <algorithm>

#include "Platform/Log.h"
#include "Services/Hosting/HostingEndpoints.h"

namespace {

// The text goes in as an argument, not as the format string, so braces in it would be printed as
// they stand.
void logDecode(const char* message) {
    TARN_LOG_ERROR("{}", message);
}

// Only the slug is used afterwards, but uuid and type must be readable too: a workspace without
// them counts as malformed, and none of its repositories are listed.
std::optional<QString> workspaceSlug(const nlohmann::json& element) {
    const nlohmann::json* workspace = JsonRead::object(element, "workspace");
    if (!workspace) {
        logDecode("Failed to find workspace in bitbucket workspace_access");
        return std::nullopt;
    }
    const std::optional<QString> uuid = JsonRead::text(*workspace, "uuid");
    if (!uuid) {
        logDecode("Failed to find uuid in bitbucket workspace_base");
        return std::nullopt;
    }
    const std::optional<QString> slug = JsonRead::text(*workspace, "slug");
    if (!slug) {
        logDecode("Failed to find slug in bitbucket workspace_base");
        return std::nullopt;
    }
    if (!JsonRead::text(*workspace, "type")) {
        logDecode("Failed to find type in bitbucket workspace_base");
        return std::nullopt;
    }
    return slug;
}

} // namespace

// Takes the text from error.message; a body without it is passed on whole, so that its content
// isn't lost.
RestServiceError BitbucketService::errorFromJson(const nlohmann::json& body) const {
    const nlohmann::json* error = JsonRead::object(body, "error");
    const std::optional<QString> message = error ? JsonRead::text(*error, "message") : std::nullopt;
    if (!message)
        return RestServiceError::remoteServiceJsonError(body);
    // The match is on the server's own wording and is case-sensitive. If that wording changes, the
    // user sees the server's text behind the general prefix below instead of the name of the
    // scope.
    if (message->contains(QLatin1String("lack one or more required privilege scopes")))
        return RestServiceError::remoteServiceError(
            QStringLiteral("Access to Bitbucket repositories requires 'read:workspace:bitbucket' scope"));
    return RestServiceError::remoteServiceError(QStringLiteral("Bitbucket error: ") + *message);
}

// The user name and the avatar link are required; the display name and the profile link may be
// absent.
std::optional<User> BitbucketService::decodeUser(const nlohmann::json& value) {
    const std::optional<QString> username = JsonRead::text(value, "username");
    const nlohmann::json* links = JsonRead::object(value, "links");
    const nlohmann::json* avatar = links ? JsonRead::object(*links, "avatar") : nullptr;
    const std::optional<QUrl> avatarUrl = avatar ? JsonRead::url(*avatar, "href") : std::nullopt;
    if (!username || !avatarUrl)
        return std::nullopt;
    // Dereferencing links needs no check here: avatarUrl can only be set when links was found.
    const nlohmann::json* html = JsonRead::object(*links, "html");
    return User{*username, JsonRead::text(value, "display_name"), avatarUrl,
                html ? JsonRead::url(*html, "href") : std::nullopt};
}

RestResult<User> BitbucketService::requestUser() {
    return RestServiceBase::requestUser(QStringLiteral("/2.0/user"), &BitbucketService::decodeUser);
}

// Every field but the avatar's place in the result is mandatory in the same way: the first one
// that fails is logged by name and the repository is dropped. The order of the checks matters, as
// later steps dereference what earlier ones found.
std::optional<GitServiceRepository> BitbucketService::decodeRepository(const nlohmann::json& value) {
    const std::optional<QString> name = JsonRead::text(value, "name");
    if (!name) {
        logDecode("Failed to find name in bitbucket repository");
        return std::nullopt;
    }
    const nlohmann::json* owner = JsonRead::object(value, "owner");
    const std::optional<QString> ownerName = owner ? JsonRead::text(*owner, "display_name") : std::nullopt;
    if (!ownerName) {
        logDecode("Failed to find owner.display_name in bitbucket repository");
        return std::nullopt;
    }
    // A set ownerName proves that owner isn't null.
    const nlohmann::json* ownerLinks = JsonRead::object(*owner, "links");
    const nlohmann::json* avatar = ownerLinks ? JsonRead::object(*ownerLinks, "avatar") : nullptr;
    const std::optional<QUrl> avatarUrl = avatar ? JsonRead::url(*avatar, "href") : std::nullopt;
    if (!avatarUrl) {
        logDecode("Failed to find owner.links.avatar in bitbucket repository");
        return std::nullopt;
    }
    const nlohmann::json* links = JsonRead::object(value, "links");
    const nlohmann::json* clone = links ? JsonRead::member(*links, "clone") : nullptr;
    // The type of each item is checked before cloneLink gets the list. An empty array passes this
    // test, as all_of is true for no items, and is left for the ssh check to judge.
    if (!clone || !clone->is_array() ||
        !std::all_of(clone->begin(), clone->end(), [](const auto& item) { return item.is_object(); })) {
        logDecode("Failed to find links.clone in bitbucket repository");
        return std::nullopt;
    }
    const std::optional<QUrl> ssh = JsonRead::cloneLink(*clone, QStringLiteral("ssh"));
    if (!ssh) {
        logDecode("Failed to find name.ssh.href in bitbucket repository");
        return std::nullopt;
    }
    const std::optional<QUrl> https = JsonRead::cloneLink(*clone, QStringLiteral("https"));
    if (!https) {
        logDecode("Failed to find name.https.href in bitbucket repository");
        return std::nullopt;
    }
    return GitServiceRepository{*name, *ownerName, avatarUrl, *https, *ssh};
}

// Runs its requests one after another and returns only when the last has been answered, so the
// caller waits for all workspaces. An error on any page discards what was gathered before it.
RestResult<RestPage<GitServiceRepository>> BitbucketService::listRepositories() const {
    const RestResult<RestTransport::JsonResponse> workspaces =
        request(ApiRequest(HTTPMethod::GET, QStringLiteral("/2.0/user/workspaces")));
    if (!workspaces)
        return std::unexpected(workspaces.error());
    if (!workspaces->value.is_object())
        return std::unexpected(
            RestServiceError::parseError(QStringLiteral("The result is not a json object")));
    std::vector<QString> slugs;
    // A missing or malformed list of workspaces isn't an error: slugs stays empty, no further
    // request is sent and the result is an empty page. One item that isn't an object is enough to
    // pass over the whole list.
    if (const nlohmann::json* values = JsonRead::member(workspaces->value, "values");
        values && values->is_array() &&
        std::all_of(values->begin(), values->end(), [](const auto& item) { return item.is_object(); })) {
        for (const nlohmann::json& element : *values) {
            if (std::optional<QString> slug = workspaceSlug(element))
                slugs.push_back(*slug);
        }
    }

    RestPage<GitServiceRepository> listed;
    std::vector<GitServiceRepository>& repositories = listed.elements;
    for (const QString& slug : slugs) {
        // Page numbers start at 1. With size 250, 250 / 100 is 2, so pages 1 and 2 go on and page
        // 3 ends the loop. With size 200 a third page is still requested, which adds nothing if it
        // is empty. Size is read anew from each answer, so the end follows the latest one.
        for (int64_t page = 1;; ++page) {
            ApiRequest pageRequest(HTTPMethod::GET, QStringLiteral("/2.0/repositories/") + slug);
            pageRequest.parameters = {{QStringLiteral("page"), QString::number(page)},
                                      {QStringLiteral("pagelen"), QString::number(pageLength)}};
            const RestResult<RestTransport::JsonResponse> answer = request(pageRequest);
            if (!answer)
                return std::unexpected(answer.error());
            if (!answer->value.is_object())
                return std::unexpected(
                    RestServiceError::parseError(QStringLiteral("The result is not a json object")));
            // Both size and values are required on every page: without size the loop would have no
            // end condition. Each has its own log line, but the caller gets the same parse error
            // for either.
            const std::optional<int64_t> size = JsonRead::integer(answer->value, "size");
            if (!size)
                logDecode("Cannot parse 'size'");
            const nlohmann::json* values = JsonRead::member(answer->value, "values");
            const bool listOfObjects = values && values->is_array() &&
                                       std::all_of(values->begin(), values->end(),
                                                   [](const auto& item) { return item.is_object(); });
            if (size && !listOfObjects)
                logDecode("Cannot parse 'values'");
            if (!size || !listOfObjects)
                return std::unexpected(
                    RestServiceError::parseError(QStringLiteral("BitbucketRepositoriesResponse json")));
            // Counted before decoding, so elements that decodeRepository rejects are included.
            listed.sentCount += values->size();
            for (const nlohmann::json& element : *values) {
                if (std::optional<GitServiceRepository> repository = decodeRepository(element))
                    repositories.push_back(std::move(*repository));
            }
            // Pages 1 to size / 100 + 1; a negative size reads one page only.
            if (!(page - 1 < *size / pageLength))
                break;
        }
    }
    // Sorting waits until all workspaces are read, as each brings its own run of names. Names that
    // differ only in case, such as "Tools" and "tools", compare equal and keep the order in which
    // they arrived.
    std::stable_sort(repositories.begin(), repositories.end(), [](const auto& left, const auto& right) {
        return left.name.compare(right.name, Qt::CaseInsensitive) < 0;
    });
    return listed;
}

// The closure shares ownership of a new client, so the pager may outlive this service. It ignores
// the page number and size it is given: each call reads the full list again, and the server is
// asked for pageLength items whatever the number passed here.
std::unique_ptr<Paged<GitServiceRepository>> BitbucketService::requestRepositories() {
    auto client = std::make_shared<BitbucketService>(connection());
    return std::make_unique<Paginator<GitServiceRepository>>(
        [client](int, int) { return client->listRepositories(); }, 10000);
}

// No separate starred list is requested; the caller gets the same repositories as from
// requestRepositories.
std::unique_ptr<Paged<GitServiceRepository>> BitbucketService::requestStarredRepositories() {
    return requestRepositories();
}

RestResult<OAuthToken> BitbucketAuthenticationService::requestAccessToken(const QString& code,
                                                                          const QUrl& redirectUri) const {
    return exchange({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                     {QStringLiteral("code"), code},
                     {QStringLiteral("redirect_uri"), redirectUri.toString()}});
}

RestResult<OAuthToken> BitbucketAuthenticationService::renewAccessToken(const QString& refreshToken) const {
    return exchange({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                     {QStringLiteral("refresh_token"), refreshToken}});
}

// Shared by both grants, which differ only in their parameters; the answer is decoded alike, so a
// renewal must bring a new refresh token as well.
RestResult<OAuthToken> BitbucketAuthenticationService::exchange(std::map<QString, QString> parameters) const {
    ApiRequest tokenRequest(HTTPMethod::POST, QStringLiteral("/site/oauth2/access_token"));
    tokenRequest.parameters = std::move(parameters);
    return decodeObject<OAuthToken>(
        request(tokenRequest),
        [](const nlohmann::json& value) -> std::optional<OAuthToken> {
            // All three values are needed, the last two so that the token can be renewed in time.
            // The lifetime in seconds becomes a point in time counted from the moment of decoding:
            // 7200 gives two hours from now.
            const std::optional<QString> token = JsonRead::text(value, "access_token");
            const std::optional<QString> refresh = JsonRead::text(value, "refresh_token");
            const std::optional<int64_t> lifetime = JsonRead::integer(value, "expires_in");
            if (!token || !refresh || !lifetime)
                return std::nullopt;
            // Kept in UTC, as it is compared.
            return OAuthToken{*token, *refresh, QDateTime::currentDateTimeUtc().addSecs(*lifetime)};
        },
        QStringLiteral("OAuthToken"));
}
