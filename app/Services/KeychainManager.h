#pragma once

// How Tarn names and shapes its keychain entries, over Platform/Keychain. Every failure is logged (never
// with a secret) and answered with a plain empty result.
//
// - HTTPS password: service name keychainServiceName(url) ("Tarn." + host, ":" + port when the URL has an
//   explicit port, "." + scheme), account the lower-cased user name, secret a JSON object with "username"
//   (the lower-cased user name), "token" (the password) and "authenticationType" ("https"). So a password
//   is offered only for the scheme, host and port it was stored for.
// - SSH key passphrase: service name "Tarn.ssh." + the key file's path, account the path, secret the
//   passphrase.

#include <optional>

#include <QString>
#include <QStringList>
#include <QUrl>

namespace KeychainManager {

// Nothing (an error logged) when the URL has no scheme or no host.
std::optional<QString> keychainServiceName(const QUrl& url);

// The account names stored under the URL's service name, lower-cased, oldest first. authenticationType
// ("https" or "ssh") does not change the result.
QStringList getUsernames(const QUrl& url, const QString& authenticationType = QStringLiteral("https"));
std::optional<QString> getInternetPassword(const QUrl& url, const QString& username);
void setInternetPassword(const QUrl& url, const QString& username, const QString& password);

std::optional<QString> getSshPassphrase(const QString& filepath);
// Whether the passphrase was stored; a failure is also logged.
bool setSshPassphrase(const QString& filepath, const QString& passphrase);

} // namespace KeychainManager
