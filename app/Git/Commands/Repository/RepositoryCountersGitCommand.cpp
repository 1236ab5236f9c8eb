#include "Git/Commands/Repository/RepositoryCountersGitCommand.h"

#include <QRegularExpression>

#include "Git/GitRequestFactory.h"

namespace RepositoryCountersGitCommand {

QStringList withoutFsMonitor(const QStringList& arguments) {
    return QStringList{QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false")} + arguments;
}

std::optional<int64_t> parseCount(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!integer.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

GitResult<int64_t> commitCount(const GitModule& gitModule) {
    const GitResponse response =
        gitRequest(gitModule, withoutFsMonitor({QStringLiteral("rev-list"), QStringLiteral("--all"),
                                                QStringLiteral("--count")}))
            .execute(false);
    if (!response)
        return response.error().toResult<int64_t>();
    if (const std::optional<int64_t> count = parseCount(response->stdOut))
        return *count;
    return std::unexpected(
        ResultError::parseError(QStringLiteral("Cannot parse '%1'").arg(response->stdOut)));
}

std::optional<int> changedTrackedFileCount(const GitModule& gitModule) {
    const GitResponse response =
        gitRequest(gitModule, withoutFsMonitor({QStringLiteral("status"), QStringLiteral("--porcelain"),
                                                QStringLiteral("-uno"), QStringLiteral("-z")}))
            .execute(false);
    if (!response)
        return std::nullopt;
    return int(response->stdOut.count(QChar(0)));
}

} // namespace RepositoryCountersGitCommand
