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
    return request;
}

// The repository's settings as the trust check reads them; listing them runs none of their programs.
std::optional<QByteArray> listConfiguration(const QString& folder) {
    const GitDataResponse listed = made(folder, RepositoryConfigTrust::listingArguments(), {}).executeData();
    return listed ? std::optional<QByteArray>(listed->stdoutData) : std::nullopt;
}

} // namespace

GitRequest gitRequest(const GitModule& gitModule, QStringList arguments, GitRequestOptions options) {
    // Until the user trusts the repository, git runs none of the programs its own configuration names.
    if (!options.executable) {
        if (EnvPairs guard =
                RepositoryConfigTrust::guardEnvironment(gitPreferences(), gitModule, listConfiguration);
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
