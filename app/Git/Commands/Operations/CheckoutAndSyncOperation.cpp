/*
 * Checks out a local branch and then rebases, merges or hard-resets it against its remote branch.
 * operation lays out the steps: the checkout first and, unless the action is checkoutOnly, a
 * second step that calls sync. That order matters, because all three syncs act on the branch HEAD
 * is on and would otherwise change the branch being left. sync gets its command line from
 * syncArguments, which runs no git itself, and turns git's answer into a result. The title
 * functions and actionForTag only translate between the sheet and the action.
 */
#include "Git/Commands/Operations/CheckoutAndSyncOperation.h"

#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Git/Commands/Operations/HistoryOperations.h"
#include "Git/Commands/Repository/CheckoutGitCommand.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"

namespace CheckoutAndSync {

// The tag is mapped case by case and not cast, so 7 or -1 becomes checkoutOnly instead of a value
// outside the enum. operation relies on that when it uses the action as an array index.
CheckoutAndSyncAction actionForTag(int tag) {
    switch (tag) {
    case 1:
        return CheckoutAndSyncAction::rebase;
    case 2:
        return CheckoutAndSyncAction::merge;
    case 3:
        return CheckoutAndSyncAction::reset;
    default:
        return CheckoutAndSyncAction::checkoutOnly;
    }
}

// A title is a keyword, a run of spaces and the full sentence; the run is longer after shorter
// words, 5 spaces after Checkout and 11 after Merge. Merge names the remote branch first, since
// the remote is what goes into the local branch.
QString itemTitle(CheckoutAndSyncAction action, const QString& local, const QString& remote) {
    const QString quotedLocal = '\'' + local + '\'';
    const QString quotedRemote = '\'' + remote + '\'';
    switch (action) {
    case CheckoutAndSyncAction::checkoutOnly:
        return QStringLiteral("Checkout     Checkout ") + quotedLocal;
    case CheckoutAndSyncAction::rebase:
        return QStringLiteral("Rebase         Rebase ") + quotedLocal + QStringLiteral(" onto ") +
               quotedRemote;
    case CheckoutAndSyncAction::merge:
        return QStringLiteral("Merge           Merge ") + quotedRemote + QStringLiteral(" into ") +
               quotedLocal;
    case CheckoutAndSyncAction::reset:
        return QStringLiteral("Reset           Reset (--hard) ") + quotedLocal + QStringLiteral(" to ") +
               quotedRemote;
    }
    // Reached only by a value that is none of the four enumerators; the switch has no default, so
    // a compiler can warn when a new action is not handled.
    return QString();
}

QString submitTitle(CheckoutAndSyncAction action) {
    switch (action) {
    case CheckoutAndSyncAction::checkoutOnly:
        return QStringLiteral("Checkout");
    case CheckoutAndSyncAction::rebase:
        return QStringLiteral("Checkout and Rebase");
    case CheckoutAndSyncAction::merge:
        return QStringLiteral("Checkout and Merge");
    case CheckoutAndSyncAction::reset:
        return QStringLiteral("Checkout and Reset");
    }
    return QString();
}

QStringList syncArguments(CheckoutAndSyncAction action, const QString& commitId,
                          const HistoryOperations::MergeSource& mergeSource,
                          const std::optional<QString>& signingKey, const QString& gpgScriptPath) {
    QStringList arguments;
    switch (action) {
    case CheckoutAndSyncAction::checkoutOnly:
        break;
    case CheckoutAndSyncAction::rebase:
    case CheckoutAndSyncAction::merge:
        // The -c setting belongs to git itself and must stand before the subcommand, while
        // --gpg-sign is an option of rebase or merge and follows it. With key K a rebase becomes:
        // -c gpg.program=<script> rebase <commitId> --gpg-sign=K.
        if (signingKey)
            arguments << QStringLiteral("-c") << QStringLiteral("gpg.program=") + gpgScriptPath;
        if (action == CheckoutAndSyncAction::rebase) {
            arguments << QStringLiteral("rebase") << commitId;
        } else {
            // The one builder of git's merge command line; the signing options stay this sheet's own.
            arguments << HistoryOperations::mergeArguments(mergeSource, MergeType::fastForward, std::nullopt);
        }
        if (signingKey)
            arguments << QStringLiteral("--gpg-sign=") + *signingKey;
        break;
    // A reset makes no commit, so the signing key plays no part here.
    case CheckoutAndSyncAction::reset:
        arguments << QStringLiteral("reset") << QStringLiteral("--hard") << commitId;
        break;
    }
    return arguments;
}

// Works on the current branch, so the checkout must have succeeded before. Rebase and reset go by
// commitId and stay on that commit even if the remote branch has moved since; a merge goes by
// name, and so takes what the branch points to when it runs.
GitResult<> sync(CheckoutAndSyncAction action, const GitModule& gitModule, const QString& commitId,
                 const QString& remoteName, const std::optional<QString>& signingKey, JobMonitor& monitor) {
    if (action == CheckoutAndSyncAction::checkoutOnly)
        return {};
    // A leading dash could make git take the name for an option, so such a name is refused before
    // any git command is built.
    if (remoteName.startsWith(u'-'))
        return gitFailure(ResultError::generic(QStringLiteral("The branch name \u201C") + remoteName +
                                               QStringLiteral("\u201D cannot be given to git.")));
    // A merge names the remote branch as "git merge origin/main" does, unless git would read that name
    // as something else.
    HistoryOperations::MergeSource mergeSource{QStringLiteral("refs/remotes/") + remoteName, std::nullopt};
    if (action == CheckoutAndSyncAction::merge) {
        // If no RemoteBranch can be made from the name, the merge keeps the full refs/remotes/
        // name set above and git words the message itself.
        if (const auto branch = RemoteBranch::make(mergeSource.name, 0, QDateTime()))
            mergeSource = HistoryOperations::mergeSource(gitModule, *branch);
    }
    const QStringList arguments = syncArguments(action, commitId, mergeSource, signingKey,
                                                signingKey ? bundledGpgScriptPath() : QString());
    const GitResponse response = gitRequest(gitModule, arguments).execute(false, &monitor);
    // A reset sets the monitor's final text itself, with the first seven digits of commitId.
    // Rebase and merge only return their result.
    if (action == CheckoutAndSyncAction::reset) {
        if (!response) {
            monitor.setFailed(QStringLiteral("Reset failed"));
            return response.error().toResult();
        }
        monitor.update(100, QStringLiteral("Reset to '") + commitId.left(7) + '\'',
                       JobMonitorState::succeeded);
        return {};
    }
    if (!response)
        return response.error().toResult();
    return {};
}

// Puts the action into the middle of one sentence: for a rebase, "'main' was checked out, but the
// sheet was closed before it was rebased onto 'origin/main'; …". It also mentions the stash,
// because the user has to find those changes again by hand.
ResultError syncLeftUndone(CheckoutAndSyncAction action, const QString& local, const QString& remote) {
    QString undone;
    switch (action) {
    case CheckoutAndSyncAction::rebase:
        undone = QStringLiteral("rebased onto '") + remote + '\'';
        break;
    case CheckoutAndSyncAction::merge:
        undone = QStringLiteral("merged with '") + remote + '\'';
        break;
    case CheckoutAndSyncAction::reset:
        undone = QStringLiteral("reset to '") + remote + '\'';
        break;
    case CheckoutAndSyncAction::checkoutOnly:
        break;
    }
    return ResultError::generic(QStringLiteral("'") + local +
                                QStringLiteral("' was checked out, but the sheet was closed before it was ") +
                                undone +
                                QStringLiteral("; that was left undone, and local changes stashed "
                                               "for it stay in the stash list."));
}

// Both lambdas capture their own copy of request, which keeps the module and the branches alive
// until the steps have run. The checkout is not forced, so git refuses it when it would overwrite
// local changes.
LocalChangesOperation operation(Request request, const QDateTime& now) {
    LocalChangesOperation result;
    result.gitModule = request.gitModule;
    result.stashMessage = QStringLiteral("Tarn autostash ") + mediumDateShortTimeText(now);
    result.submodules = request.submodules;
    result.steps.push_back({QStringLiteral("Checkout\u2026"), [request](JobMonitor& monitor) {
                                return CheckoutGitCommand::execute(*request.gitModule, *request.localBranch,
                                                                   false, monitor);
                            }});
    if (request.action == CheckoutAndSyncAction::checkoutOnly)
        return result;
    // Indexed by the action's number, so the order must follow the enum: 1 rebase, 2 merge, 3
    // reset. Entry 0 only fills the place of checkoutOnly, which has returned above.
    static const QString statuses[] = {QString(), QStringLiteral("Rebasing\u2026"),
                                       QStringLiteral("Merging\u2026"), QStringLiteral("Resetting\u2026")};
    result.steps.push_back(
        {statuses[static_cast<int>(request.action)], [request](JobMonitor& monitor) -> GitResult<> {
             // Asked when the step starts, after the checkout, and not when the operation is
             // built, so a sheet closed during the checkout still counts. The call is made on the
             // thread that runs the step, so the function must work from there. Returning an
             // error, not an empty success, is what keeps the job from being reported as done.
             if (request.syncWanted && !request.syncWanted()) {
                 ResultError error = syncLeftUndone(request.action, request.localBranch->name(),
                                                    request.remoteBranch->name());
                 monitor.appendOutput(error.description() + '\n');
                 monitor.setFailed(QStringLiteral("Left undone"));
                 return gitFailure(std::move(error));
             }
             return sync(request.action, *request.gitModule, request.commitId, request.remoteBranch->name(),
                         request.signingKey, monitor);
         }});
    return result;
}

} // namespace CheckoutAndSync
