#pragma once

// What Tarn tells the user when git refuses a pull or a push for a reason the user can act on, with the
// action that helps: a pull that local changes stand in the way of (stash them, pull, apply them again), a
// push that the remote refused because it has commits the branch lacks (pull them first), and a forced push
// that the lease stopped because the remote moved since the last fetch (fetch to see what is there). The
// error window keeps git's message and shows the suggestion on top of it (the ErrorSuggestion that the pull
// and push jobs make with these words and their actions).

#include <cstdint>
#include <memory>

#include <QString>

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

// The headlines (Tarn's words above git's message) and the titles of the actions.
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
