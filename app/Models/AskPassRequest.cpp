/*
 * Builds requests through one factory per kind, each filling only the fields of its kind and
 * leaving the others empty, so that equality can compare all the fields whatever the kind.
 */
#include "Models/AskPassRequest.h"

AskPassRequest AskPassRequest::repositoryUsername(const QUrl& url) {
    AskPassRequest request;
    request.kind_ = Kind::repositoryUsername;
    request.url_ = url;
    return request;
}

AskPassRequest AskPassRequest::internetPassword(const QString& username, const QUrl& url) {
    AskPassRequest request;
    request.kind_ = Kind::internetPassword;
    request.username_ = username;
    request.url_ = url;
    return request;
}

AskPassRequest AskPassRequest::sshPassphrase(const QString& keyPath) {
    AskPassRequest request;
    request.kind_ = Kind::sshPassphrase;
    request.keyPath_ = keyPath;
    return request;
}

AskPassRequest AskPassRequest::genericPassword() {
    return AskPassRequest();
}

AskPassRequest AskPassRequest::sshHostKey(const QString& host, const QString& fingerprint) {
    AskPassRequest request;
    request.kind_ = Kind::sshHostKey;
    request.host_ = host;
    request.fingerprint_ = fingerprint;
    return request;
}

QString AskPassRequest::description() const {
    const QString url = url_.toString(QUrl::RemovePassword);
    switch (kind_) {
    case Kind::repositoryUsername:
        return QStringLiteral("repositoryUsername(url: %1)").arg(url);
    case Kind::internetPassword:
        // Both values go into one arg() call, which fills the places in a single pass; with
        // chained calls a "%2" inside the user name would be taken for a place.
        return QStringLiteral("internetPassword(username: %1, url: %2)").arg(username_, url);
    case Kind::sshPassphrase:
        return QStringLiteral("sshPassphrase(keyPath: %1)").arg(keyPath_);
    case Kind::genericPassword:
        return QStringLiteral("genericPassword");
    case Kind::sshHostKey:
        return QStringLiteral("sshHostKey(host: %1, fingerprint: %2)").arg(host_, fingerprint_);
    }
    // Reached only if kind_ holds none of the enumerators; without a default case, compilers can
    // warn when a new kind is not handled above.
    return QString();
}

// The URL is compared with its password, so two unequal requests can have the same description.
bool AskPassRequest::operator==(const AskPassRequest& other) const {
    return kind_ == other.kind_ && url_ == other.url_ && username_ == other.username_ &&
           keyPath_ == other.keyPath_ && host_ == other.host_ && fingerprint_ == other.fingerprint_;
}
