/*
 * Turns a failed git run into facts and sentences the user can act on. The classifying functions
 * take a ResultError, pull git's text out of it and match known phrases, giving a refusal kind, a
 * reason clause or a rejection record. The headline and advice functions then build the message
 * from those results and the names the caller passes. The functions share no mutable state, so
 * they can be called in any order. A failure that matches nothing yields false, none or nullopt,
 * which leaves the caller to treat it as an ordinary error.
 */
#include "Controllers/Sheets/Remotes/RemoteFailureSuggestions.h"

#include <QRegularExpression>

#include "Git/Commands/Remotes/PushPorcelain.h"

namespace RemoteFailureSuggestions {

namespace {

QString quoted(const QString& name) {
    return QLatin1Char('\'') + name + QLatin1Char('\'');
}

// What git wrote, whichever case carries it.
QString gitOutput(const ResultError& error) {
    switch (error.kind()) {
    case ResultError::Kind::gitUnknownError:
    case ResultError::Kind::mergeLocalChangesWouldBeOverwritten:
    case ResultError::Kind::checkoutLocalChangesWouldBeOverwritten:
        return combinedOutput(error.stdOut(), error.stdErr());
    case ResultError::Kind::gitCallbackUnknownError:
        return error.fullOutput();
    // Other kinds give an empty string, so the searches in git's output find nothing for them;
    // everythingSaid falls back to the description instead.
    default:
        return QString();
    }
}

// Everything the error says, for the failures that reach it in any case: git's output, the connection
// error's text (ssh's failures come with git's advice on access rights), a run ended at its time limit.
QString everythingSaid(const ResultError& error) {
    const QString output = gitOutput(error);
    return output.isEmpty() ? error.description() : output;
}

// git's "remote:" line without the prefix, the blanks and the terminal's erase-line code the remote's
// side of the transport appends.
QString remoteText(const QString& line) {
    // Drops the 7 characters of "remote:", so callers must have checked that the line starts with
    // them.
    QString text = line.mid(7);
    // The erase code goes before the trimming: blanks that stand in front of it would otherwise
    // not be at the end of the text and would survive.
    text.remove(QStringLiteral("\x1b[K"));
    return text.trimmed();
}

// A progress report of the remote's git ("Resolving deltas: 100% (3/3)"), which says nothing of a refusal.
bool isRemoteProgress(const QString& text) {
    // The pattern is tied to the start only, so a tail such as ", done." after the counts still
    // matches.
    static const QRegularExpression progress(QStringLiteral("^[A-Za-z ]+: +\\d+% \\(\\d+/\\d+\\)"));
    return progress.match(text).hasMatch() || text.startsWith(QStringLiteral("Total ")) ||
           text.startsWith(QStringLiteral("Processing "));
}

// Shortens "refs/heads/feature/x" to "feature/x" and "refs/tags/v1" to "v1". A reference in
// another folder, such as "refs/notes/a", keeps its full name, so it can't be mistaken for a
// branch or tag.
QString shownReference(const QString& destination) {
    for (const QString& folder : {QStringLiteral("refs/heads/"), QStringLiteral("refs/tags/")})
        if (destination.startsWith(folder))
            return destination.mid(folder.size());
    return destination;
}

QString quotedList(const QStringList& names) {
    QStringList quotedNames;
    for (const QString& name : names)
        quotedNames << quoted(name);
    return quotedNames.join(QStringLiteral(", "));
}

} // namespace

bool isPullBlockedByLocalChanges(const ResultError& error) {
    // The kind alone settles it when the error was already classified. The same complaint can also
    // arrive inside a general git error, which is why the text is searched afterwards.
    if (error.is(ResultError::Kind::mergeLocalChangesWouldBeOverwritten) ||
        error.is(ResultError::Kind::checkoutLocalChangesWouldBeOverwritten))
        return true;
    const QString output = gitOutput(error);
    // A merge that would overwrite changed files, and a rebase that will not start on a changed tree.
    return output.contains(
               QStringLiteral("Your local changes to the following files would be overwritten")) ||
           output.contains(QStringLiteral("cannot pull with rebase: You have unstaged changes")) ||
           output.contains(
               QStringLiteral("cannot pull with rebase: Your index contains uncommitted changes"));
}

// Reduces a push of several references to one answer, in which a stale lease outranks a remote
// that is ahead.
PushRefusal pushRefusal(const ResultError& error) {
    const PushPorcelain report = PushPorcelain::read(gitOutput(error));
    PushRefusal refusal = PushRefusal::none;
    for (const PushPorcelain::Reference& reference : report.references()) {
        // In git's porcelain push output "!" marks a reference that was rejected or failed; the
        // others have nothing to explain.
        if (reference.flag != QLatin1Char('!'))
            continue;
        if (reference.summary.contains(QStringLiteral("(stale info)")))
            return PushRefusal::staleLease;
        // Noted without returning, because a later reference may still report a stale lease. With
        // "(fetch first)" on the first and "(stale info)" on the second, the result is staleLease.
        if (reference.summary.contains(QStringLiteral("(fetch first)")) ||
            reference.summary.contains(QStringLiteral("(non-fast-forward)")))
            refusal = PushRefusal::remoteAhead;
    }
    return refusal;
}

// Gives a clause without capital or full stop, since unreachableHeadline sets it between a colon
// and a comma. The tests run from the most specific to the more general and the first match wins.
std::optional<QString> unreachableReason(const ResultError& error) {
    // A run the user stopped says nothing about whether the remote can be reached, whatever it had
    // printed by then.
    if (error.is(ResultError::Kind::canceled))
        return std::nullopt;
    const QString text = everythingSaid(error);
    // curl's and ssh's words for a name that does not resolve, with the host they name.
    static const QRegularExpression unresolved(
        QStringLiteral("Could not resolve host(?:name)?:? '?([^\\s':]+)"));
    // Comes before the general name-resolution phrases because ssh can print both in one line:
    // "Could not resolve hostname box: Name or service not known" gives "box" here, while the next
    // test would lose the name.
    if (const QRegularExpressionMatch match = unresolved.match(text); match.hasMatch())
        return QStringLiteral("the host ") + quoted(match.captured(1)) +
               QStringLiteral(" could not be found");
    const auto says = [&](std::initializer_list<const char*> phrases) {
        for (const char* phrase : phrases)
            if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive))
                return true;
        return false;
    };
    if (says({"Temporary failure in name resolution", "Name or service not known"}))
        return QStringLiteral("the remote's host could not be found");
    if (says({"Network is unreachable", "No route to host"}))
        return QStringLiteral("there is no network route to the remote's host");
    if (says({"Connection refused", "Couldn't connect to server", "Failed to connect to",
              "unable to connect to", "Connection reset by peer", "Connection closed by remote host"}))
        return QStringLiteral("the remote's server did not take the connection");
    // A local path or a server's path with no repository behind it (a folder moved or deleted): git
    // reads it as a failed login and adds its advice on access rights, but no password would help.
    if (says({"does not appear to be a git repository"}))
        return QStringLiteral("there is no repository at the remote's address");
    // The last phrase is for a run ended at its time limit, the others for timeouts that the
    // network tools report. A text that also holds "Failed to connect to" has already been
    // answered above.
    if (says({"Connection timed out", "Operation timed out", "Operation too slow", "did not finish within"}))
        return QStringLiteral("the remote's server did not answer in time");
    return std::nullopt;
}

// Collects every reference the remote itself turned down, and what it said. Plain "[rejected]"
// entries are left to pushRefusal. Without a "[remote rejected]" entry the result is nullopt, even
// if the output has "remote:" lines, so a returned record names at least one reference.
std::optional<RemoteRejection> remoteRejection(const ResultError& error) {
    const QString output = gitOutput(error);
    RemoteRejection rejection;
    const PushPorcelain report = PushPorcelain::read(output);
    for (const PushPorcelain::Reference& reference : report.references()) {
        if (reference.flag != QLatin1Char('!') ||
            !reference.summary.startsWith(QStringLiteral("[remote rejected]")))
            continue;
        rejection.references << shownReference(reference.destination);
        // One reason stands for all references: the first that isn't empty.
        if (rejection.reason.isEmpty()) {
            // "[remote rejected]" is 17 characters long, so "[remote rejected] (pre-receive hook
            // declined)" leaves "(pre-receive hook declined)", and then the text without its
            // parentheses.
            QString reason = reference.summary.mid(17).trimmed();
            if (reason.startsWith(QLatin1Char('(')) && reason.endsWith(QLatin1Char(')')))
                reason = reason.mid(1, reason.size() - 2);
            rejection.reason = reason;
        }
    }
    if (rejection.references.isEmpty())
        return std::nullopt;
    for (QString line : output.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.startsWith(QStringLiteral("remote:")))
            continue;
        const QString text = remoteText(line);
        if (!text.isEmpty() && !isRemoteProgress(text))
            rejection.remoteLines << text;
    }
    return rejection;
}

// An empty remote name means that several remotes were involved, and the sentence then claims only
// that not everything was done.
QString unreachableHeadline(const QString& remote, const QString& reason, RemoteOperation operation) {
    const QString what = operation == RemoteOperation::fetch  ? QStringLiteral("fetched")
                         : operation == RemoteOperation::pull ? QStringLiteral("pulled")
                                                              : QStringLiteral("pushed");
    // Of several remotes fetched together, the others may have been fetched.
    const QString text =
        remote.isEmpty() ? QStringLiteral("Tarn could not reach one of the remotes: ") + reason +
                               QStringLiteral(", so not everything was ") + what + QStringLiteral(". ")
                         : QStringLiteral("Tarn could not reach ") + quoted(remote) + QStringLiteral(": ") +
                               reason + QStringLiteral(", so nothing was ") + what + QStringLiteral(". ");
    return text + QStringLiteral("Check that this computer is online and the server is up, then retry.");
}

// Ends in "saying:" exactly when remoteRejectedAdvice returns the remote's own lines, so the
// advice has to be shown directly after this headline.
QString remoteRejectedHeadline(const QString& remote, const RemoteRejection& rejection) {
    return quoted(remote) + QStringLiteral(" refused the push of ") + quotedList(rejection.references) +
           QStringLiteral(" by its own rules") +
           (rejection.remoteLines.isEmpty() ? QStringLiteral(".") : QStringLiteral(", saying:"));
}

QString remoteRejectedAdvice(const RemoteRejection& rejection) {
    if (!rejection.remoteLines.isEmpty())
        return rejection.remoteLines.join(QLatin1Char('\n'));
    // The short reason from the push report is the fallback, and it can be empty when the report
    // gave none.
    return rejection.reason;
}

QString pullBlockedHeadline() {
    return QStringLiteral("Your local changes would be overwritten by the pull, so nothing was pulled. Tarn "
                          "can put them aside in a stash, pull, and apply them again.");
}

QString remoteAheadHeadline(const QString& branch, const QString& remote, bool checkedOut) {
    QString text = quoted(remote) + QStringLiteral(" has commits that ") + quoted(branch) +
                   QStringLiteral(" does not have yet, so it refused the push. ");
    // git pull integrates into the checked-out branch, so pulling is advised only for that one;
    // another branch has to be fetched and updated separately.
    if (checkedOut)
        return text + QStringLiteral("Pull them into ") + quoted(branch) +
               QStringLiteral(", then push again.");
    return text + QStringLiteral("Fetch them and bring ") + quoted(branch) +
           QStringLiteral(" up to date, then push again.");
}

QString staleLeaseHeadline(const QString& branch, const QString& remote) {
    return quoted(branch) + QStringLiteral(" on ") + quoted(remote) +
           QStringLiteral(" has changed since Tarn last fetched it, so the forced push was stopped before it "
                          "could replace commits you have not seen. Fetch to see them, then decide again.");
}

} // namespace RemoteFailureSuggestions
