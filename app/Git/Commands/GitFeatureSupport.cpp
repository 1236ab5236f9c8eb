/*
 * Answers feature questions by comparing the configured git's version with the first one that has
 * the feature.
 */
#include "Git/Commands/GitFeatureSupport.h"

#include <optional>
#include <utility>

#include <QRegularExpression>

#include "Git/Commands/Config/GetGitVersionGitCommand.h"
#include "Git/GitEnvironment.h"

namespace {

// Major and minor number of the configured git ("2.39.5" gives 2 and 39), or nothing.
std::optional<std::pair<int, int>> gitVersion() {
    // The lambda runs on the first call only, and its result is kept even when it is nothing, so a
    // failed read is not retried.
    static const std::optional<std::pair<int, int>> version = []() -> std::optional<std::pair<int, int>> {
        const GitResult<QString> number = GetGitVersionGitCommand::execute(currentGitInstance());
        if (!number)
            return std::nullopt;
        static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\.(\\d+)"));
        const QRegularExpressionMatch match = pattern.match(*number);
        if (!match.hasMatch())
            return std::nullopt;
        return std::pair{match.captured(1).toInt(), match.captured(2).toInt()};
    }();
    return version;
}

bool atLeast(int major, int minor) {
    const auto version = gitVersion();
    // Pairs compare the major number first, so 2.39 is below 2.40 and 3.0 is above it.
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
