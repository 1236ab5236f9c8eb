#include "Git/Commands/Log/CommitMessages.h"

#include "Git/GitRequestFactory.h"
#include "Models/Reference.h"

QString lastCommitMessage(const GitModule& gitModule) {
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                               QStringLiteral("-1"), QStringLiteral("--pretty=%B"), QStringLiteral("--")});
    const GitResponse response = request.execute(false);
    return response ? response->stdOut.trimmed() : QString();
}

QStringList recentCommitMessages(const GitModule& gitModule, const LocalBranch* activeBranch) {
    // The revisions come after "--end-of-options" and before "--", so that neither can be read as an
    // option or a path.
    QStringList arguments{QStringLiteral("log"),
                          QStringLiteral("--no-show-signature"),
                          QStringLiteral("-n"),
                          QStringLiteral("10"),
                          QStringLiteral("-z"),
                          QStringLiteral("--pretty=%B"),
                          QStringLiteral("--end-of-options"),
                          QStringLiteral("HEAD")};
    if (activeBranch)
        arguments.push_back(activeBranch->fullReference());
    arguments.push_back(QStringLiteral("--"));
    const GitRequest request = gitRequest(gitModule, arguments);
    const GitResponse response = request.execute(false);
    if (!response)
        return {};
    QStringList messages;
    for (const QString& piece : response->stdOut.split(QLatin1Char('\0'), Qt::SkipEmptyParts))
        messages.push_back(piece.trimmed());
    return messages;
}
