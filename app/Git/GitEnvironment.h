#pragma once

// The environment of every git child: variables that make git's output parseable (English, UTF-8), send
// its credential prompts to tarn_askpasswd instead of a terminal, select the SSH keys of the preferences,
// switch on git's trace output when the user wants verbose output, and a PATH that finds Tarn's own
// git-lfs and git-flow tools first.

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "Git/GitInstanceType.h"
#include "Platform/SettingValues.h"

class UserDefaults;

// How the PATH of a child ends (EnvPathMode): the application's own, Linuxbrew's folders before it, or the
// login shell's; the user's choice.
EnvPathMode envPathModeFromDefaults(UserDefaults& defaults);

using EnvPairs = QList<std::pair<QString, QString>>;

// The git instance that the application's preferences (UserDefaults::standard()) choose now.
GitInstanceType currentGitInstance();

// Files that come with Tarn.
QString askPassProgramPath();
std::optional<QString> gitLfsResourceDirectory();
std::optional<QString> gitFlowResourceDirectory();
QString bundledGpgScriptPath();
QString bundledRebaseHelperPath();

// The application's PATH ("/usr/bin:/bin", with an error logged, when it has none).
QString parentEnvPath();
// PATH as the user's login shell ($SHELL) sets it, read with "printenv PATH"; parentEnvPath() when the
// shell is missing, fails, prints nothing readable or does not answer within timeout (its start-up
// files may wait for a terminal).
QString defaultShellEnvPath(std::chrono::milliseconds timeout = std::chrono::seconds(5));
// What follows Tarn's own tool folders in PATH.
QString envPath(EnvPathMode mode);

// "ssh" with " -vvv" for verbose output and, when the preferences list key files, each as -i with the
// path quoted for the shell, then -F '/dev/null' (the keys replace the user's ssh configuration); nothing
// when neither applies.
std::optional<QString> gitSshCommand();

// The application's environment with the variables of a git child set or replaced, LANGUAGE removed, and
// the extra pairs last (they win over everything).
QMap<QString, QString> gitProcessEnvironment(const GitInstanceType& instance, EnvPathMode envPathMode,
                                             const EnvPairs& extra = {});

// Only the variables of a git child, in the order in which the spawner applies them on top of the
// inherited environment: LANG, LC_ALL, LANGUAGE (emptied when the application has one, since the
// spawner can only add: gettext treats an empty LANGUAGE as none), SSH_ASKPASS, GIT_ASKPASS,
// SSH_ASKPASS_REQUIRE, GIT_TERMINAL_PROMPT, GIT_SSH_COMMAND, TarnProcessId, GIT_CONFIG_SYSTEM (when
// GitSystemConfigFile holds a file), GIT_EXEC_PATH, GIT_TEMPLATE_DIR, the extra pairs, the trace variables,
// PATH (so PATH and the trace variables win over extra pairs).
EnvPairs gitProcessEnvironmentPairs(const GitInstanceType& instance, EnvPathMode envPathMode,
                                    const EnvPairs& extra = {});

// Alternating names and values.
QStringList flattened(const EnvPairs& pairs);
// A whole environment as additions for the spawner, which inherits the application's: every entry, and
// an empty value for each inherited variable that the environment lacks.
QStringList spawnerEnvironment(const QMap<QString, QString>& environment);
