#include "Git/Commands/Operations/RepositoryDetailsGitCommand.h"

#include "Git/Commands/Log/GetLastCommitDateGitCommand.h"
#include "Git/Commands/Repository/GetRootCommitDateGitCommand.h"
#include "Git/Commands/Repository/RepositoryCountersGitCommand.h"
#include "Git/GitConfigFile.h"

namespace RepositoryDetailsGitCommand {

std::optional<int64_t> firstCommitTime(const GitModule& gitModule) {
    const std::optional<QDateTime> date = GetRootCommitDateGitCommand::execute(gitModule);
    return date ? std::optional<int64_t>(date->toSecsSinceEpoch()) : std::nullopt;
}

std::optional<int64_t> lastCommitTime(const GitModule& gitModule) {
    const std::optional<QDateTime> date = GetLastCommitDateGitCommand::execute(gitModule);
    return date ? std::optional<int64_t>(date->toSecsSinceEpoch()) : std::nullopt;
}

std::optional<std::vector<RemoteEntry>> remotes(const GitModule& gitModule) {
    // The repository's own "config", as the user wrote it: no address rewritten by an insteadOf rule and
    // no remote that only the user's or the system's configuration adds.
    const GitResult<std::shared_ptr<const RepositoryRemotes>> read = readRepositoryRemotes(gitModule);
    if (!read)
        return std::nullopt;
    std::vector<RemoteEntry> entries;
    for (const Remote& remote : (*read)->items())
        entries.push_back({remote.name(), remote.repositoryUrl().rawUrlString()});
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
