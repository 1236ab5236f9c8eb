#include "Models/Account.h"

#include <utility>

namespace {

int standardPort(const QString& scheme) {
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("ssh"))
        return 22;
    if (scheme == QLatin1String("git"))
        return 9418;
    return -1;
}

int effectivePort(const QUrl& url) {
    return url.port(standardPort(url.scheme().toLower()));
}

} // namespace

Account::Account(const QUrl& serverUrl, const QString& username,
                 std::shared_ptr<RestServiceConnection> connection, RemoteType serviceType)
    : serverUrl_(serverUrl)
    , host_(serverUrl.host())
    , username_(username)
    , connection_(std::move(connection))
    , serviceType_(serviceType) {}

std::optional<QString> Account::token() const {
    if (!connection_ || !connection_->authentication())
        return std::nullopt;
    return connection_->authentication()->currentToken();
}

bool Account::serves(const QUrl& url) const {
    return url.host() == host_ && url.scheme().compare(serverUrl_.scheme(), Qt::CaseInsensitive) == 0 &&
           effectivePort(url) == effectivePort(serverUrl_);
}
