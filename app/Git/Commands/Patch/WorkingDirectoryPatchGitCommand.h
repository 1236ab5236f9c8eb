#pragma once

// The local changes of chosen files as one patch that git's apply command takes: the unstaged files'
// changes against the index (untracked files as new files, through a copy of the index that marks them
// as intended, so that the real index is never touched), then the staged files' changes against "HEAD", or
// against the commit before it while the last commit is being amended. Binary changes are included, and
// the text is git's bytes as they are. Runs on a job's thread.

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

namespace WorkingDirectoryPatchGitCommand {

using Files = std::vector<std::shared_ptr<const ChangedFile>>;

// Each file once (ChangedFile's own equality: path, change type and stored version), in first-seen order.
Files uniqueFiles(const Files& files);

GitResult<QByteArray> execute(const GitModule& gitModule, const Files& files, bool amend);

// Writes the patch's bytes to path atomically; the failure names the file and the reason.
GitResult<> write(const QString& path, const QByteArray& patch);

} // namespace WorkingDirectoryPatchGitCommand
