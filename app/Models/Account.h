#pragma once

// One signed-in identity on a hosting service: its server, the user name and the connection through
// which Tarn talks to it. Shared by reference; nothing in it changes after creation.

#include <memory>
#include <optional>

#include <QString>
#include <QUrl>

#include "Models/RemoteType.h"
#include "Utils/Rest/RestServiceConnection.h"

class Account {
public:
    Account(const QUrl& serverUrl, const QString& username, std::shared_ptr<RestServiceConnection> connection,
            RemoteType serviceType = RemoteType::unknown);

    const QUrl& serverUrl() const { return serverUrl_; }
    // The host of serverUrl exactly as the URL gives it.
    const QString& host() const { return host_; }
    const QString& username() const { return username_; }
    const std::shared_ptr<RestServiceConnection>& connection() const { return connection_; }
    // The kind of service; a remote served by this account takes it in place of its URL's own kind.
    RemoteType serviceType() const { return serviceType_; }

    // The token of the connection's authentication, when there is one.
    std::optional<QString> token() const;

    // Whether url names this account's server: the same scheme, the same host (exactly) and the same port
    // (a missing port counting as the scheme's standard one). A token is offered only where this holds, so
    // that an http:// or ssh:// prompt for a host never receives its https:// account's token.
    bool serves(const QUrl& url) const;

private:
    QUrl serverUrl_;
    QString host_;
    QString username_;
    std::shared_ptr<RestServiceConnection> connection_;
    RemoteType serviceType_;
};
