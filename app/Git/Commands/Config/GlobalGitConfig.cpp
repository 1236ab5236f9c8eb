/*
 * Reads and writes variables in the user's global git configuration through git runs without a
 * repository. The plain functions share one read helper and one write function and wait as long as
 * git takes. The forms with a limit go through readWithin, which cancels a run that takes too
 * long. Reads trim what git prints, and writes report just success or git's failure.
 */
#include "Git/Commands/Config/GlobalGitConfig.h"

#include "Git/GitRequestFactory.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/MonitorTimeLimit.h"

namespace {

// A key that is not set makes git exit with 1 and no message, which is what a first start sees: the reads are
// silent and their callers decide what a failure means.
GitResult<QString> readGlobalGitConfig(const QStringList& arguments) {
    const GitRequest request = gitRequestOutsideRepository(arguments);
    const GitResponse response = request.execute(true);
    if (!response)
        return response.error().toResult<QString>();
    return response->stdOut.trimmed();
}

} // namespace

GitResult<QString> readGlobalUserName() {
    return readGlobalGitConfig({"config", "--global", "user.name"});
}

GitResult<QString> readGlobalUserEmail() {
    return readGlobalGitConfig({"config", "--global", "user.email"});
}

GitResult<> writeGlobalGitConfig(const QString& value, const QString& key) {
    // The parameters come as value, then key, but git wants the key first. Both are QString, so a
    // swapped call compiles and sets the wrong variable.
    const GitRequest request = gitRequestOutsideRepository({"config", "--global", key, value});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}

GitResult<> writeGlobalUserName(const QString& name) {
    return writeGlobalGitConfig(name, QStringLiteral("user.name"));
}

GitResult<> writeGlobalUserEmail(const QString& email) {
    return writeGlobalGitConfig(email, QStringLiteral("user.email"));
}

namespace {

// Serves the write below as well as the read, so a failed write with a limit is silent too, unlike
// writeGlobalGitConfig, which passes false.
GitResponse readWithin(const GitRequest& request, std::chrono::milliseconds limit) {
    const std::shared_ptr<JobMonitor> monitor = JobMonitor::standalone();
    // Declared after the monitor and therefore destroyed before it; the limit holds until execute
    // has returned.
    const MonitorTimeLimit timeLimit(monitor, limit);
    return request.execute(true, monitor.get());
}

} // namespace

GitResult<QString> readGlobalGitConfigWithin(const QString& key, std::chrono::milliseconds limit) {
    const GitResponse response = readWithin(
        gitRequestOutsideRepository({QStringLiteral("config"), QStringLiteral("--global"), key}), limit);
    if (!response)
        return response.error().toResult<QString>();
    // A variable set to an empty value succeeds with an empty text, while an unset one fails, so
    // callers can tell the two apart.
    return response->stdOut.trimmed();
}

GitResult<> writeGlobalGitConfigWithin(const QString& value, const QString& key,
                                       std::chrono::milliseconds limit) {
    const GitResponse response = readWithin(
        gitRequestOutsideRepository({QStringLiteral("config"), QStringLiteral("--global"), key, value}),
        limit);
    if (!response)
        return response.error().toResult();
    return {};
}
