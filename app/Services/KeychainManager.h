#pragma once

// How Tarn names and shapes its keychain entries, over Platform/Keychain. Every failure is logged (never
// with a secret) and answered with a plain empty result.
//
// - HTTPS password: service name keychainServiceName(url) ("Tarn." + host, ":" + port when the URL has an
//   explicit port, "." + scheme), account the lower-cased user name, secret a JSON object with "username"
//   (the lower-cased user name), "token" (the password) and "authenticationType" ("https"). So a password
//   is offered only for the scheme, host and port it was stored for.
// - SSH key passphrase: service name "Tarn.ssh." + the key file's path, account the path, secret the
//   passphrase. An entry under the older name "SSH: " + the path is read once and copied to the new name.
// - Account credential: service name "tarn:" + the caller's key, account the lower-cased user name,
//   secret a JSON object of texts and numbers (never a serialised object graph).
// - Old account credential (read and removed only): "Tarn.account." + host + "." + the lower-cased user
//   name, a JSON object with "type" and the values of that type.

#include <optional>
#include <variant>

#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace KeychainManager {

// Nothing (an error logged) when the URL has no scheme or no host.
std::optional<QString> keychainServiceName(const QUrl& url);

// The account names stored under the URL's service name, lower-cased, oldest first. authenticationType
// ("https" or "ssh") does not change the result.
QStringList getUsernames(const QUrl& url, const QString& authenticationType = QStringLiteral("https"));
std::optional<QString> getInternetPassword(const QUrl& url, const QString& username);
void setInternetPassword(const QUrl& url, const QString& username, const QString& password);
// Removes the stored password of the user name for the URL's server; true when it is gone (also when
// there was none).
bool removeInternetPassword(const QUrl& url, const QString& username);

std::optional<QString> getSshPassphrase(const QString& filepath);
// Whether the passphrase was stored; a failure is also logged.
bool setSshPassphrase(const QString& filepath, const QString& passphrase);

// The account credentials. A dictionary is a JSON object; getData gives nothing for a missing entry or
// one that is not an object. removeData is true also when there was no entry.
bool setData(const QString& key, const QString& username, const nlohmann::json& data);
std::optional<nlohmann::json> getData(const QString& key, const QString& username);
bool removeData(const QString& key, const QString& username);

// The credential kinds of the old keychain layout.
struct BitbucketApplicationPassword {
    QString username;
    QString token;
    friend bool operator==(const BitbucketApplicationPassword&,
                           const BitbucketApplicationPassword&) = default;
};
struct GitLabPersonalAccessToken {
    QString token;
    friend bool operator==(const GitLabPersonalAccessToken&, const GitLabPersonalAccessToken&) = default;
};
struct GitHubOAuthToken {
    QString token;
    friend bool operator==(const GitHubOAuthToken&, const GitHubOAuthToken&) = default;
};
using LGitServiceAuthentication =
    std::variant<BitbucketApplicationPassword, GitLabPersonalAccessToken, GitHubOAuthToken>;
QString tokenOf(const LGitServiceAuthentication& authentication);
// Its stored dictionary, and back (nothing when undecodable).
nlohmann::json encodeLegacy(const LGitServiceAuthentication& authentication);
std::optional<LGitServiceAuthentication> decodeLegacy(const nlohmann::json& data);

// The old layout's entry name for host and user name.
QString legacyServiceName(const QString& host, const QString& username);
std::optional<LGitServiceAuthentication> getGitServiceAccountSession(const QString& host,
                                                                     const QString& username);
bool removeGitServiceAccountSession(const QString& host, const QString& username,
                                    const std::optional<LGitServiceAuthentication>& authentication = {});

} // namespace KeychainManager
