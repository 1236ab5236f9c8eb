/*
 * Collects facts about a repository by running separate git commands one after another and parsing
 * their text output. Each reader here turns a failed run into an empty optional, and read gathers
 * the answers into one Details, so a failing command leaves its own field unset and the others
 * intact.
 */
#include "Git/Commands/Repository/RepositoryDetailsGitCommand.h"

#include <algorithm>

#include "Git/Commands/Repository/RepositoryCountersGitCommand.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

namespace RepositoryDetailsGitCommand {

namespace {

// Drops git's error, so a caller learns that the run failed but not why; size makes its own
// request because it logs the error.
std::optional<QString> run(const GitModule& gitModule, const QStringList& arguments) {
    const GitResponse response = gitRequest(gitModule, withoutFsMonitor(arguments)).execute(true);
    if (!response)
        return std::nullopt;
    return response->stdOut;
}

} // namespace

std::optional<int64_t> firstCommitTime(const GitModule& gitModule) {
    // A history joined from several roots prints one line for each of them. --no-show-signature
    // keeps signature text out of the output whatever the user's configuration says, and the
    // closing -- makes git read HEAD as a revision even when a file has that name.
    const std::optional<QString> output =
        run(gitModule,
            {QStringLiteral("log"), QStringLiteral("--no-show-signature"), QStringLiteral("--max-parents=0"),
             QStringLiteral("--format=%at"), QStringLiteral("HEAD"), QStringLiteral("--")});
    if (!output)
        return std::nullopt;
    std::optional<int64_t> newest;
    for (const QString& line : output->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The first parsed time is compared with itself, and a line that does not parse is
        // skipped. Roots at 100 and 250 give 250.
        if (const std::optional<int64_t> time = RepositoryCountersGitCommand::parseCount(line))
            newest = std::max(newest.value_or(*time), *time);
    }
    return newest;
}

std::optional<int64_t> lastCommitTime(const GitModule& gitModule) {
    const std::optional<QString> output =
        run(gitModule, {QStringLiteral("log"), QStringLiteral("--no-show-signature"), QStringLiteral("-1"),
                        QStringLiteral("--format=%at"), QStringLiteral("HEAD"), QStringLiteral("--")});
    return output ? RepositoryCountersGitCommand::parseCount(*output) : std::nullopt;
}

std::optional<std::vector<RemoteEntry>> remotes(const GitModule& gitModule) {
    const std::optional<QString> names = run(gitModule, {QStringLiteral("remote")});
    if (!names)
        return std::nullopt;
    std::vector<RemoteEntry> entries;
    for (const QString& name : names->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A remote whose URL cannot be read keeps its entry, with an empty URL. The -- stops a
        // name that starts with a dash from being taken as an option.
        const std::optional<QString> url =
            run(gitModule, {QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("--"), name});
        entries.push_back({name, url.value_or(QString()).trimmed()});
    }
    return entries;
}

std::optional<GetCountObjectsGitCommand::RepositorySize> size(const GitModule& gitModule) {
    const GitResponse response =
        gitRequest(gitModule, withoutFsMonitor({QStringLiteral("count-objects"), QStringLiteral("-v")}))
            .execute(true);
    if (!response) {
        TARN_LOG_ERROR("{}", response.error().toResultError().description());
        return std::nullopt;
    }
    // Output that cannot be parsed gives a default size, while a failed run gives none.
    return GetCountObjectsGitCommand::parseRepositorySizeInfo(response->stdOut)
        .value_or(GetCountObjectsGitCommand::RepositorySize());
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
