/*
 * Builds the argument lists for git's "remote" and "submodule set-url" commands and hands each to
 * runGitStep as a single run. The four changes to a remote share remoteStep, which puts the verb
 * and "--" before the values; setSubmoduleUrl builds its own list because its command starts with
 * another word. No state is kept between calls.
 */
#include "Git/Commands/Remotes/RemoteConfigGitCommand.h"

#include "Git/Commands/GitStep.h"

namespace RemoteConfigGitCommand {

namespace {

GitResult<> remoteStep(const GitModule& gitModule, const QString& verb, const QStringList& values,
                       JobMonitor& monitor) {
    // The order of values is git's order: renaming "a" to "b" runs "remote rename -- a b".
    return runGitStep(gitModule, QStringList{QStringLiteral("remote"), verb, QStringLiteral("--")} + values,
                      &monitor);
}

} // namespace

GitResult<> add(const GitModule& gitModule, const QString& name, const QString& url, JobMonitor& monitor) {
    return remoteStep(gitModule, QStringLiteral("add"), {name, url}, monitor);
}

GitResult<> setUrl(const GitModule& gitModule, const QString& name, const QString& url, JobMonitor& monitor) {
    return remoteStep(gitModule, QStringLiteral("set-url"), {name, url}, monitor);
}

GitResult<> rename(const GitModule& gitModule, const QString& oldName, const QString& newName,
                   JobMonitor& monitor) {
    return remoteStep(gitModule, QStringLiteral("rename"), {oldName, newName}, monitor);
}

GitResult<> remove(const GitModule& gitModule, const QString& name, JobMonitor& monitor) {
    return remoteStep(gitModule, QStringLiteral("remove"), {name}, monitor);
}

GitResult<> setSubmoduleUrl(const GitModule& superproject, const QString& folder, const QString& url,
                            JobMonitor& monitor) {
    // The run belongs to the superproject because its .gitmodules records the submodule's URL.
    return runGitStep(
        superproject,
        {QStringLiteral("submodule"), QStringLiteral("set-url"), QStringLiteral("--"), folder, url},
        &monitor);
}

} // namespace RemoteConfigGitCommand
