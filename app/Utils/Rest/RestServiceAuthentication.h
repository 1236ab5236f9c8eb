#pragma once

// The credential of a hosting-service connection: a personal access token or an OAuth token, kept in the
// keychain by the concrete kinds of authentication.

#include <optional>

#include <QString>

class RestServiceAuthentication {
public:
    virtual ~RestServiceAuthentication() = default;

    // The token the authentication holds now (a personal access token only once it has been loaded; for
    // OAuth the current access token), or nothing. Safe from any thread.
    virtual std::optional<QString> currentToken() const = 0;
};
