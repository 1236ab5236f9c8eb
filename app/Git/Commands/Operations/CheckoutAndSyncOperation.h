#pragma once

// Checking out a local branch that has drifted apart from its remote-tracking branch and bringing it level
// in one of three ways (rebase onto the remote branch, merge it, reset hard to it), or only checking it
// out, as an operation of the local-changes engine: the optional stash, the checkout, the sync, the pop of
// that stash and the submodule update. The sync runs only while someone still waits for it (the sheet that
// asked for it); otherwise it is not done, and the operation ends with an error that says what was left
// undone, so that a checkout alone is never reported as the whole job. Values and git runs; any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "Git/Commands/Operations/HistoryOperations.h"
#include "Git/Commands/Operations/LocalChangesOperation.h"
#include "Models/Reference.h"

// The tags of the sheet's action items; any other tag means checkoutOnly.
enum class CheckoutAndSyncAction : uint8_t { checkoutOnly = 0, rebase = 1, merge = 2, reset = 3 };

namespace CheckoutAndSync {

CheckoutAndSyncAction actionForTag(int tag);
// "Rebase         Rebase 'main' onto 'origin/main'" and the others.
QString itemTitle(CheckoutAndSyncAction action, const QString& local, const QString& remote);
// "Checkout", "Checkout and Rebase", …
QString submitTitle(CheckoutAndSyncAction action);

// What git gets for the sync of an action (empty for checkoutOnly): commitId is the remote branch's commit
// in full, mergeSource how a merge names it (HistoryOperations::mergeSource); a signing key adds the gpg
// program and the signing option.
QStringList syncArguments(CheckoutAndSyncAction action, const QString& commitId,
                          const HistoryOperations::MergeSource& mergeSource,
                          const std::optional<QString>& signingKey, const QString& gpgScriptPath);
// Runs the sync; a reset tells the monitor "Reset to '<seven digits>'" or "Reset failed".
GitResult<> sync(CheckoutAndSyncAction action, const GitModule& gitModule, const QString& commitId,
                 const QString& remoteName, const std::optional<QString>& signingKey, JobMonitor& monitor);

// The error of a sync that was not run because nobody waited for it any more.
ResultError syncLeftUndone(CheckoutAndSyncAction action, const QString& local, const QString& remote);

struct Request {
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const LocalBranch> localBranch;
    std::shared_ptr<const RemoteBranch> remoteBranch;
    // The remote branch's commit, 40 hexadecimal digits.
    QString commitId;
    CheckoutAndSyncAction action = CheckoutAndSyncAction::checkoutOnly;
    std::optional<QString> signingKey;
    SubmodulesToUpdate submodules;
    // Asked right before the sync; false leaves it undone (see above). None: always wanted.
    std::function<bool()> syncWanted;
};

// The operation; run it in stashFirst (stash and reapply) or noStash. Its autostash message is "Tarn
// autostash " and the date and time.
LocalChangesOperation operation(Request request, const QDateTime& now = QDateTime::currentDateTime());

} // namespace CheckoutAndSync
