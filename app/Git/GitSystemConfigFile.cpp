#include "Git/GitSystemConfigFile.h"

#include <mutex>

#include "Extensions/Bt/ConfigFiles.h"
#include "Platform/Log.h"

namespace {

const char* const kVariable = "GIT_CONFIG_SYSTEM";

struct State {
    std::mutex lock;
    bool inheritedRead = false;
    std::optional<QString> inherited;
    std::optional<QString> chosen;
};

State& state() {
    static State shared;
    return shared;
}

} // namespace

void GitSystemConfigFile::set(const std::optional<QString>& path) {
    const std::lock_guard lock(state().lock);
    state().chosen = path;
    // Under the lock, so that the library always ends with the value the state holds.
    if (const GitResult<> set = setLibrarySystemConfigFile(path); !set)
        TARN_LOG_ERROR("The library refused the system config '{}': {}", path.value_or(QString()),
                       set.error().description());
}

std::optional<QString> GitSystemConfigFile::current() {
    const std::lock_guard lock(state().lock);
    return state().chosen;
}

std::optional<QString> GitSystemConfigFile::inherited() {
    const std::lock_guard lock(state().lock);
    State& shared = state();
    if (!shared.inheritedRead) {
        shared.inheritedRead = true;
        if (qEnvironmentVariableIsSet(kVariable))
            shared.inherited = qEnvironmentVariable(kVariable);
    }
    return shared.inherited;
}

void GitSystemConfigFile::reset() {
    const std::lock_guard lock(state().lock);
    State& shared = state();
    shared.inheritedRead = false;
    shared.inherited.reset();
    shared.chosen.reset();
    resetLibrarySystemConfigFile();
}
