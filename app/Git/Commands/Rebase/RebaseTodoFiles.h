#pragma once

// What the rebase window hands back to git before it lets the rebase go on: the instruction file and,
// beside it, the message archive that tarn_ri reads the reworded messages from; and the backup branch of
// the branch being rebased.

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RebaseTodoList.h"

// Replaces git's instruction file and writes "tarn-message-archive" beside it, each atomically.
GitResult<> writeRebaseTodoFiles(const QString& todoListPath, const TodoList& list, bool includeUpdateRefs);

// "backup/" + branch + "-" + the time text ("yyyy-MM-dd-HH-mm-ss"): no ":" or " ", and the date keeps the
// backups of different days apart.
QString backupBranchName(const QString& branchName, const QDateTime& time);

// Creates a backup branch at HEAD, with "-2", "-3"… after the name while one of that name exists; returns
// the branch's name.
GitResult<QString> createRebaseBackupBranch(const GitModule& gitModule, const QString& branchName);
