#pragma once

// The client of GitHub, the cloud service and Enterprise servers alike (an Enterprise path starts with
// "/api/v3"): the signed-in user, the user's own and starred repositories (30 a page) and notifications.
// GitHubAuthenticationService turns the code of a finished web sign-in into an access token.

#include "Services/Hosting/RestServiceBase.h"

class GitHubService final : public GitRestService, public NotificationGitServiceProtocol {
public:
    GitHubService(std::shared_ptr<RestServiceConnection> connection, bool gitHubEnterprise);

    bool gitHubEnterprise() const { return gitHubEnterprise_; }

    RestServiceError errorFromJson(const nlohmann::json& body) const override;
    RestResult<User> requestUser() override;
    std::unique_ptr<Paged<GitServiceRepository>> requestRepositories() override;
    std::unique_ptr<Paged<GitServiceRepository>> requestStarredRepositories() override;
    std::unique_ptr<Paged<RemoteServiceNotification>> requestNotifications() override;

    static std::optional<User> decodeUser(const nlohmann::json& value);
    static std::optional<RemoteServiceNotification> decodeNotification(const nlohmann::json& value);
    // An API address of a notification's target as its web page address.
    static QString webAddress(QString apiAddress);

private:
    QString path(const QString& resource) const;
    std::unique_ptr<Paged<GitServiceRepository>> repositoryPager(const QString& resource) const;

    bool gitHubEnterprise_;
};

class GitHubAuthenticationService final : public RestServiceBase {
public:
    using RestServiceBase::RestServiceBase;
    // POST "/login/oauth/access_token" with the client registration (settings), code and state.
    RestResult<OAuthToken> requestAccessToken(const QString& code, const QString& state) const;
};
