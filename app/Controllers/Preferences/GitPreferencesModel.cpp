/*
 * Finds the git executables that can be offered, checks a custom one, and reads and writes the
 * global identity and the PATH mode. The functions keep no state: what they need comes in as
 * arguments, and failures come back as missing values, false or a log entry. The list of choices
 * and the check of a custom file share versionOf, so a file counts as git in both by the same
 * test. Both identity writes go through storeGlobal, which holds the rule for empty text.
 */
#include "Controllers/Preferences/GitPreferencesModel.h"

#include <QFileInfo>

#include "Git/Commands/Config/GetGitVersionGitCommand.h"
#include "Git/Commands/Config/GlobalGitConfig.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace GitPreferencesModel {

namespace {

// None covers a path that is no file, a command that fails and one that runs out of time; callers
// cannot tell these apart. The file test comes first so that no process is started for a git that
// is not installed.
std::optional<QString> versionOf(const GitInstanceType& instance, std::chrono::milliseconds limit) {
    if (!QFileInfo(instance.gitPath()).isFile())
        return std::nullopt;
    const GitResult<QString> version = GetGitVersionGitCommand::execute(instance, limit);
    if (!version)
        return std::nullopt;
    return *version;
}

// True means that a write was attempted, not that it succeeded: a failed write is logged and still
// gives true. Text made of spaces alone trims to nothing and returns false before git is started.
bool storeGlobal(const QString& text, const QString& key, std::chrono::milliseconds limit) {
    const QString value = text.trimmed();
    if (value.isEmpty()) {
        TARN_LOG_INFO("Not writing an empty global {}", key);
        return false;
    }
    if (const GitResult<> written = writeGlobalGitConfigWithin(value, key, limit); !written)
        TARN_LOG_ERROR("Cannot write global {}: {}", key, written.error().description());
    return true;
}

} // namespace

QString choiceTitle(const GitInstanceType& instance, const QString& version) {
    if (instance.kind() == GitInstanceType::Kind::local)
        return version + QStringLiteral(" Tarn instance");
    return version + u' ' + instance.gitPath();
}

std::vector<GitInstanceChoice> instanceChoices(const GitInstanceType& stored,
                                               std::chrono::milliseconds limit) {
    std::vector<GitInstanceType> candidates{GitInstanceType::local(), GitInstanceType::system(),
                                            GitInstanceType::brew()};
    // Added last, so the order is internal, system, package manager, custom. A stored instance of
    // another kind is already among the first three and would otherwise be listed twice.
    if (stored.kind() == GitInstanceType::Kind::custom)
        candidates.push_back(stored);
    std::vector<GitInstanceChoice> choices;
    // The candidates are asked one after another and limit applies to each: with four candidates
    // and the default of 10 seconds, the list can take about 40 seconds.
    for (const GitInstanceType& instance : candidates)
        if (const auto version = versionOf(instance, limit))
            choices.push_back({instance, choiceTitle(instance, *version)});
    return choices;
}

bool isValidCustomGit(const QString& path, std::chrono::milliseconds limit) {
    const GitInstanceType instance = GitInstanceType::custom(path);
    // The version first: a file that does not answer in time is never asked anything else.
    return versionOf(instance, limit).has_value() && instance.isUsable();
}

QString invalidGitMessage() {
    return QStringLiteral("Invalid Git binary");
}

QString invalidGitInformativeText(const QString& path) {
    return path + QStringLiteral(" is not a valid Git binary.");
}

// For a shell of "/bin/zsh" the last title reads System shell '/bin/zsh'.
std::vector<EnvPathModeChoice> envPathModeChoices(const std::optional<QString>& shell) {
    return {
        {EnvPathMode::brewAndParent, QStringLiteral("Parent process + brew (default)")},
        {EnvPathMode::parent, QStringLiteral("Parent process")},
        {EnvPathMode::shell,
         QStringLiteral("System shell '") + shell.value_or(QStringLiteral("[error]")) + u'\''},
    };
}

EnvPathMode storedEnvPathMode(const UserDefaults& defaults) {
    return defaults.value(Settings::envPathMode);
}

// With the key removed, a user who picks the default looks the same as one who never chose, and
// both follow the default value in Settings.
void storeEnvPathMode(UserDefaults& defaults, EnvPathMode mode) {
    if (mode == Settings::envPathMode.defaultValue)
        defaults.reset(Settings::envPathMode);
    else
        defaults.set(Settings::envPathMode, mode);
}

// The two reads are independent: one that fails leaves its own member empty and the other is still
// made. They run in turn, so the wait can reach twice the limit.
GlobalIdentity readGlobalIdentity(std::chrono::milliseconds limit) {
    GlobalIdentity identity;
    if (const auto name = readGlobalGitConfigWithin(QStringLiteral("user.name"), limit))
        identity.name = *name;
    if (const auto email = readGlobalGitConfigWithin(QStringLiteral("user.email"), limit))
        identity.email = *email;
    return identity;
}

bool storeGlobalUserName(const QString& text, std::chrono::milliseconds limit) {
    return storeGlobal(text, QStringLiteral("user.name"), limit);
}

bool storeGlobalUserEmail(const QString& text, std::chrono::milliseconds limit) {
    return storeGlobal(text, QStringLiteral("user.email"), limit);
}

} // namespace GitPreferencesModel
