/*
 * Runs one git pull as a job and puts what it did into words. execute checks the names, builds the
 * argument list and streams git's lines into the monitor while Git LFS progress is followed. The
 * text collected in the monitor is then the input of outcome, which searches it for git's closing
 * phrases. Cancellation is looked at before success or failure, and a failure is both shown on the
 * job and returned as a typed error.
 */
#include "Git/Commands/Remotes/PullGitCommand.h"

#include "Git/Commands/Remotes/OutputLineHandlers.h"
#include "Git/Commands/Remotes/RemoteCommandSupport.h"
#include "Git/GitLfsProgressHandler.h"
#include "Git/GitRequestFactory.h"
#include "Models/ConnectionError.h"
#include "Models/GitArguments.h"

using namespace RemoteCommandSupport;

QString PullGitCommand::outcome(const QString& output, const Remote& remote, const RemoteBranch* branch,
                                const RemoteBranch* upstream) {
    // lineExpression lets ^ and $ match at each line, so the phrase is found anywhere in the
    // collected output and not just at its start or end.
    static const QRegularExpression alreadyUpToDate = lineExpression(QStringLiteral("^Already up to date.$"));
    // git's lines of the references the fetch part named: " = [up to date]  main -> origin/main",
    // "   1a2b..3c4d  main -> origin/main".
    static const QRegularExpression referenceLine = lineExpression(QStringLiteral("^ [ =*+!-] .+? -> (.+)$"));
    static const QRegularExpression fastForward = lineExpression(QStringLiteral("^Fast-forward$"));
    static const QRegularExpression merged = lineExpression(QStringLiteral("^Merge made by "));
    // git rewrites its "Rebasing (1/2)" line in place into this one.
    static const QRegularExpression rebased =
        lineExpression(QStringLiteral("Successfully rebased and updated "));
    if (alreadyUpToDate.match(output).hasMatch())
        return QStringLiteral("Already up to date");
    // What was pulled: the named branch, else the upstream git pulls, else the remote branch git reported
    // (a first fetch reports every branch of the remote), else the remote.
    QString source = branch     ? remote.name() + '/' + branch->shortName()
                     : upstream ? upstream->name()
                                : QString();
    if (source.isEmpty()) {
        // Only a reference that git named alone is surely the one pulled.
        QStringList named;
        // A pull of one branch can name both FETCH_HEAD and origin/main, which leaves origin/main
        // as the source. A fetch that names origin/main and origin/dev leaves two entries, so the
        // text falls back to the remote's name.
        for (QRegularExpressionMatchIterator lines = referenceLine.globalMatch(output); lines.hasNext();) {
            const QString reference = lines.next().captured(1).trimmed();
            if (reference != QLatin1String("FETCH_HEAD") && !named.contains(reference))
                named << reference;
        }
        source = named.size() == 1 ? named.front() : remote.name();
    }
    const QString quoted = QLatin1Char('\'') + source + QLatin1Char('\'');
    if (fastForward.match(output).hasMatch())
        return QStringLiteral("Fast-forwarded to ") + quoted;
    if (merged.match(output).hasMatch())
        return QStringLiteral("Merged ") + quoted;
    if (rebased.match(output).hasMatch())
        return QStringLiteral("Rebased onto ") + quoted;
    return QStringLiteral("Pulled ") + quoted;
}

GitResult<> PullGitCommand::execute(const std::shared_ptr<const GitModule>& gitModule, const Remote& remote,
                                    const RemoteBranch* branch, bool rebase, bool tags, JobMonitor& monitor,
                                    const RemoteBranch* upstream) {
    // The names are checked before the monitor is touched, so a refused name starts no git process
    // and leaves the job's state alone.
    if (GitResult<> refused = refuseOptionLike(remote.name(), QStringLiteral("remote name")); !refused)
        return refused;
    if (branch) {
        if (GitResult<> refused = refuseOptionLike(branch->shortName(), QStringLiteral("branch name"));
            !refused)
            return refused;
    }
    // The choice is passed in both cases, because without the option git would follow pull.rebase
    // from the user's configuration.
    QStringList arguments{QStringLiteral("pull"),
                          rebase ? QStringLiteral("--rebase=true") : QStringLiteral("--rebase=false"),
                          remote.name()};
    // The list reads "pull --rebase=false origin main" with a branch and "pull --rebase=false
    // origin --prune" without one.
    arguments << (branch ? branch->shortName() : QStringLiteral("--prune"));
    if (tags)
        arguments << QStringLiteral("--tags");
    arguments << QStringLiteral("--progress");

    // Filled by the failure branches and returned after the block, when lfs is already gone.
    GitResult<> result;
    {
        // Ends the following of the progress file on every road out.
        GitLfsProgressHandler lfs(monitor);
        monitor.update(0, QStringLiteral("pulling\u2026"), JobMonitorState::inProgress);
        const GitRequest pull = gitRequest(
            *gitModule, arguments,
            {.env = EnvPairs{lfs.environmentPair()}, .credentialsFor = QStringList{remote.name()}});
        // git writes its progress to standard error, so that stream alone goes through the
        // progress filter.
        const GitResponse response =
            pull.execute([&](const QString& line) { return appendOutputLine(line, monitor); },
                         [&](const QString& line) { return appendProgressOrOutputLine(line, monitor); },
                         &monitor, EnvPathMode::brewAndParent);
        // Comes before the response is read, so a canceled job is reported as canceled whether git
        // ended well or not.
        if (isCanceled(monitor))
            return gitFailure(ResultError::canceled());
        if (response) {
            // The job ends with what the pull did, never with git's last progress line.
            monitor.setSucceeded(outcome(monitor.output(), remote, branch, upstream));
            return {};
        }
        // The job's text and the returned error are chosen separately: the text names an
        // unresolved host if the output has one, and the branches below pick the kind of error.
        monitor.setFailed(unresolvedHostMessage(monitor.output()).value_or(QStringLiteral("Pull failed")));
        const GitResponseError& error = response.error();
        // Other kinds of error are converted as they stand. For unknownError the standard error
        // decides, with connection trouble tested before the tag clash.
        if (!error.is(GitResponseError::Kind::unknownError)) {
            result = error.toResult();
        } else if (auto connection = ConnectionError::from(error.stdErr())) {
            result = gitFailure(ResultError::connectionError(std::move(connection)));
        } else if (error.stdErr().contains(QStringLiteral("would clobber existing tag"))) {
            // git prints this when a fetched tag already exists locally with a different target.
            // The module and the remote go along with the error.
            result = gitFailure(ResultError::tagMismatch(error.stdOut(), error.stdErr(), gitModule, remote));
        } else {
            result = gitFailure(ResultError::gitUnknownError(error.stdOut(), error.stdErr()));
        }
    }
    return result;
}
