#include "Git/GitSystemConfig.h"

#include <mutex>

#include "Extensions/Bt/BtCall.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"
#include "bt.h"

namespace {

const char* const kVariable = "GIT_CONFIG_SYSTEM";

struct State {
    std::mutex lock;
    bool inheritedRead = false;
    std::optional<QString> inherited;
    std::optional<QString> lastGitPath;
    bool isResolved = false;
    std::optional<QString> chosen;
};

State& state() {
    static State shared;
    return shared;
}

std::optional<QString> readInheritedLocked(State& shared) {
    if (!shared.inheritedRead) {
        shared.inheritedRead = true;
        if (qEnvironmentVariableIsSet(kVariable))
            shared.inherited = qEnvironmentVariable(kVariable);
    }
    return shared.inherited;
}

} // namespace

void GitSystemConfig::refresh() {
    const GitInstanceType instance = currentGitInstance();
    const QString gitPath = instance.gitPath();
    {
        const std::lock_guard lock(state().lock);
        if (state().lastGitPath == gitPath)
            return;
        state().lastGitPath = gitPath;
    }
    // The query runs without an earlier instance's answer.
    setSystemConfigEnvironment(inheritedSystemConfig());

    const GitResult<std::optional<QString>> answer = systemConfigPath(instance);
    {
        const std::lock_guard lock(state().lock);
        state().isResolved = answer.has_value();
    }
    if (!answer) {
        TARN_LOG_WARNING("Cannot tell where the system config of '{}' is: {}", gitPath,
                         answer.error().description());
        return;
    }
    if (!*answer) {
        TARN_LOG_INFO("Git instance '{}' has no system config", gitPath);
        return;
    }
    setSystemConfigEnvironment(**answer);
    TARN_LOG_INFO("System config of git instance '{}': '{}'", gitPath, **answer);
}

GitResult<std::optional<QString>> GitSystemConfig::systemConfigPath(const GitInstanceType& instance) {
    const GitRequest request = gitRequestOutsideRepository(
        {QStringLiteral("config"), QStringLiteral("--list"), QStringLiteral("--show-origin"),
         QStringLiteral("--name-only"), QStringLiteral("-z"), QStringLiteral("--system")},
        {.executable = instance.gitPath()});
    const GitResponse response = request.executeBt(true);
    if (!response) {
        if (response.error().is(GitResponseError::Kind::errorExitCode) ||
            response.error().is(GitResponseError::Kind::unknownError))
            return std::optional<QString>();
        return response.error().toResult<std::optional<QString>>();
    }
    const QStringList pieces = response->stdOut.split(QChar(0), Qt::SkipEmptyParts);
    if (pieces.isEmpty() || !pieces.front().startsWith(QLatin1String("file:")))
        return std::optional<QString>();
    return std::optional<QString>(pieces.front().mid(5));
}

void GitSystemConfig::setSystemConfigEnvironment(const std::optional<QString>& path) {
    const std::lock_guard lock(state().lock);
    state().chosen = path;
    const QByteArray file = path ? path->toUtf8() : QByteArray();
    // Under the lock, so that the library always ends with the value the state holds.
    if (const GitResult<> set = callBt(bt_git_config_set_system_file, path ? file.constData() : nullptr);
        !set)
        TARN_LOG_ERROR("The library refused the system config '{}': {}", path.value_or(QString()),
                       set.error().description());
}

std::optional<QString> GitSystemConfig::inheritedSystemConfig() {
    const std::lock_guard lock(state().lock);
    return readInheritedLocked(state());
}

std::optional<QString> GitSystemConfig::lastGitPath() {
    const std::lock_guard lock(state().lock);
    return state().lastGitPath;
}

bool GitSystemConfig::isResolved() {
    const std::lock_guard lock(state().lock);
    return state().isResolved;
}

std::optional<QString> GitSystemConfig::systemConfigFile() {
    const std::lock_guard lock(state().lock);
    return state().chosen;
}

EnvPairs GitSystemConfig::childEnvironment() {
    const std::lock_guard lock(state().lock);
    if (!state().chosen)
        return {};
    return {{QString::fromLatin1(kVariable), *state().chosen}};
}

void GitSystemConfig::reset() {
    const std::lock_guard lock(state().lock);
    State& shared = state();
    shared.inheritedRead = false;
    shared.inherited.reset();
    shared.lastGitPath.reset();
    shared.isResolved = false;
    shared.chosen.reset();
    (void)tryCallBt(bt_git_config_set_system_file, nullptr);
}
