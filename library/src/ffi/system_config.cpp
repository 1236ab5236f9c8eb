// The C entry through which the application names the system configuration file of its git.

#include "config/system_config.h"
#include "ffi/ffi.h"

extern "C" {

BtResult bt_git_config_set_system_file(const char* path) {
    return ffi::run_entry([&]() -> Result<void> {
        if (!path) {
            config::set_system_config_file(std::nullopt);
            return {};
        }
        BT_ASSIGN_OR_RETURN(std::string file, ffi::string_from_c(path, "create str from path ptr"));
        config::set_system_config_file(std::move(file));
        return {};
    });
}

} // extern "C"
