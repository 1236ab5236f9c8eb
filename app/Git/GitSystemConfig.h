#pragma once

// Makes git children and the library's own configuration reading agree with the chosen git executable on
// where the system-wide configuration file is: the executable is asked, and its answer becomes the file in
// force (GitSystemConfigFile), the GIT_CONFIG_SYSTEM of every git child and the system file of the library.
// A child or library read started before a change keeps the value it saw.

#include <optional>

#include <QString>

#include "Git/GitInstanceType.h"
#include "Models/GitResult.h"

class GitSystemConfig {
public:
    // Asks the chosen git instance for its system configuration file, once per change of its executable
    // (also when the last query for that executable failed). Logs the outcome. Any thread (the git
    // preferences run it in the background); blocks while git answers.
    static void refresh();

    // The instance's system configuration file, or none when it has none (git ran and exited non-zero,
    // printed nothing, or named an origin that is no file). Failure when git could not be run.
    static GitResult<std::optional<QString>> systemConfigPath(const GitInstanceType& instance);

    // The executable path of the instance of the last refresh.
    static std::optional<QString> lastGitPath();
    // True after the last query answered (with or without a file), false after it failed or before any.
    static bool isResolved();

    // Forgets everything, as at start (tests): no last path, not resolved, the file in force and the
    // inherited value read anew.
    static void reset();
};
