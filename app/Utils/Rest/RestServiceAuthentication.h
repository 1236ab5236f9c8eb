#pragma once

// The credential of a hosting-service connection: a personal access token or an OAuth token, kept in the
// keychain by the concrete kinds of authentication and loaded on first use.

#include <optional>

#include <QString>

class QNetworkRequest;

class RestServiceAuthentication {
public:
    virtual ~RestServiceAuthentication() = default;

    // Loads the credential when needed and writes the service's authorization header on request; false,
    // leaving the request untouched, when no credential can be loaded. Safe from any thread.
    virtual bool authorize(QNetworkRequest& request) = 0;
    // The token now (after loading; for OAuth the current access token), or nothing. Safe from any thread.
    virtual std::optional<QString> token() = 0;
    // Removes the stored credential; the in-memory token stays. True on success.
    virtual bool destroy() = 0;
};
