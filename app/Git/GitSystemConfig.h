#pragma once

// Makes git children and the library's own configuration reading agree with the chosen git executable on
// where the system-wide configuration file is: the executable is asked, and its answer becomes the
// GIT_CONFIG_SYSTEM of every git child and the system file of the library.
//
// The answer is kept in the application's state and handed explicitly to each git child's environment
// (gitProcessEnvironment) and to the library (bt_git_config_set_system_file). The process environment is
// never changed: other threads read it while they start processes, and setenv is not thread-safe. A child
// or library read started before a change keeps the value it saw.

#include <optional>

#include <QString>

#include "Git/GitEnvironment.h"
#include "Git/GitInstanceType.h"
#include "Models/GitResult.h"

class GitSystemConfig {
public:
    // Asks the chosen git instance for its system configuration file, once per change of its executable
    // (also when the last query for that executable failed). Logs the outcome. Main thread; blocks while
    // git answers.
    static void refresh();

    // The instance's system configuration file, or none when it has none (git ran and exited non-zero,
    // printed nothing, or named an origin that is no file). Failure when git could not be run.
    static GitResult<std::optional<QString>> systemConfigPath(const GitInstanceType& instance);

    // Sets what git children get as GIT_CONFIG_SYSTEM and the library reads as the system file: the given
    // path, or, when absent, whatever the process environment gave the application at start.
    static void setSystemConfigEnvironment(const std::optional<QString>& path);

    // GIT_CONFIG_SYSTEM as the process found it (read once, on first use); none when it was not set.
    static std::optional<QString> inheritedSystemConfig();
    // The executable path of the instance of the last refresh.
    static std::optional<QString> lastGitPath();
    // True after the last query answered (with or without a file), false after it failed or before any.
    static bool isResolved();
    // The file set by setSystemConfigEnvironment; none means the environment as inherited.
    static std::optional<QString> systemConfigFile();

    // The pairs to add to a git child's environment for the system configuration.
    static EnvPairs childEnvironment();

    // Forgets everything, as at start (tests): no last path, not resolved, the inherited value read anew.
    static void reset();
};
