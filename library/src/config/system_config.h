#pragma once

// The system configuration file that the application has chosen for the git it runs. The application
// keeps it in its own state and hands it here instead of changing the process environment, which other
// threads read while they start processes (setenv is not thread-safe).

#include <optional>
#include <string>

namespace config {

// Set: system_config_path() names this file (an empty text: none), in place of GIT_CONFIG_SYSTEM. Unset:
// the environment as the process found it decides. GIT_CONFIG_NOSYSTEM still wins, as it does for git.
// Safe from any thread; a load that already runs keeps the value it saw.
void set_system_config_file(std::optional<std::string> file);
std::optional<std::string> system_config_file();

} // namespace config
