#pragma once

// The credential objects of the accounts. Each holds one account's secret, keeps it in the keychain
// (Services/KeychainManager: "tarn:" + server URL + "." + user name + ".accesstoken" or ".oauth"), loads
// it on first use and signs every request with its service's header. Token credentials of the three
// cloud services also read the old keychain layout once and store what they find in the new one. Loading
// and refreshing are serialised per object; save and destroy are not.

#include <functional>
#include <mutex>
#include <optional>

#include <QString>
#include <QUrl>

#include "Services/KeychainManager.h"
#include "Utils/Rest/RestServiceAuthentication.h"
#include "Utils/Rest/RestValues.h"

class PrivateAccessTokenAuthentication : public RestServiceAuthentication {
public:
    PrivateAccessTokenAuthentication(std::optional<QUrl> serverUrl, std::optional<QString> username,
                                     std::optional<QString> accessToken = std::nullopt);

    bool authorize(QNetworkRequest& request) override;
    std::optional<QString> token() override;
    bool destroy() override;
    // Stores the in-memory token; false, storing nothing, without server URL, user name or token.
    bool save();

    // The key under which the token is kept (without the keychain manager's prefix).
    std::optional<QString> keychainKey() const;
    // The old layout's host for the cloud services' web addresses; none for any other server.
    std::optional<QString> legacyServiceName() const;
    std::optional<KeychainManager::LGitServiceAuthentication> legacyAuthentication() const;

    const std::optional<QUrl>& serverUrl() const { return serverUrl_; }
    const std::optional<QString>& username() const { return username_; }

protected:
    // Writes the service's header from the in-memory token (nothing without one).
    virtual void addAuthorizationHeader(QNetworkRequest& request) const;
    const std::optional<QString>& accessToken() const { return accessToken_; }

private:
    bool ensureLoaded();

    std::mutex synchronizationLock_;
    bool loaded_ = false;
    std::optional<QString> accessToken_;
    std::optional<QUrl> serverUrl_;
    std::optional<QString> username_;
};

// "Authorization: Basic" of user name and token; nothing without a user name.
class BasicAuthentication : public PrivateAccessTokenAuthentication {
public:
    using PrivateAccessTokenAuthentication::PrivateAccessTokenAuthentication;

protected:
    void addAuthorizationHeader(QNetworkRequest& request) const override;
};

// "Authorization: Basic" of the e-mail and the token.
class BitbucketBasicAuthentication final : public BasicAuthentication {
public:
    BitbucketBasicAuthentication(std::optional<QUrl> serverUrl, std::optional<QString> username,
                                 QString email, std::optional<QString> accessToken = std::nullopt);
    const QString& email() const { return email_; }

protected:
    void addAuthorizationHeader(QNetworkRequest& request) const override;

private:
    QString email_;
};

// "Authorization: token" and the token.
class GitHubOAuthAuthentication : public PrivateAccessTokenAuthentication {
public:
    using PrivateAccessTokenAuthentication::PrivateAccessTokenAuthentication;

protected:
    void addAuthorizationHeader(QNetworkRequest& request) const override;
};

class GitHubAccessTokenAuthentication final : public GitHubOAuthAuthentication {
public:
    using GitHubOAuthAuthentication::GitHubOAuthAuthentication;
};

// "Private-Token" and the token.
class GitLabPrivateAccessTokenAuthentication final : public PrivateAccessTokenAuthentication {
public:
    using PrivateAccessTokenAuthentication::PrivateAccessTokenAuthentication;

protected:
    void addAuthorizationHeader(QNetworkRequest& request) const override;
};

// Bitbucket's OAuth token set, renewed before every use when fewer than 1800 s remain. The expiry is
// kept and compared in UTC.
class BitbucketOAuthAuthentication final : public RestServiceAuthentication {
public:
    // Exchanges a refresh token for a new token set (the account gives the token service's call).
    using Refresher = std::function<RestResult<OAuthToken>(const QString& refreshToken)>;
    // The time now in UTC (the system clock unless a test gives its own).
    using Clock = std::function<QDateTime()>;
    static constexpr int refreshMarginSeconds = 1800;

    BitbucketOAuthAuthentication(std::optional<QUrl> serverUrl, std::optional<QString> username,
                                 std::optional<OAuthToken> oauthToken = std::nullopt,
                                 Refresher refresher = {}, Clock clock = {});

    bool authorize(QNetworkRequest& request) override;
    std::optional<QString> token() override;
    bool destroy() override;
    bool save();
    std::optional<QString> keychainKey() const;

    std::optional<OAuthToken> oauthToken();

private:
    bool ensureLoaded();
    void refreshTokenIfNeeded();
    bool refreshToken();

    std::mutex synchronizationLock_;
    bool loaded_ = false;
    std::optional<OAuthToken> oauthToken_;
    std::optional<QUrl> serverUrl_;
    std::optional<QString> username_;
    Refresher refresher_;
    Clock clock_;
};
