#pragma once

// The paths of the working tree (tracked, modified and untracked alike) that match a set of patterns in
// git's ignore-pattern syntax: the preview of the Git LFS track sheet.

#include <QString>
#include <QStringList>

#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace GetFilesMatchingPatternsGitCommand {

// Distinct paths in no particular order; no patterns give no paths without running git.
GitResult<QStringList> execute(const GitModule& gitModule, const QStringList& patterns);

} // namespace GetFilesMatchingPatternsGitCommand
