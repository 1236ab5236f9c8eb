#include "Services/KeychainManager.h"

#include <nlohmann/json.hpp>

#include "Platform/Keychain.h"
#include "Platform/Log.h"

namespace {

const QString kSshServicePrefix = QStringLiteral("Tarn.ssh.");

void logWarning(const QString& message, const KeychainError& error) {
    TARN_LOG_WARNING("{}: '{}'", message, error.description());
}

QString urlText(const QUrl& url) {
    return url.toString(QUrl::RemovePassword);
}

} // namespace

namespace KeychainManager {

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
    QStringList names;
    for (const QString& account : *accounts)
        names.append(account.toLower());
    return names;
}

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
    if (!text("username") || !token || !type || (*type != "https" && *type != "ssh")) {
        TARN_LOG_DEBUG("Can't decode https password data");
        return std::nullopt;
    }
    return QString::fromStdString(*token);
}

void setInternetPassword(const QUrl& url, const QString& username, const QString& password) {
    const std::optional<QString> service = keychainServiceName(url);
    if (!service)
        return;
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

std::optional<QString> getSshPassphrase(const QString& filepath) {
    const std::expected<QByteArray, KeychainError> data =
        Keychain::readData(kSshServicePrefix + filepath, filepath);
    if (!data) {
        logWarning(QStringLiteral("Can't read SSH passphrase passphrase '%1' from KeyChain").arg(filepath),
                   data.error());
        return std::nullopt;
    }
    return QString::fromUtf8(*data);
}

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

} // namespace KeychainManager
