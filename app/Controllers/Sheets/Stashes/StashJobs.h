#pragma once

// The headless part of the stash and snapshot sheets: how a stash is named to the user, the names of the
// jobs, the rows of the partial-stash sheet, and each sheet's git steps, run on a job's thread. The
// operations on a chosen stash (apply, pop, drop) find it by its commit id first, so that a stash
// made or dropped since the list was read cannot shift them onto another entry. No widget is touched here.

#include <memory>
#include <optional>
#include <vector>

#include <QSet>
#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Revision.h"

namespace StashJobs {

using Files = std::vector<std::shared_ptr<const ChangedFile>>;
using Stashes = std::vector<std::shared_ptr<const StashRevision>>;

QString applyJobName(const StashRevision& stash);
// "Delete 'stash@{1} <message>'" for one stash, "Delete <n> stashes" for several.
QString removeJobName(const Stashes& stashes);

// The message field's text: none when empty, else unchanged.
std::optional<QString> optionalMessage(const QString& text);

// The rows of the partial-stash sheet: the first entry of each path (so the unstaged one of a path that is
// in both lists), sorted by path without case, digit runs as numbers.
Files partialStashRows(const Files& changedFiles);
// The row to scroll into view for the first preselected row i: i + 2 when it exists, else i; none without.
std::optional<int> partialStashScrollRow(const Files& rows, const QSet<QString>& preselected);

// The create-stash sheet and the quick stash; true when a stash entry was made.
GitResult<bool> createStash(const GitModule& gitModule, const std::optional<QString>& message,
                            bool stageNewFiles, JobMonitor& monitor);
// Only the given files; an empty list is refused and nothing is stashed.
GitResult<> partialStash(const GitModule& gitModule, const std::optional<QString>& message,
                         const Files& files, JobMonitor& monitor);
// Applies the stash, or pops it when pop is set.
GitResult<> applyStash(const GitModule& gitModule, const StashRevision& stash, bool pop, JobMonitor& monitor);
GitResult<> dropStashes(const GitModule& gitModule, const Stashes& stashes, JobMonitor& monitor);

} // namespace StashJobs
