#pragma once

// One signed-in identity on a hosting service: the kind of service, its server, the user name, how the
// user signed in, and the connection and service client through which Tarn talks to it (built by
// Services/Hosting/AccountsFile). Shared by reference; only the notification switch and the time of the
// last notification poll change after creation, under the account's own lock. Its secret is never here:
// the connection's credential loads it from the keychain.

#include <memory>
#include <mutex>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QUrl>

#include "Models/RemoteType.h"
#include "Utils/Rest/RestServiceConnection.h"

class GitRestService;

enum class RestServiceAuthenticationType : uint8_t { accessToken, oAuth };

class Account {
public:
    struct Fields {
        RemoteType serviceType = RemoteType::unknown;
        RestServiceAuthenticationType authenticationType = RestServiceAuthenticationType::accessToken;
        QUrl serverUrl;
        std::optional<QString> email;
        QString username;
        std::optional<QUrl> avatarUrl;
        bool enableNotifications = false;
        std::optional<QDateTime> notificationsUpdatedAt;
    };

    Account(const QUrl& serverUrl, const QString& username, std::shared_ptr<RestServiceConnection> connection,
            RemoteType serviceType = RemoteType::unknown);
    Account(Fields fields, std::shared_ptr<RestServiceConnection> connection,
            std::shared_ptr<GitRestService> service);

    const QUrl& serverUrl() const { return fields_.serverUrl; }
    // The host of serverUrl exactly as the URL gives it.
    const QString& host() const { return host_; }
    const QString& username() const { return fields_.username; }
    const std::shared_ptr<RestServiceConnection>& connection() const { return connection_; }
    // The client of the service; none for the kinds Tarn has no client for.
    const std::shared_ptr<GitRestService>& service() const { return service_; }
    // The kind of service; a remote served by this account takes it in place of its URL's own kind.
    RemoteType serviceType() const { return fields_.serviceType; }
    RestServiceAuthenticationType authenticationType() const { return fields_.authenticationType; }
    const std::optional<QString>& email() const { return fields_.email; }
    const std::optional<QUrl>& avatarUrl() const { return fields_.avatarUrl; }

    bool enableNotifications() const;
    void setEnableNotifications(bool enable);
    std::optional<QDateTime> notificationsUpdatedAt() const;
    void setNotificationsUpdatedAt(std::optional<QDateTime> time);
    // A copy of the fields as they are now.
    Fields fields() const;

    // The token of the connection's authentication, when there is one.
    std::optional<QString> token() const;

    // Whether url names this account's server: the same scheme, the same host (exactly) and the same port
    // (a missing port counting as the scheme's standard one). A token is offered only where this holds, so
    // that an http:// or ssh:// prompt for a host never receives its https:// account's token.
    bool serves(const QUrl& url) const;

    // The same service kind, server URL (as text) and user name (exactly).
    friend bool operator==(const Account& left, const Account& right) {
        return left.serviceType() == right.serviceType() && left.serverUrl() == right.serverUrl() &&
               left.username() == right.username();
    }

private:
    mutable std::mutex lock_;
    Fields fields_;
    QString host_;
    std::shared_ptr<RestServiceConnection> connection_;
    std::shared_ptr<GitRestService> service_;
};
