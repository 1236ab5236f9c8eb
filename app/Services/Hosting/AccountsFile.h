#pragma once

// Accounts as the application builds and keeps them. makeAccount gives each kind of service its
// credential object, connection and client (the credential is not loaded: it reads the keychain on first
// use). The accounts file "accounts.json" in the application-support folder is a compact JSON array of
// account objects, written whole and atomically; it never holds a secret.

#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include "Models/Account.h"
#include "Models/AccountManager.h"

class UserDefaults;

namespace AccountsFile {

std::shared_ptr<Account> makeAccount(Account::Fields fields);

// The texts of the file.
std::optional<QString> serviceTypeText(RemoteType type);
std::optional<RemoteType> serviceTypeFromText(const QString& text);

// One element of the file; nothing for an invalid one. defaults (null: the standard ones) holds the former
// application-wide notification switch, read and removed here.
std::shared_ptr<Account> accountFromJson(const nlohmann::json& value, UserDefaults* defaults = nullptr);
nlohmann::json accountToJson(const Account& account);
std::optional<QByteArray> encode(const AccountManager::Accounts& accounts);

QString standardPath();
// Nothing when there is no file or it cannot be read (logged).
std::optional<AccountManager::Accounts> loadAccounts(const QString& path, UserDefaults* defaults = nullptr);
void saveAccounts(const QString& path, const AccountManager::Accounts& accounts);

// The store of the file at path.
AccountManager::Store store(const QString& path, UserDefaults* defaults = nullptr);

} // namespace AccountsFile
