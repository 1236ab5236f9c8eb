#include "Git/Commands/Log/GetLastCommitDateGitCommand.h"

#include "Git/GitRequestFactory.h"

std::optional<QDateTime> GetLastCommitDateGitCommand::execute(const GitModule& gitModule) {
    const GitRequest request = gitRequest(
        gitModule, {QStringLiteral("log"), QStringLiteral("--no-show-signature"), QStringLiteral("-n"),
                    QStringLiteral("1"), QStringLiteral("--pretty=format:%at")});
    const GitResponse response = request.execute(false);
    if (!response)
        return std::nullopt;
    return parse(response->stdOut);
}

std::optional<QDateTime> GetLastCommitDateGitCommand::parse(const QString& output) {
    const QString text = output.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype first = text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-') ? 1 : 0;
    if (first == text.size())
        return std::nullopt;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong seconds = QStringView(text).mid(text.front() == QLatin1Char('+') ? 1 : 0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}
