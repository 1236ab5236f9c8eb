#pragma once

// The system-wide configuration file in force for git children and for the library's own configuration
// reading: the one that GitSystemConfig learned from the chosen git executable, or else GIT_CONFIG_SYSTEM
// as the process found it. The value is kept here, in the application's state, and handed explicitly to
// each git child's environment (gitProcessEnvironment) and to the library (setLibrarySystemConfigFile);
// the process environment is never changed, since other threads read it while they start processes and
// setenv is not thread-safe. Any thread.

#include <optional>

#include <QString>

class GitSystemConfigFile {
public:
    // Sets what git children get as GIT_CONFIG_SYSTEM and the library reads as the system file: the given
    // path, or, when absent, whatever the process environment gave the application at start.
    static void set(const std::optional<QString>& path);
    // The file set last; none means the environment as inherited.
    static std::optional<QString> current();
    // GIT_CONFIG_SYSTEM as the process found it (read once, on first use); none when it was not set.
    static std::optional<QString> inherited();
    // Forgets the file and the inherited value, as at start (tests).
    static void reset();
};
