/*
 * Builds the fetch from the target and flags, runs it with the job watching, and reads the result
 * out of git's standard error. On success the reference lines are counted for the summary. On
 * failure the text is tried as a connection problem first, then as a tag conflict, and last passed
 * on as an unknown error. Unattended runs differ in their environment and in having a time limit.
 */
#include "Git/Commands/Remotes/FetchGitCommand.h"

#include <atomic>

#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/ProcessOutputHandler.h"
#include "Git/RepositoryConfigTrust.h"
#include "Models/ConnectionError.h"
#include "Models/GitArguments.h"
#include "Platform/UserDefaults.h"

using namespace RemoteCommandSupport;

namespace {

const QRegularExpression& referenceLineExpression() {
    // The group takes the summary column, either a bracketed note or a commit range: "[new
    // branch]" from " * [new branch]      topic -> origin/topic". A rejected reference is marked
    // "!", which is not among the accepted flags, so it is not counted.
    static const QRegularExpression expression =
        lineExpression(QStringLiteral("^ [ =\\*\\+-] (\\[.*\\]|.*?)\\s+.+ -> .+$"));
    return expression;
}

// The reference lines that changed something: every summary column but "[up to date]".
qsizetype changedReferenceCount(const QString& stdErr) {
    qsizetype count = 0;
    QRegularExpressionMatchIterator matches = referenceLineExpression().globalMatch(stdErr);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Of three lines with "[up to date]", "[new branch]" and "[deleted]", two are counted.
        if (match.hasCaptured(1) && match.captured(1) != QStringLiteral("[up to date]"))
            ++count;
    }
    return count;
}

// Atomic, so the limit can be set on one thread while a fetch reads it on another. A fetch reads
// it once, when its request is built, so a change affects later fetches only.
std::atomic<std::chrono::milliseconds::rep> unattendedLimitMilliseconds{5 * 60 * 1000};

} // namespace

std::chrono::milliseconds FetchGitCommand::unattendedTimeLimit() {
    return std::chrono::milliseconds(unattendedLimitMilliseconds.load());
}

void FetchGitCommand::setUnattendedTimeLimit(std::chrono::milliseconds limit) {
    unattendedLimitMilliseconds = limit.count();
}

GitResult<> FetchGitCommand::execute(const std::shared_ptr<const GitModule>& gitModule,
                                     const FetchTarget& target, bool tags, bool unattended, bool force,
                                     JobMonitor& monitor) {
    QStringList arguments{QStringLiteral("fetch"), QStringLiteral("--prune")};
    // The remotes whose credential prompts the run may answer; none named: the default remote.
    QStringList remotes;
    if (tags)
        arguments << QStringLiteral("--tags");
    if (force)
        arguments << QStringLiteral("--force");
    switch (target.kind()) {
    case FetchTarget::Kind::all:
        arguments << QStringLiteral("--all");
        // With --all git may ask for the login of any configured remote, so all of them are named.
        remotes = remoteNames(*gitModule);
        break;
    case FetchTarget::Kind::remote: {
        const QString& name = target.remote()->name();
        if (GitResult<> refused = refuseOptionLike(name, QStringLiteral("remote name")); !refused)
            return refused;
        arguments << name;
        remotes << name;
        break;
    }
    // Nothing is added here: without a remote argument git chooses, and remotes stays empty.
    case FetchTarget::Kind::defaultRemote:
        break;
    }
    arguments << QStringLiteral("--progress");

    ProcessOutputHandler handler(monitor);
    monitor.update(0, QStringLiteral("fetching\u2026"), JobMonitorState::inProgress);
    EnvPairs env{{QStringLiteral("NO_PROMPT"), unattended ? QStringLiteral("1") : QStringLiteral("0")}};
    // The trust settings are added to the NO_PROMPT entry, not put in its place.
    if (unattended)
        env += RepositoryConfigTrust::unattendedEnvironment(UserDefaults::standard(), *gitModule);
    // An attended fetch gets no limit, because the user can cancel it.
    const ExecuteWithCallbackResponse response =
        gitRequest(*gitModule, arguments,
                   {.credentialsFor = remotes,
                    .timeLimit = unattended ? std::optional(unattendedTimeLimit()) : std::nullopt})
            .executeWithCallback(
                env, EnvPathMode::brewAndParent, [&](const QString& line) { handler.stdoutLine(line); },
                [&](const QString& line) { handler.stderrLine(line); }, &monitor);
    // Must come before the response is read, or a run stopped by the user could be reported as a
    // failed fetch.
    if (isCanceled(monitor))
        return gitFailure(ResultError::canceled());

    const QString stdErr = handler.stderrText();
    if (response) {
        const qsizetype count = changedReferenceCount(stdErr);
        QString message;
        if (count == 0) {
            message = QStringLiteral("Already up to date");
            // The message also goes to the output, so the log states the result when no reference
            // changed.
            monitor.appendOutput(message + '\n');
        } else {
            message = QStringLiteral("Fetched ") + QString::number(count) +
                      (count == 1 ? QStringLiteral(" branch") : QStringLiteral(" branches"));
        }
        monitor.setSucceeded(message);
        return {};
    }
    // Failures other than an error exit are returned as they are, without searching git's text.
    if (!response.error().is(GitResponseError::Kind::errorExitCode))
        return response.error().toResult();

    // The job gets a short line, naming the unresolved host where there is one; the returned error
    // carries the details.
    monitor.setFailed(unresolvedHostMessage(stdErr).value_or(QStringLiteral("Fetch failed")));
    if (auto connection = ConnectionError::from(stdErr))
        return gitFailure(ResultError::connectionError(std::move(connection)));
    // tagMismatch needs the remote, and target.remote() holds one only for this kind. The same
    // message from a fetch of all remotes or the default one ends as an unknown error.
    if (stdErr.contains(QStringLiteral("would clobber existing tag")) &&
        target.kind() == FetchTarget::Kind::remote)
        return gitFailure(ResultError::tagMismatch(QString(), stdErr, gitModule, *target.remote()));
    return gitFailure(ResultError::gitUnknownError(QString(), stdErr));
}
