#include "Git/GitRequestFactory.h"

#include <utility>

#include "Git/RepositoryConfigTrust.h"

namespace {

GitRequest made(std::optional<QString> folder, QStringList arguments, GitRequestOptions options) {
    GitRequest request;
    request.path = std::move(options.executable);
    request.currentDir = std::move(folder);
    request.command = std::move(arguments);
    request.env = std::move(options.env);
    request.stdIn = std::move(options.stdIn);
    request.timeLimit = options.timeLimit;
    return request;
}

} // namespace

// Listing the settings runs none of the programs they name.
std::expected<QByteArray, RepositoryConfigTrust::ListingFailure>
listRepositoryConfiguration(const QString& folder) {
    const GitDataResponse listed =
        made(folder, RepositoryConfigTrust::listingArguments(), {.timeLimit = openingTimeLimit})
            .executeData();
    if (listed)
        return listed->stdoutData;
    const bool refused = listed.error().kind() == GitResponseError::Kind::errorExitCode ||
                         listed.error().kind() == GitResponseError::Kind::unknownError;
    return std::unexpected(
        RepositoryConfigTrust::ListingFailure{listed.error().toResultError().description(), refused});
}

GitRequest gitRequest(const GitModule& gitModule, QStringList arguments, GitRequestOptions options) {
    // Until the user trusts the repository, git runs none of the programs its own configuration names.
    if (!options.executable) {
        if (EnvPairs guard = RepositoryConfigTrust::guardEnvironment(gitPreferences(), gitModule,
                                                                     listRepositoryConfiguration);
            !guard.isEmpty())
            options.env = options.env.value_or(EnvPairs()) + guard;
    }
    return made(gitModule.path(), std::move(arguments), std::move(options));
}

GitRequest gitRequestInFolder(const QString& folder, QStringList arguments, GitRequestOptions options) {
    return made(folder, std::move(arguments), std::move(options));
}

GitRequest gitRequestOutsideRepository(QStringList arguments, GitRequestOptions options) {
    return made(std::nullopt, std::move(arguments), std::move(options));
}
