/*
 * Classifies a network git command's output by searching it for known message texts,
 * case-sensitively.
 */
#include "Models/ConnectionError.h"

std::shared_ptr<const ConnectionError> ConnectionError::from(const QString& gitOutput) {
    // Tested first, so output that also matches the check below stays generic.
    if (gitOutput.contains(QStringLiteral("make sure you have the correct access rights")) ||
        gitOutput.contains(QStringLiteral("HTTP Basic: Access denied")) ||
        gitOutput.contains(QStringLiteral("Authentication failed")))
        return std::make_shared<const ConnectionError>(gitOutput, Kind::generic);
    if (gitOutput.contains(QStringLiteral("remote: Repository not found.")) &&
        gitOutput.contains(gitHubHost()))
        return std::make_shared<const ConnectionError>(gitOutput, Kind::gitHubConnectionError);
    // Also reached when a repository is not found but gitHubHost is absent.
    return nullptr;
}
