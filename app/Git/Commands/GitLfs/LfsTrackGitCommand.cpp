/*
 * Runs "git lfs track" for a list of patterns or for one literal file, mapping a failed run to its
 * error. The single-file form then runs a second request, "git check-attr", and lets that answer
 * decide the result, because a successful first run does not prove that the file is tracked.
 */
#include "Git/Commands/GitLfs/LfsTrackGitCommand.h"

#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"

GitResult<> LfsTrackGitCommand::execute(const GitModule& gitModule, const QStringList& patterns) {
    QStringList arguments{QStringLiteral("lfs"), QStringLiteral("track"), QStringLiteral("--")};
    for (const QString& pattern : patterns) {
        // The whole list is checked before the request is built, so one refused pattern means that
        // none of them is tracked.
        if (GitResult<> refused = refuseOptionLike(pattern, QStringLiteral("pattern")); !refused)
            return refused;
        arguments << pattern;
    }
    const GitRequest request = gitRequest(gitModule, arguments);
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    return {};
}

GitResult<> LfsTrackGitCommand::trackFile(const GitModule& gitModule, const QString& path) {
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("lfs"), QStringLiteral("track"), QStringLiteral("--filename"),
                               QStringLiteral("--"), path});
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult();
    const GitResponse attributes =
        gitRequest(gitModule, {QStringLiteral("check-attr"), QStringLiteral("-z"), QStringLiteral("filter"),
                               QStringLiteral("--"), path})
            .execute(false);
    if (!attributes)
        return attributes.error().toResult();
    // "<path> NUL filter NUL <value> NUL"
    const QStringList fields = attributes->stdOut.split(QChar(u'\0'));
    // For "a.bin" the split gives "a.bin", "filter", "lfs" and an empty last field, so index 2 is
    // the value. A shorter answer counts as not tracked.
    if (fields.size() >= 3 && fields.at(2) == QStringLiteral("lfs"))
        return {};
    // Both streams come from the track run, not from check-attr.
    const QString said = (response->stdOut + response->stdErr).trimmed();
    return gitFailure(ResultError::generic(QStringLiteral("Git LFS could not track '%1'.").arg(path) +
                                           (said.isEmpty() ? QString() : QStringLiteral("\n\n") + said)));
}
