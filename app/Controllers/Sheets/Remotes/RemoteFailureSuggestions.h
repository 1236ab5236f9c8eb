#pragma once

// What Tarn tells the user when git refuses a pull or a push for a reason the user can act on, with the
// action that helps: a pull that local changes stand in the way of (stash them, pull, apply them again), a
// push that the remote refused because it has commits the branch lacks (pull them first), and a forced push
// that the lease stopped because the remote moved since the last fetch (fetch to see what is there), a
// remote that could not be reached (the computer offline, a host that does not resolve, a server that
// refuses or never answers: retry once it can be), and a push that the remote's own rules refused (its
// hook: the reason it gave, which the user must read). The error window keeps git's message and shows the
// suggestion on top of it (the ErrorSuggestion that the fetch, pull and push jobs make with these words
// and their actions).

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "Models/ResultError.h"

namespace RemoteFailureSuggestions {

// Whether git refused to start the pull because changes of tracked files are in the way: the merge would
// overwrite them, or the rebase does not start on a changed tree. (Untracked files in the way are not
// such changes: a stash would not take them.)
bool isPullBlockedByLocalChanges(const ResultError& error);

// What the remote's refusal of a push says, read from git's report of the push.
enum class PushRefusal : uint8_t {
    none,
    // The remote has commits that what was pushed does not contain ("fetch first", "non-fast-forward").
    remoteAhead,
    // The lease of a forced push: the remote is no longer at the commit last fetched ("stale info").
    staleLease,
};
PushRefusal pushRefusal(const ResultError& error);

// Why git could not reach the remote, in a few words ("the host 'example.com' could not be found", "the
// server did not answer in time"); none when git reached it (or failed for another reason).
std::optional<QString> unreachableReason(const ResultError& error);

// The remote refused a push by its own rules (its hook, or a rule of the hosting service): git's
// "! [remote rejected]" lines, with what the remote said on its "remote:" lines.
struct RemoteRejection {
    // The references refused, as the user knows them ("main").
    QStringList references;
    // git's words for why, in parentheses after the bracket ("pre-receive hook declined").
    QString reason;
    // What the remote wrote, each "remote:" line without that prefix, progress reports left out.
    QStringList remoteLines;
};
std::optional<RemoteRejection> remoteRejection(const ResultError& error);

// What a remote operation did not do, for the headlines.
enum class RemoteOperation : uint8_t { fetch, pull, push };

// The headlines (Tarn's words above git's message) and the titles of the actions. An empty remote: one of
// several fetched together.
QString unreachableHeadline(const QString& remote, const QString& reason, RemoteOperation operation);
QString remoteRejectedHeadline(const QString& remote, const RemoteRejection& rejection);
// What the remote said, for the line under the headline; the reason git gave when the remote said nothing.
QString remoteRejectedAdvice(const RemoteRejection& rejection);
inline QString retryTitle() {
    return QStringLiteral("Retry");
}
QString pullBlockedHeadline();
QString remoteAheadHeadline(const QString& branch, const QString& remote, bool checkedOut);
QString staleLeaseHeadline(const QString& branch, const QString& remote);
inline QString stashAndRetryTitle() {
    return QStringLiteral("Stash and Retry");
}
inline QString pullTitle() {
    return QStringLiteral("Pull");
}
inline QString fetchTitle() {
    return QStringLiteral("Fetch");
}

} // namespace RemoteFailureSuggestions
