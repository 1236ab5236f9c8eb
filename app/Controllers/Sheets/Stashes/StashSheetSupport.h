#pragma once

// The headless part of the stash and snapshot sheets: how a stash is named to the user, the names of the
// jobs and the rows of the partial-stash sheet. Their git steps are StashOperations. No widget is touched
// here.

#include <memory>
#include <optional>
#include <vector>

#include <QSet>
#include <QString>

#include "Git/Commands/Operations/StashOperations.h"
#include "Models/ChangedFile.h"
#include "Models/Revision.h"

namespace StashSheetSupport {

using Files = StashOperations::Files;
using Stashes = StashOperations::Stashes;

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

} // namespace StashSheetSupport
