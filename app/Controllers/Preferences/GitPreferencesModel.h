#pragma once

// What the git preferences pane shows and stores, without widgets: the git executables it offers (each
// with the version it reports), the check of a file the user picks as a custom git, the PATH modes, and
// the reads and writes of the global identity. Every function that starts a child process waits for it
// with a time limit and must run off the main thread (the pane runs them through runInBackground).

#include <chrono>
#include <optional>
#include <vector>

#include <QString>

#include "Git/GitInstanceType.h"
#include "Models/GitResult.h"
#include "Platform/SettingValues.h"

class UserDefaults;

namespace GitPreferencesModel {

using namespace std::chrono_literals;

// How long the pane waits for one child process.
inline constexpr std::chrono::milliseconds kChildTimeLimit = 10s;

// One item of the git executable pop-up.
struct GitInstanceChoice {
    GitInstanceType instance;
    QString title;

    friend bool operator==(const GitInstanceChoice&, const GitInstanceChoice&) = default;
};

// The title of an instance that reports version: version + " Tarn instance" for the internal git,
// version + " " + the executable's path for the others.
QString choiceTitle(const GitInstanceType& instance, const QString& version);

// The items for the internal, the system and the package manager's git and, when the stored instance is a
// custom one, for it: each only when its version can be read within limit.
std::vector<GitInstanceChoice> instanceChoices(const GitInstanceType& stored,
                                               std::chrono::milliseconds limit = kChildTimeLimit);

// Whether the file at path can be the custom git: an executable that answers its version within limit and
// has git's exec directory.
bool isValidCustomGit(const QString& path, std::chrono::milliseconds limit = kChildTimeLimit);
// The alert's texts for a refused file.
QString invalidGitMessage();
QString invalidGitInformativeText(const QString& path);

// The PATH modes in pop-up order with their titles; shell is the value of SHELL, "[error]" without one.
struct EnvPathModeChoice {
    EnvPathMode mode;
    QString title;
};
std::vector<EnvPathModeChoice> envPathModeChoices(const std::optional<QString>& shell);
// The stored mode.
EnvPathMode storedEnvPathMode(const UserDefaults& defaults);
// Stores mode; the default by removing the key.
void storeEnvPathMode(UserDefaults& defaults, EnvPathMode mode);

// The global identity as the fields show it: trimmed text, none when git has no value or did not answer.
struct GlobalIdentity {
    std::optional<QString> name;
    std::optional<QString> email;
};
GlobalIdentity readGlobalIdentity(std::chrono::milliseconds limit = kChildTimeLimit);

// Writes the field's text, trimmed, as the global "user.name" or "user.email". An empty text is not
// written: a cleared field leaves the identity git has, so that a slip of the keyboard cannot remove the
// name every commit is made with. Returns whether git was run.
bool storeGlobalUserName(const QString& text, std::chrono::milliseconds limit = kChildTimeLimit);
bool storeGlobalUserEmail(const QString& text, std::chrono::milliseconds limit = kChildTimeLimit);

} // namespace GitPreferencesModel
