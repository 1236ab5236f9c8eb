#include "Git/Commands/Operations/RepositoryDetailsGitCommand.h"

#include "Git/Commands/Log/GetLastCommitDateGitCommand.h"
#include "Git/Commands/Repository/GetRootCommitDateGitCommand.h"
#include "Git/Commands/Repository/RepositoryCountersGitCommand.h"
#include "Git/GitRequestFactory.h"

namespace RepositoryDetailsGitCommand {

namespace {

std::optional<QString> run(const GitModule& gitModule, const QStringList& arguments) {
    const GitResponse response = gitRequest(gitModule, withoutFsMonitor(arguments)).execute(true);
    if (!response)
        return std::nullopt;
    return response->stdOut;
}

} // namespace

std::optional<int64_t> firstCommitTime(const GitModule& gitModule) {
    const std::optional<QDateTime> date = GetRootCommitDateGitCommand::execute(gitModule);
    return date ? std::optional<int64_t>(date->toSecsSinceEpoch()) : std::nullopt;
}

std::optional<int64_t> lastCommitTime(const GitModule& gitModule) {
    const std::optional<QDateTime> date = GetLastCommitDateGitCommand::execute(gitModule);
    return date ? std::optional<int64_t>(date->toSecsSinceEpoch()) : std::nullopt;
}

std::optional<std::vector<RemoteEntry>> remotes(const GitModule& gitModule) {
    const std::optional<QString> names = run(gitModule, {QStringLiteral("remote")});
    if (!names)
        return std::nullopt;
    std::vector<RemoteEntry> entries;
    for (const QString& name : names->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const std::optional<QString> url =
            run(gitModule, {QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("--"), name});
        entries.push_back({name, url.value_or(QString()).trimmed()});
    }
    return entries;
}

std::optional<GetCountObjectsGitCommand::RepositorySize> size(const GitModule& gitModule) {
    // A failed run is logged by the run itself.
    const GitResult<GetCountObjectsGitCommand::RepositorySize> size =
        GetCountObjectsGitCommand::execute(gitModule);
    return size ? std::optional(*size) : std::nullopt;
}

Details read(const GitModule& gitModule) {
    const GitResult<int64_t> commits = RepositoryCountersGitCommand::commitCount(gitModule);
    return Details{commits ? std::optional<int64_t>(*commits) : std::nullopt,
                   firstCommitTime(gitModule),
                   lastCommitTime(gitModule),
                   remotes(gitModule),
                   size(gitModule),
                   RepositoryCountersGitCommand::changedTrackedFileCount(gitModule)};
}

} // namespace RepositoryDetailsGitCommand
