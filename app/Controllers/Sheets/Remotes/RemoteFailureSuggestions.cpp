#include "Controllers/Sheets/Remotes/RemoteFailureSuggestions.h"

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
    default:
        return QString();
    }
}

} // namespace

bool isPullBlockedByLocalChanges(const ResultError& error) {
    if (error.is(ResultError::Kind::mergeLocalChangesWouldBeOverwritten) ||
        error.is(ResultError::Kind::checkoutLocalChangesWouldBeOverwritten))
        return true;
    const QString output = gitOutput(error);
    // A merge that would overwrite changed files, and a rebase that will not start on a changed tree.
    return output.contains(QStringLiteral("Your local changes to the following files would be overwritten")) ||
           output.contains(QStringLiteral("cannot pull with rebase: You have unstaged changes")) ||
           output.contains(QStringLiteral("cannot pull with rebase: Your index contains uncommitted changes"));
}

PushRefusal pushRefusal(const ResultError& error) {
    const PushPorcelain report = PushPorcelain::read(gitOutput(error));
    PushRefusal refusal = PushRefusal::none;
    for (const PushPorcelain::Reference& reference : report.references()) {
        if (reference.flag != QLatin1Char('!'))
            continue;
        if (reference.summary.contains(QStringLiteral("(stale info)")))
            return PushRefusal::staleLease;
        if (reference.summary.contains(QStringLiteral("(fetch first)")) ||
            reference.summary.contains(QStringLiteral("(non-fast-forward)")))
            refusal = PushRefusal::remoteAhead;
    }
    return refusal;
}

QString pullBlockedHeadline() {
    return QStringLiteral("Your local changes would be overwritten by the pull, so nothing was pulled. Tarn "
                          "can put them aside in a stash, pull, and apply them again.");
}

QString remoteAheadHeadline(const QString& branch, const QString& remote, bool checkedOut) {
    QString text = quoted(remote) + QStringLiteral(" has commits that ") + quoted(branch) +
                   QStringLiteral(" does not have yet, so it refused the push. ");
    if (checkedOut)
        return text + QStringLiteral("Pull them into ") + quoted(branch) + QStringLiteral(", then push again.");
    return text + QStringLiteral("Fetch them and bring ") + quoted(branch) +
           QStringLiteral(" up to date, then push again.");
}

QString staleLeaseHeadline(const QString& branch, const QString& remote) {
    return quoted(branch) + QStringLiteral(" on ") + quoted(remote) +
           QStringLiteral(" has changed since Tarn last fetched it, so the forced push was stopped before it "
                          "could replace commits you have not seen. Fetch to see them, then decide again.");
}

} // namespace RemoteFailureSuggestions
