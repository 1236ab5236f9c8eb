#pragma once

// The address of one hosting service's REST interface and the credential that signs every call to it.
// Shared by an account and its service client; nothing in it changes after creation. The calls themselves
// are sent by Services/Hosting/RestTransport.

#include <memory>
#include <utility>

#include <QUrl>

#include "Utils/Rest/RestServiceAuthentication.h"

class RestServiceConnection {
public:
    explicit RestServiceConnection(std::shared_ptr<RestServiceAuthentication> authentication = nullptr)
        : authentication_(std::move(authentication)) {}
    RestServiceConnection(QUrl serverUrl, std::shared_ptr<RestServiceAuthentication> authentication)
        : serverUrl_(std::move(serverUrl))
        , authentication_(std::move(authentication)) {}
    virtual ~RestServiceConnection() = default;

    const QUrl& serverUrl() const { return serverUrl_; }
    const std::shared_ptr<RestServiceAuthentication>& authentication() const { return authentication_; }

private:
    QUrl serverUrl_;
    std::shared_ptr<RestServiceAuthentication> authentication_;
};
