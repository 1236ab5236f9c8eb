#include "Git/GitRequestFactory.h"

#include <utility>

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

} // namespace

GitRequest gitRequest(const GitModule& gitModule, QStringList arguments, GitRequestOptions options) {
    return made(gitModule.path(), std::move(arguments), std::move(options));
}

GitRequest gitRequestInFolder(const QString& folder, QStringList arguments, GitRequestOptions options) {
    return made(folder, std::move(arguments), std::move(options));
}

GitRequest gitRequestOutsideRepository(QStringList arguments, GitRequestOptions options) {
    return made(std::nullopt, std::move(arguments), std::move(options));
}
