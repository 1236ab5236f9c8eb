#pragma once

// The client of a Gitea server: the signed-in user, the user's own and starred repositories (30 a page)
// and the user's notifications. Its repository reader and lastPathSegment serve the GitHub client too,
// whose answers have the same shape.

#include "Services/Hosting/RestServiceBase.h"

class GiteaService final : public GitRestService, public NotificationGitServiceProtocol {
public:
    using GitRestService::GitRestService;

    RestServiceError errorFromJson(const nlohmann::json& body) const override;
    RestResult<User> requestUser() override;
    std::unique_ptr<Paged<GitServiceRepository>> requestRepositories() override;
    std::unique_ptr<Paged<GitServiceRepository>> requestStarredRepositories() override;
    std::unique_ptr<Paged<RemoteServiceNotification>> requestNotifications() override;

    static std::optional<GitServiceRepository> decodeRepository(const nlohmann::json& value);
    // The text after the last "/" (empty when it ends with one); nothing without a "/".
    static std::optional<QString> lastPathSegment(const QString& text);
    static std::optional<RemoteServiceNotification> decodeNotification(const nlohmann::json& value);
    static std::optional<User> decodeUser(const nlohmann::json& value, const QUrl& serverUrl);

private:
    std::unique_ptr<Paged<GitServiceRepository>> repositoryPager(const QString& path) const;
};
