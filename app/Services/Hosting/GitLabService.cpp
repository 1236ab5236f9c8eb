/*
 * Reads the user and projects of GitLab through version 4 of its API, for the cloud and for
 * self-hosted servers. Both project lists come from one pager that differs only in its filter, and
 * each page it fetches is decoded project by project. The server flag decides whether the user's
 * own list is limited to memberships.
 */
#include "Services/Hosting/GitLabService.h"

GitLabService::GitLabService(std::shared_ptr<RestServiceConnection> connection, bool gitLabServer)
    : GitRestService(std::move(connection))
    , gitLabServer_(gitLabServer) {}

// The keys are tried in order: message wins over error, and a body with neither is passed on
// whole.
RestServiceError GitLabService::errorFromJson(const nlohmann::json& body) const {
    if (!body.is_object())
        return RestServiceError::remoteServiceJsonError(body);
    if (const std::optional<QString> message = JsonRead::text(body, "message"))
        return RestServiceError::remoteServiceError(QStringLiteral("GitLab error: ") + *message);
    if (const std::optional<QString> error = JsonRead::text(body, "error")) {
        // Tested before the general case, so that a missing scope gets its own kind of error, with
        // an empty scope if the server names none. Other codes show error_description, or the bare
        // code without one.
        if (*error == QLatin1String("insufficient_scope"))
            return RestServiceError::insufficientScope(JsonRead::text(body, "scope").value_or(QString()));
        return RestServiceError::remoteServiceError(
            JsonRead::text(body, "error_description").value_or(*error));
    }
    return RestServiceError::remoteServiceJsonError(body);
}

// Only the user name is required; a user without an avatar is still accepted.
std::optional<User> GitLabService::decodeUser(const nlohmann::json& value) {
    const std::optional<QString> username = JsonRead::text(value, "username");
    if (!username)
        return std::nullopt;
    return User{*username, JsonRead::text(value, "name"), JsonRead::url(value, "avatar_url"),
                JsonRead::url(value, "web_url")};
}

RestResult<User> GitLabService::requestUser() {
    return RestServiceBase::requestUser(QStringLiteral("/api/v4/user"), &GitLabService::decodeUser);
}

// The namespace's name serves as the owner. Its avatar may be absent, and reading it needs no null
// check, as a set owner proves that space was found.
std::optional<GitServiceRepository> GitLabService::decodeProject(const nlohmann::json& value) {
    const std::optional<QString> name = JsonRead::text(value, "name");
    const std::optional<QUrl> ssh = JsonRead::url(value, "ssh_url_to_repo");
    const std::optional<QUrl> https = JsonRead::url(value, "http_url_to_repo");
    const nlohmann::json* space = JsonRead::object(value, "namespace");
    const std::optional<QString> owner = space ? JsonRead::text(*space, "name") : std::nullopt;
    if (!name || !ssh || !https || !owner)
        return std::nullopt;
    return GitServiceRepository{*name, *owner, JsonRead::url(*space, "avatar_url"), *https, *ssh};
}

std::unique_ptr<Paged<GitServiceRepository>>
GitLabService::projectPager(std::map<QString, QString> filter) const {
    auto client = std::make_shared<GitLabService>(connection(), gitLabServer_);
    return std::make_unique<Paginator<GitServiceRepository>>([client, filter](int page, int pageSize) {
        ApiRequest request(HTTPMethod::GET, QStringLiteral("/api/v4/projects"));
        // Each call starts from a fresh copy of the filter and then sets the paging keys, so
        // nothing carries over from one page to the next.
        request.parameters = filter;
        request.parameters[QStringLiteral("page")] = QString::number(page);
        request.parameters[QStringLiteral("per_page")] = QString::number(pageSize);
        return decodeArray<GitServiceRepository>(client->request(request), &GitLabService::decodeProject,
                                                 ListElements::anyValues);
    });
}

std::unique_ptr<Paged<GitServiceRepository>> GitLabService::requestRepositories() {
    // A self-hosted server is asked without a filter, for all projects it shows this user; the
    // cloud is limited to memberships, as its list would otherwise take in every public project.
    if (gitLabServer_)
        return projectPager({});
    return projectPager({{QStringLiteral("membership"), QStringLiteral("true")}});
}

std::unique_ptr<Paged<GitServiceRepository>> GitLabService::requestStarredRepositories() {
    return projectPager({{QStringLiteral("starred"), QStringLiteral("true")}});
}
