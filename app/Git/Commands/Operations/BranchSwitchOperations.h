#pragma once

// The operations of the sheets that switch branches, as local-changes operations
// (LocalChangesOperation.h): which git steps each runs, with which status texts, refusals that retry and
// stash message. The sheets add their status callback and run them as their job; so do the tests.

#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>

#include "Git/Commands/Operations/LocalChangesOperation.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/Sha.h"

namespace BranchSwitchOperations {

// "Checkout…": the branch by its name; then, with fastForwardTo, "Fast-forwarding…": a fast-forward-only
// merge of it. Both retry with a stash when git refuses for local changes.
LocalChangesOperation checkoutBranch(std::shared_ptr<const GitModule> gitModule,
                                     std::shared_ptr<const LocalBranch> branch,
                                     std::shared_ptr<const RemoteBranch> fastForwardTo, bool force,
                                     const QString& headName, SubmodulesToUpdate submodules,
                                     const QDateTime& now = QDateTime::currentDateTime());

// "Checkout…": the commit by its id, which detaches HEAD; shortName names it in the stash message.
LocalChangesOperation checkoutRevision(std::shared_ptr<const GitModule> gitModule, const Sha& sha,
                                       const QString& shortName, bool force, const QString& headName,
                                       SubmodulesToUpdate submodules,
                                       const QDateTime& now = QDateTime::currentDateTime());

// "Creating branch…": the new branch at start (a full reference name or a commit id), checked out when
// checkout is set. Without checkout nothing moves the working tree, so no submodule is updated.
LocalChangesOperation createBranch(std::shared_ptr<const GitModule> gitModule, const QString& name,
                                   const QString& start, bool checkout, bool force, const QString& headName,
                                   SubmodulesToUpdate submodules,
                                   const QDateTime& now = QDateTime::currentDateTime());

// "Tracking '<remote branch>'…": a local branch localName that tracks remoteBranch, checked out.
LocalChangesOperation trackRemoteBranch(std::shared_ptr<const GitModule> gitModule,
                                        std::shared_ptr<const RemoteBranch> remoteBranch,
                                        const QString& localName, bool force, const QString& headName,
                                        SubmodulesToUpdate submodules,
                                        const QDateTime& now = QDateTime::currentDateTime());

} // namespace BranchSwitchOperations
