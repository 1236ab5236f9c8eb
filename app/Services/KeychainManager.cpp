/*
 * Builds service and account names from URLs, file paths or caller keys, and stores, reads and
 * removes secrets under them through the platform keychain. A secret that should be JSON is parsed
 * without exceptions and its shape is checked before a value is handed out. No state is kept
 * between calls, so a change made elsewhere in the keychain is seen by the next read. Two older
 * layouts are handled differently: a passphrase found under its old name is copied to the new one
 * here, while an old account session is just decoded and any copying is left to the caller.
 */
#include "Services/KeychainManager.h"

#include <nlohmann/json.hpp>

#include "Platform/Keychain.h"
#include "Platform/Log.h"

namespace {

// These prefixes are part of the names of entries already stored, so changing one makes the
// existing entries unreachable.
const QString kSshServicePrefix = QStringLiteral("Tarn.ssh.");
const QString kLegacySshServicePrefix = QStringLiteral("SSH: ");
const QString kDataServicePrefix = QStringLiteral("tarn:");
const QString kLegacyAccountPrefix = QStringLiteral("Tarn.account.");

// Malformed text and valid JSON of another shape, such as an array, both give nothing; callers
// can't tell the two apart.
std::optional<nlohmann::json> parseObject(const QByteArray& data) {
    // The data is passed as a pointer range, so it needs no terminating zero. The last argument
    // turns exceptions off: bad input then gives a discarded value, which fails the object test
    // below.
    nlohmann::json parsed =
        nlohmann::json::parse(data.constData(), data.constData() + data.size(), nullptr, false);
    if (!parsed.is_object())
        return std::nullopt;
    return parsed;
}

// The type is tested before the value is taken, because get<std::string>() throws on a number or
// null. A missing key and a value of another type both give nothing.
std::optional<QString> textAt(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

void logWarning(const QString& message, const KeychainError& error) {
    TARN_LOG_WARNING("{}: '{}'", message, error.description());
}

// The text is meant for log lines: a password written into the URL is dropped, while a user name
// in it stays.
QString urlText(const QUrl& url) {
    return url.toString(QUrl::RemovePassword);
}

} // namespace

namespace KeychainManager {

// Scheme https, host "host" and port 8443 give "Tarn.host:8443.https". Path and user name play no
// part, so all repositories on one server share the service name, and the account tells the users
// apart.
std::optional<QString> keychainServiceName(const QUrl& url) {
    if (url.scheme().isEmpty()) {
        TARN_LOG_ERROR("Url does not contain scheme. '{}'.", urlText(url));
        return std::nullopt;
    }
    if (url.host().isEmpty()) {
        TARN_LOG_ERROR("Url does not contain host. '{}'.", urlText(url));
        return std::nullopt;
    }
    QString name = QStringLiteral("Tarn.") + url.host();
    // QUrl answers -1 when the URL names no port. A default port that is written out is kept, so
    // "Tarn.host:443.https" and "Tarn.host.https" are two separate entries.
    if (url.port() != -1)
        name += ':' + QString::number(url.port());
    return name + '.' + url.scheme();
}

QStringList getUsernames(const QUrl& url, const QString& authenticationType) {
    (void)authenticationType;
    TARN_LOG_INFO("Asking available usernames for '{}'", urlText(url));
    const std::optional<QString> service = keychainServiceName(url);
    if (!service)
        return {};
    const std::expected<QStringList, KeychainError> accounts = Keychain::accounts(*service);
    if (!accounts) {
        logWarning(QStringLiteral("Can't get usernames for '%1' in KeyChain.").arg(urlText(url)),
                   accounts.error());
        return {};
    }
    // The names are lower-cased like the accounts in the other functions, so a name from this list
    // can be passed straight to getInternetPassword. The order is kept and duplicates are not
    // removed.
    QStringList names;
    for (const QString& account : *accounts)
        names.append(account.toLower());
    return names;
}

// A URL without a service name, a failed read and a record of the wrong shape all end as nothing;
// the log line is what tells them apart.
std::optional<QString> getInternetPassword(const QUrl& url, const QString& username) {
    const std::optional<QString> service = keychainServiceName(url);
    if (!service)
        return std::nullopt;
    const QString account = username.toLower();
    const std::expected<QByteArray, KeychainError> data = Keychain::readData(*service, account);
    if (!data) {
        logWarning(
            QStringLiteral("Can't read https password for '%1@%2' from KeyChain").arg(account, *service),
            data.error());
        return std::nullopt;
    }
    const nlohmann::json record =
        nlohmann::json::parse(data->constData(), data->constData() + data->size(), nullptr, false);
    // Data that failed to parse is a discarded value here, not an object, so this one test covers
    // bad JSON as well as JSON of another shape.
    const auto text = [&](const char* key) -> std::optional<std::string> {
        if (!record.is_object())
            return std::nullopt;
        const auto found = record.find(key);
        if (found == record.end() || !found->is_string())
            return std::nullopt;
        return found->get<std::string>();
    };
    const std::optional<std::string> token = text("token");
    const std::optional<std::string> type = text("authenticationType");
    // The record counts as valid only when all three texts are present, although just the token is
    // returned. "ssh" is accepted on reading, while setInternetPassword writes "https".
    if (!text("username") || !token || !type || (*type != "https" && *type != "ssh")) {
        TARN_LOG_DEBUG("Can't decode https password data");
        return std::nullopt;
    }
    return QString::fromStdString(*token);
}

// There is no return value, so a caller learns of a failed save only by reading the password back.
void setInternetPassword(const QUrl& url, const QString& username, const QString& password) {
    const std::optional<QString> service = keychainServiceName(url);
    if (!service)
        return;
    // The same lower-cased name is used as the account and inside the record; "Ann" and "ann"
    // therefore share one entry.
    const QString account = username.toLower();
    const nlohmann::json record = {
        {"username", account.toStdString()},
        {"token", password.toStdString()},
        {"authenticationType", "https"},
    };
    const std::expected<void, KeychainError> saved =
        Keychain::save(*service, account, QByteArray::fromStdString(record.dump()));
    if (!saved) {
        logWarning(QStringLiteral("Can't save https password for '%1@%2' in KeyChain").arg(account, *service),
                   saved.error());
        return;
    }
    TARN_LOG_INFO("Saved https password for '{}@{}' successfully.", account, *service);
}

// A URL from which no service name can be built gives false before the keychain is asked.
bool removeInternetPassword(const QUrl& url, const QString& username) {
    const std::optional<QString> service = keychainServiceName(url);
    if (!service)
        return false;
    const QString account = username.toLower();
    const std::expected<void, KeychainError> removed = Keychain::remove(*service, account);
    if (!removed) {
        logWarning(
            QStringLiteral("Can't delete https password for '%1@%2' from KeyChain").arg(account, *service),
            removed.error());
        return false;
    }
    TARN_LOG_INFO("Deleted https password for '{}@{}' successfully", account, *service);
    return true;
}

// Tries the current name first, then the older one. Any failure of the first read leads to the
// second, not just a missing entry, so a warning is logged even when the older entry then supplies
// the passphrase.
std::optional<QString> getSshPassphrase(const QString& filepath) {
    const QString warning =
        QStringLiteral("Can't read SSH passphrase passphrase '%1' from KeyChain").arg(filepath);
    const std::expected<QByteArray, KeychainError> data =
        Keychain::readData(kSshServicePrefix + filepath, filepath);
    if (data)
        return QString::fromUtf8(*data);
    logWarning(warning, data.error());
    TARN_LOG_INFO("Trying to read SSH passphrase in legacy format...");
    const std::expected<QByteArray, KeychainError> legacy =
        Keychain::readData(kLegacySshServicePrefix + filepath, filepath);
    if (!legacy) {
        logWarning(warning, legacy.error());
        return std::nullopt;
    }
    TARN_LOG_INFO("Importing SSH passphrase from legacy format");
    const QString passphrase = QString::fromUtf8(*legacy);
    // The result is ignored on purpose of the flow: the passphrase is returned even if the copy
    // could not be stored, and the next call then takes the older route again. The old entry is
    // left in place.
    setSshPassphrase(filepath, passphrase);
    return passphrase;
}

// The path is used exactly as given, in the service name and as the account. Unlike user names it
// is not lower-cased, so reading needs the same spelling of the path.
bool setSshPassphrase(const QString& filepath, const QString& passphrase) {
    const std::expected<void, KeychainError> saved =
        Keychain::save(kSshServicePrefix + filepath, filepath, passphrase.toUtf8());
    if (!saved) {
        logWarning(
            QStringLiteral("Can't save SSH passphrase passphrase for '%1' from KeyChain").arg(filepath),
            saved.error());
        return false;
    }
    TARN_LOG_INFO("Saved passphrase for '{}' successfully.", filepath);
    return true;
}

// Any JSON value would be written, but getData hands back objects only, so callers must pass an
// object to be able to read it again.
bool setData(const QString& key, const QString& username, const nlohmann::json& data) {
    const QString service = kDataServicePrefix + key;
    const QString account = username.toLower();
    const std::expected<void, KeychainError> saved =
        Keychain::save(service, account, QByteArray::fromStdString(data.dump()));
    if (!saved) {
        logWarning(QStringLiteral("Can't save authentication '%1@%2' to KeyChain").arg(account, service),
                   saved.error());
        return false;
    }
    TARN_LOG_INFO("Saved authentication '{}@{}' successfully", account, service);
    return true;
}

std::optional<nlohmann::json> getData(const QString& key, const QString& username) {
    const QString service = kDataServicePrefix + key;
    const QString account = username.toLower();
    const QString warning = QStringLiteral("Can't read '%1@%2' from KeyChain").arg(account, service);
    const std::expected<QByteArray, KeychainError> data = Keychain::readData(service, account);
    if (!data) {
        logWarning(warning, data.error());
        return std::nullopt;
    }
    // The read itself succeeded at this point, so an error value is made up here to log unusable
    // content in the same form as a keychain failure.
    std::optional<nlohmann::json> object = parseObject(*data);
    if (!object)
        logWarning(warning, KeychainError{KeychainError::Kind::unexpectedPasswordData, {}});
    return object;
}

bool removeData(const QString& key, const QString& username) {
    const QString service = kDataServicePrefix + key;
    const QString account = username.toLower();
    const std::expected<void, KeychainError> removed = Keychain::remove(service, account);
    if (!removed) {
        logWarning(QStringLiteral("Can't delete authentication '%1@%2' from KeyChain").arg(account, service),
                   removed.error());
        return false;
    }
    TARN_LOG_INFO("Deleted authentication '{}@{}' successfully", account, service);
    return true;
}

// One generic lambda serves all kinds because each has a QString member called token; a new kind
// needs the same member. For a Bitbucket application password this is the password.
QString tokenOf(const LGitServiceAuthentication& authentication) {
    return std::visit([](const auto& value) { return value.token; }, authentication);
}

// The "type" texts and keys must match those in decodeLegacy. The Bitbucket kind stores its token
// member under "password", the other two under "token".
nlohmann::json encodeLegacy(const LGitServiceAuthentication& authentication) {
    if (const auto* password = std::get_if<BitbucketApplicationPassword>(&authentication))
        return {{"type", "bitbucketApplicationPassword"},
                {"username", password->username.toStdString()},
                {"password", password->token.toStdString()}};
    if (const auto* gitLab = std::get_if<GitLabPersonalAccessToken>(&authentication))
        return {{"type", "gitLabPersonalAccessToken"}, {"token", gitLab->token.toStdString()}};
    // The two tests above leave one alternative, so std::get succeeds. With a fourth kind in the
    // variant it would throw for that kind unless a branch is added before this line.
    return {{"type", "gitHubOAuthToken"},
            {"token", std::get<GitHubOAuthToken>(authentication).token.toStdString()}};
}

// A "gitLabPersonalAccessToken" object with token "abc" gives that kind holding "abc"; without the
// token it falls through to the final return. So does an unknown or missing type, since an empty
// optional equals none of the names.
std::optional<LGitServiceAuthentication> decodeLegacy(const nlohmann::json& data) {
    if (!data.is_object())
        return std::nullopt;
    const std::optional<QString> type = textAt(data, "type");
    if (type == QLatin1String("bitbucketApplicationPassword")) {
        const std::optional<QString> user = textAt(data, "username");
        const std::optional<QString> password = textAt(data, "password");
        if (user && password)
            return BitbucketApplicationPassword{*user, *password};
    } else if (type == QLatin1String("gitLabPersonalAccessToken")) {
        if (const std::optional<QString> token = textAt(data, "token"))
            return GitLabPersonalAccessToken{*token};
    } else if (type == QLatin1String("gitHubOAuthToken")) {
        if (const std::optional<QString> token = textAt(data, "token"))
            return GitHubOAuthToken{*token};
    }
    return std::nullopt;
}

// Host "host" and user "Ann" give "Tarn.account.host.ann". The host keeps its case, and the user
// name appears here as well as in the account.
QString legacyServiceName(const QString& host, const QString& username) {
    return kLegacyAccountPrefix + host + '.' + username.toLower();
}

// Fails in three steps with different log levels: an unreadable entry and content that is no
// object are warnings, an object that decodeLegacy can't interpret is a debug line.
std::optional<LGitServiceAuthentication> getGitServiceAccountSession(const QString& host,
                                                                     const QString& username) {
    const QString service = legacyServiceName(host, username);
    const QString account = username.toLower();
    const QString warning =
        QStringLiteral("Can't read service authentication for '%1@%2' from KeyChain").arg(account, service);
    const std::expected<QByteArray, KeychainError> data = Keychain::readData(service, account);
    if (!data) {
        logWarning(warning, data.error());
        return std::nullopt;
    }
    const std::optional<nlohmann::json> object = parseObject(*data);
    if (!object) {
        logWarning(warning, KeychainError{KeychainError::Kind::unexpectedPasswordData, {}});
        return std::nullopt;
    }
    std::optional<LGitServiceAuthentication> decoded = decodeLegacy(*object);
    if (!decoded)
        TARN_LOG_DEBUG("Can't decode legacy authentication data");
    return decoded;
}

// The entry is found by host and user name alone, so whatever credential kind is stored there is
// removed, whichever one the caller passes.
bool removeGitServiceAccountSession(const QString& host, const QString& username,
                                    const std::optional<LGitServiceAuthentication>& authentication) {
    (void)authentication;
    const QString service = legacyServiceName(host, username);
    const QString account = username.toLower();
    const std::expected<void, KeychainError> removed = Keychain::remove(service, account);
    if (!removed) {
        logWarning(QStringLiteral("Can't delete service authentication for '%1@%2' in KeyChain.")
                       .arg(account, service),
                   removed.error());
        return false;
    }
    TARN_LOG_INFO("Deleted service authentication for '{}@{}' successfully.", account, service);
    return true;
}

} // namespace KeychainManager
