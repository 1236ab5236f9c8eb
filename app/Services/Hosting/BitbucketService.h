#pragma once

// The client of the Bitbucket cloud: the signed-in user and every repository of every workspace the user
// reaches, read 100 to a page and handed over as one page sorted by name. BitbucketAuthenticationService
// exchanges a sign-in code or a refresh token at the OAuth token endpoint.

#include "Services/Hosting/RestServiceBase.h"

class BitbucketService final : public GitRestService {
public:
    using GitRestService::GitRestService;

    static constexpr int pageLength = 100;

    RestServiceError errorFromJson(const nlohmann::json& body) const override;
    RestResult<User> requestUser() override;
    std::unique_ptr<Paged<GitServiceRepository>> requestRepositories() override;
    std::unique_ptr<Paged<GitServiceRepository>> requestStarredRepositories() override;

    static std::optional<User> decodeUser(const nlohmann::json& value);
    static std::optional<GitServiceRepository> decodeRepository(const nlohmann::json& value);
    // Every workspace's repositories, sorted by name (case ignored, stable), as one page that counts every
    // repository the server sent, read or not.
    RestResult<RestPage<GitServiceRepository>> listRepositories() const;
};

class BitbucketAuthenticationService final : public RestServiceBase {
public:
    using RestServiceBase::RestServiceBase;
    // redirectUri: the address the sign-in was sent back to, which the service checks against the
    // authorization request's.
    RestResult<OAuthToken> requestAccessToken(const QString& code, const QUrl& redirectUri) const;
    RestResult<OAuthToken> renewAccessToken(const QString& refreshToken) const;

private:
    RestResult<OAuthToken> exchange(std::map<QString, QString> parameters) const;
};
