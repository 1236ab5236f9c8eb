/*
 * Guards the two changeable fields of an account, the notification switch and the poll time, with
 * one mutex. The plain getters in the class read the other fields without it, so those must stay
 * unchanged after construction. serves() compares server addresses after filling in missing ports.
 */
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
    // The value QUrl itself uses for no port, so two URLs of an unlisted scheme, both without a
    // port, still have equal ports.
    return -1;
}

int effectivePort(const QUrl& url) {
    return url.port(standardPort(url.scheme().toLower()));
}

} // namespace

Account::Account(const QUrl& serverUrl, const QString& username,
                 std::shared_ptr<RestServiceConnection> connection, RemoteType serviceType)
    : fields_{serviceType, RestServiceAuthenticationType::accessToken,
              serverUrl,   std::nullopt,
              username,    std::nullopt,
              false,       std::nullopt}
    , host_(serverUrl.host())
    , connection_(std::move(connection)) {}

// host_ reads fields_ and not the parameter, which has been moved from by then; this relies on
// fields_ being declared before host_.
Account::Account(Fields fields, std::shared_ptr<RestServiceConnection> connection,
                 std::shared_ptr<GitRestService> service)
    : fields_(std::move(fields))
    , host_(fields_.serverUrl.host())
    , connection_(std::move(connection))
    , service_(std::move(service)) {}

bool Account::enableNotifications() const {
    std::lock_guard guard(lock_);
    return fields_.enableNotifications;
}

void Account::setEnableNotifications(bool enable) {
    std::lock_guard guard(lock_);
    fields_.enableNotifications = enable;
}

std::optional<QDateTime> Account::notificationsUpdatedAt() const {
    std::lock_guard guard(lock_);
    return fields_.notificationsUpdatedAt;
}

void Account::setNotificationsUpdatedAt(std::optional<QDateTime> time) {
    std::lock_guard guard(lock_);
    fields_.notificationsUpdatedAt = std::move(time);
}

Account::Fields Account::fields() const {
    std::lock_guard guard(lock_);
    return fields_;
}

std::optional<QString> Account::token() const {
    if (!connection_ || !connection_->authentication())
        return std::nullopt;
    return connection_->authentication()->token();
}

bool Account::serves(const QUrl& url) const {
    // An https URL without a port and one with :443 both give 443 and match; an http URL with :443
    // fails on the scheme.
    return url.host() == host_ &&
           url.scheme().compare(fields_.serverUrl.scheme(), Qt::CaseInsensitive) == 0 &&
           effectivePort(url) == effectivePort(fields_.serverUrl);
}
