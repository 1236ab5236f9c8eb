/*
 * Keeps the rows of the key window: keys listed from the ssh folder merged with those whose paths
 * are in the settings. A key is identified by its private key path, while row numbers hold only
 * until the next reload replaces sshKeys_. reloadKeys takes the active flags from the settings,
 * and reloadKeepingTicks puts the window's unsaved flags over them. activate and setActive change
 * only the rows in memory; addExistingKey and submit write the setting.
 */
#include "Controllers/Sheets/SshKeys/ConfigureSshKeysModel.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "Extensions/Foundation/TextOrdering.h"
#include "Git/Commands/SshKeys/GetLocalSshKeysGitCommand.h"
#include "Git/Commands/SshKeys/ValidateSshKeyShellCommand.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

// An unparsable public key is only logged; the row is still built, with an empty fingerprint.
SshKeyDetails SshKeyDetails::from(const SshKey& key, bool isActive) {
    const QString fingerprint = SshKey::fingerprint(key.rawPublicKey);
    if (fingerprint.isEmpty())
        TARN_LOG_WARNING("Cannot parse content of public key: {}", key.filepath);
    return SshKeyDetails{key.title, key.filepath, fingerprint,
                         SshKey::publicKeyWithoutComment(key.rawPublicKey), isActive};
}

ConfigureSshKeysModel::ConfigureSshKeysModel(UserDefaults& defaults)
    : defaults_(defaults) {}

// Needs both halves of the pair on disk. A missing file sets error, but a public key that exists
// and cannot be opened returns nullopt with error unset, so callers have to test the two
// separately.
std::optional<SshKey> ConfigureSshKeysModel::loadSshKey(const QString& path,
                                                        std::optional<ResultError>& error) {
    if (!QFileInfo::exists(path)) {
        error = ResultError::generic(QStringLiteral("Cannot find private key: '") + path + '\'');
        return std::nullopt;
    }
    // ssh-keygen names the public key after the whole private key file name ("deploy.key.pub").
    const QFileInfo info(path);
    const QString publicKeyPath = path + QStringLiteral(".pub");
    if (!QFileInfo::exists(publicKeyPath)) {
        error = ResultError::generic(QStringLiteral("Cannot find public key: '") + publicKeyPath + '\'');
        return std::nullopt;
    }
    QFile file(publicKeyPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SshKey{info.absoluteFilePath(), info.fileName(), QString::fromUtf8(file.readAll())};
}

std::vector<ResultError> ConfigureSshKeysModel::reloadKeys() {
    std::vector<SshKeyDetails> rows;
    // A failed listing adds no rows, and the stored keys below are still loaded.
    if (const GitResult<QList<SshKey>> listed = GetLocalSshKeysGitCommand::execute()) {
        for (const SshKey& key : *listed)
            rows.push_back(SshKeyDetails::from(key, false));
    }
    std::vector<ResultError> problems;
    for (const QString& path : defaults_.value(Settings::sshKeys).value_or(QStringList())) {
        // Matches by exact path. A stored key that the listing already found is ticked in place,
        // so it does not appear twice.
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&](const SshKeyDetails& row) { return row.keyFilePath == path; });
        if (found != rows.end()) {
            found->isActive = true;
            continue;
        }
        std::optional<ResultError> error;
        if (const std::optional<SshKey> key = loadSshKey(path, error))
            rows.push_back(SshKeyDetails::from(*key, true));
        else if (error)
            problems.push_back(*error);
    }
    // The sort is stable, so two keys with the same file name from different folders keep their
    // order: listed keys before those loaded from the settings.
    std::stable_sort(rows.begin(), rows.end(), [](const SshKeyDetails& left, const SshKeyDetails& right) {
        return localizedNumericCompare(left.keyFileName, right.keyFileName, Qt::CaseInsensitive) < 0;
    });
    sshKeys_ = std::move(rows);
    return problems;
}

// The active paths are collected first because reloadKeys resets the flags from the settings. Say
// A is stored but was just unticked, and B is ticked but not stored: the reload marks A active and
// B inactive, and the loop then restores A to inactive and B to active.
std::vector<ResultError> ConfigureSshKeysModel::reloadKeepingTicks(const QString& alsoActive) {
    QStringList active;
    for (const SshKeyDetails& row : sshKeys_) {
        if (row.isActive)
            active.append(row.keyFilePath);
    }
    std::vector<ResultError> problems = reloadKeys();
    for (SshKeyDetails& row : sshKeys_)
        row.isActive =
            active.contains(row.keyFilePath) || (!alsoActive.isEmpty() && row.keyFilePath == alsoActive);
    return problems;
}

QString ConfigureSshKeysModel::configurationText() const {
    QStringList names;
    for (const SshKeyDetails& row : sshKeys_) {
        if (row.isActive)
            names.append(row.keyFileName);
    }
    return names.isEmpty() ? QStringLiteral("default system ssh-agent") : names.join(QStringLiteral(", "));
}

bool ConfigureSshKeysModel::hasActiveKeys() const {
    return std::any_of(sshKeys_.begin(), sshKeys_.end(),
                       [](const SshKeyDetails& row) { return row.isActive; });
}

std::optional<QString> ConfigureSshKeysModel::multipleKeysWarning() const {
    const auto active = std::count_if(sshKeys_.begin(), sshKeys_.end(),
                                      [](const SshKeyDetails& row) { return row.isActive; });
    if (active < 2)
        return std::nullopt;
    return QStringLiteral("Note: you can't use multiple SSH keys on the same server");
}

// Tries the key without a passphrase. The row becomes active only if that works; a failed check
// and a needed passphrase both leave it inactive, and the caller completes the latter case through
// setActive. A row out of range returns a default result.
ConfigureSshKeysModel::ActivationResult ConfigureSshKeysModel::activate(size_t row) {
    if (row >= sshKeys_.size())
        return {};
    SshKeyDetails& key = sshKeys_[row];
    const GitResult<ValidateSshKeyShellCommand::Result> checked =
        ValidateSshKeyShellCommand::execute(key.keyFilePath, std::nullopt);
    if (!checked) {
        key.isActive = false;
        return {Activation::failed, checked.error()};
    }
    if (*checked == ValidateSshKeyShellCommand::Result::incorrectPassphrase) {
        key.isActive = false;
        return {Activation::needsPassphrase, std::nullopt};
    }
    key.isActive = true;
    return {Activation::activated, std::nullopt};
}

void ConfigureSshKeysModel::setActive(size_t row, bool active) {
    if (row < sshKeys_.size())
        sshKeys_[row].isActive = active;
}

std::optional<size_t> ConfigureSshKeysModel::rowOf(const QString& keyFilePath) const {
    for (size_t row = 0; row < sshKeys_.size(); ++row) {
        if (sshKeys_[row].keyFilePath == keyFilePath)
            return row;
    }
    return std::nullopt;
}

std::optional<size_t> ConfigureSshKeysModel::addExistingKey(const QString& publicKeyPath,
                                                            std::vector<ResultError>& problems) {
    const QFileInfo chosen(publicKeyPath);
    // Turns the chosen public key into its private key path: "/keys/deploy.key.pub" has the suffix
    // "pub" and the complete base name "deploy.key", giving "/keys/deploy.key". A file with
    // another suffix is taken as the private key itself.
    const QString keyPath = chosen.suffix() == QLatin1String("pub")
                                ? chosen.absolutePath() + '/' + chosen.completeBaseName()
                                : chosen.absoluteFilePath();
    QStringList stored = defaults_.value(Settings::sshKeys).value_or(QStringList());
    // Stored before the reload, because reloadKeys finds a key outside the ssh folder only through
    // this setting. The test avoids storing a path twice.
    if (!stored.contains(keyPath)) {
        stored.append(keyPath);
        defaults_.set(Settings::sshKeys, stored);
    }
    problems = reloadKeepingTicks(keyPath);
    // Yields nullopt when the reload could not load the key; problems then holds the reason if one
    // was reported.
    return rowOf(keyPath);
}

// Replaces the whole stored list with the ticked rows in display order, so an unticked key drops
// out and no ticks store an empty list.
void ConfigureSshKeysModel::submit() {
    QStringList paths;
    for (const SshKeyDetails& row : sshKeys_) {
        if (row.isActive)
            paths.append(row.keyFilePath);
    }
    defaults_.set(Settings::sshKeys, paths);
}
