/*
 * Reads the user and the repositories of a Bitbucket Server account from its REST answers. Finding
 * the user takes two requests, since the first only reveals the user name in a response header and
 * the second fetches that user. Repositories are fetched a page at a time, each page naming the
 * start of the next. The decoders need the server URL as well as the JSON, because they build
 * avatar addresses themselves.
 */
#include "Services/Hosting/BitbucketServerService.h"

#include <algorithm>

#include <QByteArray>

namespace {

QUrl withPath(const QUrl& serverUrl, const QString& path) {
    return RestTransport::resourceUrl(serverUrl, path);
}

// Undoes percent-encoding; nothing for a "%" not followed by two hexadecimal digits.
std::optional<QString> percentDecoded(const QString& text) {
    // The check comes first because QByteArray's decoder does not report a malformed escape.
    // "a%40b" passes and gives "a@b", while "50%" and "%4" give nothing.
    const QByteArray bytes = text.toUtf8();
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        if (bytes[index] != '%')
            continue;
        // The length test must precede the two reads. The casts are needed because isxdigit is
        // undefined for negative char values, which non-ASCII bytes can have.
        if (index + 2 >= bytes.size() || !isxdigit(uchar(bytes[index + 1])) ||
            !isxdigit(uchar(bytes[index + 2])))
            return std::nullopt;
    }
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

} // namespace

// Prefers the server's own text in error.message; a body without one is handed on whole.
RestServiceError BitbucketServerService::errorFromJson(const nlohmann::json& body) const {
    const nlohmann::json* error = JsonRead::object(body, "error");
    if (const std::optional<QString> message = error ? JsonRead::text(*error, "message") : std::nullopt)
        return RestServiceError::remoteServiceError(QStringLiteral("Bitbucket error: ") + *message);
    return RestServiceError::remoteServiceJsonError(body);
}

// Name, display name and profile link are all required. The avatar address is not read from the
// answer but built from the name: "ann" gives "/users/ann/avatar.png" on the server.
std::optional<User> BitbucketServerService::decodeUser(const nlohmann::json& value, const QUrl& serverUrl) {
    const std::optional<QString> name = JsonRead::text(value, "name");
    const std::optional<QString> displayName = JsonRead::text(value, "displayName");
    const nlohmann::json* links = JsonRead::object(value, "links");
    const nlohmann::json* self = links ? JsonRead::member(*links, "self") : nullptr;
    std::optional<QUrl> profile;
    // Only the first "self" link is used. The array must be known to have an element, as indexing
    // a constant JSON array past its end is undefined.
    if (self && self->is_array() && !self->empty() && (*self)[0].is_object())
        profile = JsonRead::url((*self)[0], "href");
    if (!name || !displayName || !profile)
        return std::nullopt;
    return User{*name, *displayName,
                withPath(serverUrl, QStringLiteral("/users/") + *name + QStringLiteral("/avatar.png")),
                profile};
}

std::optional<GitServiceRepository> BitbucketServerService::decodeRepository(const nlohmann::json& value,
                                                                             const QUrl& serverUrl) {
    const std::optional<QString> name = JsonRead::text(value, "name");
    const nlohmann::json* links = JsonRead::object(value, "links");
    const nlohmann::json* clone = links ? JsonRead::member(*links, "clone") : nullptr;
    const std::optional<QUrl> ssh = clone ? JsonRead::cloneLink(*clone, QStringLiteral("ssh")) : std::nullopt;
    const std::optional<QUrl> http =
        clone ? JsonRead::cloneLink(*clone, QStringLiteral("http")) : std::nullopt;
    const nlohmann::json* project = JsonRead::object(value, "project");
    const std::optional<QString> key = project ? JsonRead::text(*project, "key") : std::nullopt;
    // Both clone links are required, so a repository that offers just one of them is refused.
    if (!name || !ssh || !http || !key)
        return std::nullopt;
    // A key starting with "~" marks a personal project. "~ann" gives the owner "ann" and the
    // avatar "/users/ann/avatar.png", while "TEAM" stays as it is and gives
    // "/projects/TEAM/avatar.png".
    const bool personal = key->startsWith('~');
    const QString owner = personal ? key->mid(1) : *key;
    const QString avatarPath = personal ? QStringLiteral("/users/") + owner + QStringLiteral("/avatar.png")
                                        : QStringLiteral("/projects/") + *key + QStringLiteral("/avatar.png");
    return GitServiceRepository{*name, owner, withPath(serverUrl, avatarPath), *http, *ssh};
}

RestResult<User> BitbucketServerService::requestUser() {
    const RestResult<RestTransport::JsonResponse> properties =
        request(ApiRequest(HTTPMethod::GET, QStringLiteral("/rest/api/1.0/application-properties")));
    if (!properties)
        return std::unexpected(properties.error());
    std::optional<QString> header;
    // The spellings are tried in turn, and the first one present ends the search.
    for (const char* name : {"X-AUSERNAME", "x-ausername", "X-Ausername"}) {
        if (const auto found = properties->headers.find(QString::fromLatin1(name));
            found != properties->headers.end()) {
            header = found->second;
            break;
        }
    }
    // The request itself succeeded here, so a missing header is the only sign that the server did
    // not recognise the token.
    if (!header)
        return std::unexpected(RestServiceError::unknown(QStringLiteral("Token is not valid")));
    // The header value is percent-encoded and has to be decoded before the replacement below, or
    // an "@" sent as "%40" would be missed.
    std::optional<QString> decoded = percentDecoded(*header);
    if (!decoded)
        return std::unexpected(RestServiceError::unknown(QStringLiteral("Cannot decode username")));
    decoded->replace('@', '_');
    const QUrl server = connection()->serverUrl();
    // The base class is named because this class's own requestUser hides the version that takes a
    // path and a decoder. The decoder holds its own copy of the server URL.
    return RestServiceBase::requestUser(
        QStringLiteral("/rest/api/1.0/users/") + *decoded,
        [server](const nlohmann::json& value) { return decodeUser(value, server); });
}

std::unique_ptr<Paged<GitServiceRepository>> BitbucketServerService::requestRepositories() {
    // The pager gets a client of its own on the same connection, so pages can still be fetched
    // after this service object is gone.
    auto client = std::make_shared<BitbucketServerService>(connection());
    using Pager = BitbucketServerPaginator<GitServiceRepository>;
    return std::make_unique<Pager>([client](int64_t start, int limit) -> RestResult<Pager::Page> {
        ApiRequest pageRequest(HTTPMethod::GET, QStringLiteral("/rest/api/1.0/repos"));
        pageRequest.parameters = {{QStringLiteral("start"), QString::number(start)},
                                  {QStringLiteral("limit"), QString::number(limit)}};
        const RestResult<RestTransport::JsonResponse> answer = client->request(pageRequest);
        if (!answer)
            return std::unexpected(answer.error());
        if (!answer->value.is_object())
            return std::unexpected(
                RestServiceError::parseError(QStringLiteral("The result is not a json object")));
        const nlohmann::json* values = JsonRead::member(answer->value, "values");
        const std::optional<bool> last = JsonRead::boolean(answer->value, "isLastPage");
        // An item that is not an object fails the whole page, as does a missing "isLastPage",
        // without which the end could not be known. An empty "values" array is accepted.
        if (!values || !values->is_array() || !last ||
            !std::all_of(values->begin(), values->end(), [](const auto& item) { return item.is_object(); }))
            return std::unexpected(
                RestServiceError::parseError(QStringLiteral("UserRepositoriesResponse json")));
        Pager::Page page;
        page.isLastPage = *last;
        // A missing start becomes -1, which cannot be confused with a real position.
        page.nextPageStart = JsonRead::integer(answer->value, "nextPageStart").value_or(-1);
        const QUrl server = client->connection()->serverUrl();
        // An object that cannot be decoded is skipped, so a page may hold fewer elements than
        // limit. The next start must therefore come from the server and not from counting
        // elements.
        for (const nlohmann::json& element : *values) {
            if (std::optional<GitServiceRepository> repository = decodeRepository(element, server))
                page.elements.push_back(std::move(*repository));
        }
        return page;
    });
}

std::unique_ptr<Paged<GitServiceRepository>> BitbucketServerService::requestStarredRepositories() {
    return requestRepositories();
}
