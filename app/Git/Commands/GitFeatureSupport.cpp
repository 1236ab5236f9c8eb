#include "Git/Commands/GitFeatureSupport.h"

#include <optional>
#include <utility>

#include <QRegularExpression>

#include "Models/GitRequest.h"

namespace {

// Major and minor number of "git version 2.39.5", or nothing.
std::optional<std::pair<int, int>> gitVersion() {
    static const std::optional<std::pair<int, int>> version = []() -> std::optional<std::pair<int, int>> {
        GitRequest request;
        request.command = QStringList{"version"};
        const GitResponse response = request.execute(true);
        if (!response)
            return std::nullopt;
        static const QRegularExpression pattern(QStringLiteral("^git version (\\d+)\\.(\\d+)"));
        const QRegularExpressionMatch match = pattern.match(response->stdOut.trimmed());
        if (!match.hasMatch())
            return std::nullopt;
        return std::pair{match.captured(1).toInt(), match.captured(2).toInt()};
    }();
    return version;
}

bool atLeast(int major, int minor) {
    const auto version = gitVersion();
    return version && *version >= std::pair{major, minor};
}

} // namespace

namespace GitFeatureSupport {

bool mergeTreeTakesMergeBase() {
    return atLeast(2, 40);
}

bool hasReplay() {
    return atLeast(2, 44);
}

} // namespace GitFeatureSupport
