/*
 * Supplies the credential header for a request, loading the secret from the keychain on first use.
 * authorize and token take the lock, make sure a secret is loaded and then use it, so parallel
 * requests do not load it twice. Access tokens may also come from an older keychain layout, which
 * is copied to the new one when read; the variants of addAuthorizationHeader differ only in how
 * they write the token. The Bitbucket OAuth class also renews a token close to its expiry before
 * handing it out, and stores the new one.
 */
#include "Services/Hosting/ServiceCredentials.h"

#include <QTimeZone>
#include <utility>

#include <QDateTime>
#include <QNetworkRequest>

#include "Platform/Log.h"
#include "Services/Hosting/HostingEndpoints.h"

namespace {

// The pair is joined with a colon and then encoded: user "a" and token "b" give "Basic YTpi".
QByteArray basic(const QString& user, const QString& token) {
    return "Basic " + (user + ':' + token).toUtf8().toBase64();
}

} // namespace

// A token passed in counts as loaded, so the keychain is not read for it. It is not written there
// either until save is called.
PrivateAccessTokenAuthentication::PrivateAccessTokenAuthentication(std::optional<QUrl> serverUrl,
                                                                   std::optional<QString> username,
                                                                   std::optional<QString> accessToken)
    : loaded_(accessToken.has_value())
    , accessToken_(std::move(accessToken))
    , serverUrl_(std::move(serverUrl))
    , username_(std::move(username)) {}

// Server S and user ann give "S.ann.accesstoken". Stored entries are found by this exact text, so
// changing the format or the way the address is written loses sight of them.
std::optional<QString> PrivateAccessTokenAuthentication::keychainKey() const {
    if (!serverUrl_ || !username_)
        return std::nullopt;
    return serverUrl_->toString() + '.' + *username_ + QStringLiteral(".accesstoken");
}

// Only these three cloud services have entries in the old layout, which is keyed by host name. The
// address must equal the known one exactly.
std::optional<QString> PrivateAccessTokenAuthentication::legacyServiceName() const {
    if (!serverUrl_)
        return std::nullopt;
    for (const QUrl& cloud : {HostingEndpoints::cloudBitbucket(), HostingEndpoints::cloudGitHub(),
                              HostingEndpoints::cloudGitLab()}) {
        if (*serverUrl_ == cloud)
            return cloud.host();
    }
    return std::nullopt;
}

// Rebuilds the old layout's value from the token in memory, which destroy needs to remove that
// entry. Only the Bitbucket form includes the user name.
std::optional<KeychainManager::LGitServiceAuthentication>
PrivateAccessTokenAuthentication::legacyAuthentication() const {
    if (!accessToken_ || !serverUrl_)
        return std::nullopt;
    if (*serverUrl_ == HostingEndpoints::cloudBitbucket()) {
        if (!username_)
            return std::nullopt;
        return KeychainManager::BitbucketApplicationPassword{*username_, *accessToken_};
    }
    if (*serverUrl_ == HostingEndpoints::cloudGitHub())
        return KeychainManager::GitHubOAuthToken{*accessToken_};
    if (*serverUrl_ == HostingEndpoints::cloudGitLab())
        return KeychainManager::GitLabPersonalAccessToken{*accessToken_};
    return std::nullopt;
}

// Runs with the lock held by authorize or token. A failure is not remembered, so the next request
// searches the keychain again.
bool PrivateAccessTokenAuthentication::ensureLoaded() {
    if (loaded_)
        return true;
    const std::optional<QString> key = keychainKey();
    if (!key)
        return false;
    const QString url = serverUrl_->toString();
    if (const std::optional<nlohmann::json> stored = KeychainManager::getData(*key, *username_)) {
        const auto found = stored->find("token");
        // An entry without a text token is not an error yet; the search goes on in the old layout.
        if (found != stored->end() && found->is_string()) {
            accessToken_ = QString::fromStdString(found->get<std::string>());
            loaded_ = true;
            TARN_LOG_INFO("Loaded credentials for {}@{}", *username_, url);
            return true;
        }
    }
    const std::optional<QString> legacyHost = legacyServiceName();
    if (!legacyHost)
        return false;
    TARN_LOG_INFO("Trying to load authentication in old format");
    const std::optional<KeychainManager::LGitServiceAuthentication> legacy =
        KeychainManager::getGitServiceAccountSession(*legacyHost, *username_);
    if (!legacy)
        return false;
    accessToken_ = KeychainManager::tokenOf(*legacy);
    TARN_LOG_INFO("Loaded credentials for {}@{} from old format", *username_, url);
    // A failed save is only logged, because the token in memory is already usable. The old entry
    // stays in place, so a later object can still load from it.
    if (save())
        TARN_LOG_INFO("Saved credentials for {}@{} in new format", *username_, url);
    else
        TARN_LOG_INFO("Failed to save credentials for {}@{} in new format", *username_, url);
    loaded_ = true;
    return true;
}

bool PrivateAccessTokenAuthentication::authorize(QNetworkRequest& request) {
    std::lock_guard guard(synchronizationLock_);
    if (!ensureLoaded())
        return false;
    addAuthorizationHeader(request);
    return true;
}

std::optional<QString> PrivateAccessTokenAuthentication::token() {
    std::lock_guard guard(synchronizationLock_);
    if (!ensureLoaded())
        return std::nullopt;
    return accessToken_;
}

// Takes no lock itself: ensureLoaded calls it while the lock is already held.
bool PrivateAccessTokenAuthentication::save() {
    const std::optional<QString> key = keychainKey();
    if (!key || !accessToken_)
        return false;
    return KeychainManager::setData(*key, *username_, nlohmann::json{{"token", accessToken_->toStdString()}});
}

bool PrivateAccessTokenAuthentication::destroy() {
    const std::optional<QString> key = keychainKey();
    if (!key)
        return false;
    const bool removed = KeychainManager::removeData(*key, *username_);
    const std::optional<QString> legacyHost = legacyServiceName();
    // Without an old layout the new entry's removal is the whole answer.
    if (!legacyHost)
        return removed;
    // Needs the token in memory and does not load it. Without one, only the removal of the new
    // entry counts.
    const std::optional<KeychainManager::LGitServiceAuthentication> legacy = legacyAuthentication();
    if (!legacy)
        return removed;
    // The old entry's removal must stand on the left: with removed first, a successful removal of
    // the new entry would skip it. The result is true if either entry went.
    return KeychainManager::removeGitServiceAccountSession(*legacyHost, *username_, legacy) || removed;
}

void PrivateAccessTokenAuthentication::addAuthorizationHeader(QNetworkRequest& request) const {
    if (accessToken_)
        request.setRawHeader("Authorization", "Bearer " + accessToken_->toUtf8());
}

// Both halves are needed; with either absent the request is left as it was.
void BasicAuthentication::addAuthorizationHeader(QNetworkRequest& request) const {
    if (accessToken() && username())
        request.setRawHeader("Authorization", basic(*username(), *accessToken()));
}

BitbucketBasicAuthentication::BitbucketBasicAuthentication(std::optional<QUrl> serverUrl,
                                                           std::optional<QString> username, QString email,
                                                           std::optional<QString> accessToken)
    : BasicAuthentication(std::move(serverUrl), std::move(username), std::move(accessToken))
    , email_(std::move(email)) {}

// The e-mail address takes the user's place in the header; the user name given to the base plays
// no part in it.
void BitbucketBasicAuthentication::addAuthorizationHeader(QNetworkRequest& request) const {
    if (accessToken())
        request.setRawHeader("Authorization", basic(email_, *accessToken()));
}

void GitHubOAuthAuthentication::addAuthorizationHeader(QNetworkRequest& request) const {
    if (accessToken())
        request.setRawHeader("Authorization", "token " + accessToken()->toUtf8());
}

// Uses a header of its own instead of Authorization. RestTransport clears both names when a
// redirect changes origin, so a credential under a new name would have to be added there too.
void GitLabPrivateAccessTokenAuthentication::addAuthorizationHeader(QNetworkRequest& request) const {
    if (accessToken())
        request.setRawHeader("Private-Token", accessToken()->toUtf8());
}

// An empty clock is replaced by the system's UTC time, so the expiry check can always call it. An
// empty refresher is allowed: the token is then used without renewal.
BitbucketOAuthAuthentication::BitbucketOAuthAuthentication(std::optional<QUrl> serverUrl,
                                                           std::optional<QString> username,
                                                           std::optional<OAuthToken> oauthToken,
                                                           Refresher refresher, Clock clock)
    : loaded_(oauthToken.has_value())
    , oauthToken_(std::move(oauthToken))
    , serverUrl_(std::move(serverUrl))
    , username_(std::move(username))
    , refresher_(std::move(refresher))
    , clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); })) {}

// The ending differs from that of access tokens, so both kinds can be stored for the same server
// and user.
std::optional<QString> BitbucketOAuthAuthentication::keychainKey() const {
    if (!serverUrl_ || !username_)
        return std::nullopt;
    return serverUrl_->toString() + '.' + *username_ + QStringLiteral(".oauth");
}

bool BitbucketOAuthAuthentication::ensureLoaded() {
    if (loaded_)
        return true;
    const std::optional<QString> key = keychainKey();
    if (!key)
        return false;
    const std::optional<nlohmann::json> stored = KeychainManager::getData(*key, *username_);
    if (!stored)
        return false;
    const auto token = stored->find("token");
    if (token == stored->end() || !token->is_string())
        return false;
    OAuthToken value{QString::fromStdString(token->get<std::string>()), std::nullopt, std::nullopt};
    // The expiry is stored in seconds with a fraction: 1700000000.5 becomes 1700000000500
    // milliseconds. Without a number here the expiry stays empty and refreshTokenIfNeeded leaves
    // the token alone.
    if (const auto expiry = stored->find("expirationTime"); expiry != stored->end() && expiry->is_number())
        value.expirationTimeUtc =
            QDateTime::fromMSecsSinceEpoch(qint64(expiry->get<double>() * 1000.0), Qt::UTC);
    if (const auto refresh = stored->find("refreshToken"); refresh != stored->end() && refresh->is_string())
        value.refreshToken = QString::fromStdString(refresh->get<std::string>());
    oauthToken_ = std::move(value);
    loaded_ = true;
    TARN_LOG_INFO("Loaded credentials for {}@{}", *username_, serverUrl_->toString());
    return true;
}

void BitbucketOAuthAuthentication::refreshTokenIfNeeded() {
    if (!oauthToken_ || !oauthToken_->expirationTimeUtc)
        return;
    // An expired token has a negative number of seconds left and so is renewed too. The result is
    // not checked: after a failed renewal the callers go on with the old token.
    if (clock_().secsTo(*oauthToken_->expirationTimeUtc) < refreshMarginSeconds)
        refreshToken();
}

bool BitbucketOAuthAuthentication::refreshToken() {
    TARN_LOG_INFO("Refreshing authentication token for Bitbucket");
    if (!oauthToken_ || !oauthToken_->refreshToken || !refresher_)
        return false;
    // When authorize or token leads here, the lock is held during the whole renewal, so other
    // requests wait and then find the new token.
    RestResult<OAuthToken> renewed = refresher_(*oauthToken_->refreshToken);
    if (!renewed) {
        TARN_LOG_ERROR("{}", renewed.error().description());
        return false;
    }
    // Replaces the refresh token and the expiry along with the token, so the next renewal depends
    // on what this answer contained.
    oauthToken_ = std::move(*renewed);
    TARN_LOG_INFO("Bitbucket token refreshed successfully");
    // The renewal counts as successful even if saving fails; the new token is then only in memory.
    save();
    return true;
}

bool BitbucketOAuthAuthentication::authorize(QNetworkRequest& request) {
    std::lock_guard guard(synchronizationLock_);
    if (!ensureLoaded())
        return false;
    refreshTokenIfNeeded();
    // ensureLoaded has succeeded, so oauthToken_ holds a value here, whether or not a renewal
    // worked.
    request.setRawHeader("Authorization", "Bearer " + oauthToken_->token.toUtf8());
    return true;
}

std::optional<QString> BitbucketOAuthAuthentication::token() {
    std::lock_guard guard(synchronizationLock_);
    if (!ensureLoaded())
        return std::nullopt;
    refreshTokenIfNeeded();
    return oauthToken_->token;
}

// Neither loads nor renews: it gives nothing until a token was passed in or a call of authorize or
// token has loaded one.
std::optional<OAuthToken> BitbucketOAuthAuthentication::oauthToken() {
    std::lock_guard guard(synchronizationLock_);
    return oauthToken_;
}

bool BitbucketOAuthAuthentication::save() {
    const std::optional<QString> key = keychainKey();
    if (!key || !oauthToken_)
        return false;
    nlohmann::json data{{"token", oauthToken_->token.toStdString()}};
    // The two are stored only together. A token with just one of them is saved without either and,
    // once loaded again, is no longer renewed.
    if (oauthToken_->refreshToken && oauthToken_->expirationTimeUtc) {
        data["refreshToken"] = oauthToken_->refreshToken->toStdString();
        data["expirationTime"] = double(oauthToken_->expirationTimeUtc->toMSecsSinceEpoch()) / 1000.0;
    }
    return KeychainManager::setData(*key, *username_, data);
}

// There is a single layout here, so unlike for access tokens the removal of one entry is the whole
// answer.
bool BitbucketOAuthAuthentication::destroy() {
    const std::optional<QString> key = keychainKey();
    if (!key)
        return false;
    return KeychainManager::removeData(*key, *username_);
}
