#include "config/system_config.h"

#include <mutex>

namespace config {

namespace {

std::mutex& file_lock() {
    static std::mutex lock;
    return lock;
}

std::optional<std::string>& chosen_file() {
    static std::optional<std::string> file;
    return file;
}

} // namespace

void set_system_config_file(std::optional<std::string> file) {
    const std::lock_guard lock(file_lock());
    chosen_file() = std::move(file);
}

std::optional<std::string> system_config_file() {
    const std::lock_guard lock(file_lock());
    return chosen_file();
}

} // namespace config
