#pragma once

// The messages of recent commits, for the commit view: the last one (amend fills the message field with
// it) and the ten most recent (its menu of recent messages). Both block while git runs and never fail:
// a failed git run gives the empty answer.

#include <QString>
#include <QStringList>

#include "Models/GitModule.h"

class LocalBranch;

// HEAD's message with white space trimmed at both ends; empty when git fails (also without commits).
QString lastCommitMessage(const GitModule& gitModule);

// Up to ten messages, newest first, of the commits reachable from HEAD or, when given, the active
// branch; each trimmed at both ends. Empty when git fails.
QStringList recentCommitMessages(const GitModule& gitModule, const LocalBranch* activeBranch);
