/*
 * Asks the current git instance which system configuration file it reads and hands that path to
 * GitSystemConfigFile. A refresh does nothing while the git path stays the same; otherwise it
 * falls back to the inherited value, runs git, and sets the file found. The last path and the
 * outcome are shared behind a mutex, which is released while git runs.
 */
#include "Git/GitSystemConfig.h"

#include <mutex>

#include "Git/GitEnvironment.h"
#include "Git/GitRequest.h"
#include "Git/GitRequestFactory.h"
#include "Git/GitSystemConfigFile.h"
#include "Platform/Log.h"

namespace {

struct State {
    std::mutex lock;
    std::optional<QString> lastGitPath;
    // True once git has answered, even when the answer is that there is no system config.
    bool isResolved = false;
};

State& state() {
    static State shared;
    return shared;
}

} // namespace

void GitSystemConfig::refresh() {
    const GitInstanceType instance = currentGitInstance();
    const QString gitPath = instance.gitPath();
    {
        const std::lock_guard lock(state().lock);
        if (state().lastGitPath == gitPath)
            return;
        // Recorded before the query, so a failed query is not repeated for this path until reset()
        // or a change of instance.
        state().lastGitPath = gitPath;
    }
    // The query runs without an earlier instance's answer.
    GitSystemConfigFile::set(GitSystemConfigFile::inherited());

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
    GitSystemConfigFile::set(**answer);
    TARN_LOG_INFO("System config of git instance '{}': '{}'", gitPath, **answer);
}

GitResult<std::optional<QString>> GitSystemConfig::systemConfigPath(const GitInstanceType& instance) {
    const GitRequest request = gitRequestOutsideRepository(
        {QStringLiteral("config"), QStringLiteral("--list"), QStringLiteral("--show-origin"),
         QStringLiteral("--name-only"), QStringLiteral("-z"), QStringLiteral("--system")},
        {.executable = instance.gitPath()});
    const GitResponse response = request.executeBt(true);
    if (!response) {
        // A non-zero exit counts as having no system config; other failures, such as a cancel, go
        // back to the caller as errors.
        if (response.error().is(GitResponseError::Kind::errorExitCode) ||
            response.error().is(GitResponseError::Kind::unknownError))
            return std::optional<QString>();
        return response.error().toResult<std::optional<QString>>();
    }
    // With -z the origin and the name each end in a NUL: "file:/etc/gitconfig", NUL,
    // "core.editor", NUL gives "/etc/gitconfig" after the five characters of "file:" are cut.
    const QStringList pieces = response->stdOut.split(QChar(0), Qt::SkipEmptyParts);
    if (pieces.isEmpty() || !pieces.front().startsWith(QLatin1String("file:")))
        return std::optional<QString>();
    return std::optional<QString>(pieces.front().mid(5));
}

std::optional<QString> GitSystemConfig::lastGitPath() {
    const std::lock_guard lock(state().lock);
    return state().lastGitPath;
}

bool GitSystemConfig::isResolved() {
    const std::lock_guard lock(state().lock);
    return state().isResolved;
}

void GitSystemConfig::reset() {
    {
        const std::lock_guard lock(state().lock);
        // With no path remembered, the next refresh() queries git even if the instance is
        // unchanged.
        state().lastGitPath.reset();
        state().isResolved = false;
    }
    GitSystemConfigFile::reset();
}
