/*
 * Runs the merge and then reads git's wording to pick the job's closing message. The failure
 * caused by local changes gets its own error kind, which carries git's text with the list of
 * files.
 */
#include "Git/Commands/Repository/FastForwardMergeGitCommand.h"

#include <QRegularExpression>

#include "Git/GitRequestFactory.h"

GitResult<> FastForwardMergeGitCommand::execute(const GitModule& gitModule, const Reference& reference,
                                                JobMonitor& monitor) {
    // With the multiline option "^" matches at the start of each line, so text that git prints
    // earlier, such as an "Updating" line, does not hide the match.
    static const QRegularExpression upToDate(QStringLiteral("^Already up to date."),
                                             QRegularExpression::MultilineOption);
    static const QRegularExpression fastForward(QStringLiteral("^Fast-forward"),
                                                QRegularExpression::MultilineOption);
    const GitRequest request = gitRequest(
        gitModule, {QStringLiteral("merge"), QStringLiteral("--ff-only"), reference.fullReference()});
    const GitResponse response = request.execute(false, &monitor);
    if (!response) {
        const GitResponseError& error = response.error();
        // The sentence has to open the error output; with anything before it the failure stays a
        // general one.
        if (error.is(GitResponseError::Kind::unknownError) &&
            error.stdErr().startsWith(QStringLiteral(
                "error: Your local changes to the following files would be overwritten by merge:")))
            return gitFailure(ResultError::mergeLocalChangesWouldBeOverwritten(error.stdErr()));
        return error.toResult();
    }
    const QString output = monitor.output();
    if (upToDate.match(output).hasMatch())
        monitor.setSucceeded(QStringLiteral("Up to date"));
    else if (fastForward.match(output).hasMatch())
        monitor.setSucceeded(QStringLiteral("Fast-forwarded"));
    return {};
}
