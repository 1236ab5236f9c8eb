#pragma once

// The headless part of the save-as-patch and apply-patch sheets: the file name proposed for a patch, the
// label and list height of the commits it holds, whether a patch text carries commit headers, and the
// git runs (the dry run, the three-way apply to the working tree, the mailbox apply as commits), run on a
// job's thread. Patch paths go to git after "--". No widget is touched here.

#include <optional>

#include <QByteArray>
#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Revision.h"

namespace PatchJobs {

// "<folder>-<dst short id>-<subject>.patch" for one commit or a stash, "<folder>-<dst>-<src>.patch" for a
// range.
QString suggestedFileName(const QString& repositoryPath, const Revision& dst, const std::optional<Sha>& src);
// "Revision:" for one commit, else "Revisions:"; 21 points per commit, at most 115.
QString revisionsLabel(size_t count);
int listHeight(size_t count);

// Whether the text begins with "From " (the mailbox form of git's patch formatter).
bool containsCommitHeader(const QByteArray& text);
// The same for a file; false (logged) when it cannot be read.
bool fileContainsCommitHeader(const QString& path);

// Exactly one of the two.
struct PatchSource {
    std::optional<QString> path;
    std::optional<QByteArray> text;
};

// git's "apply --check"; true when the patch applies cleanly.
bool patchApplies(const GitModule& gitModule, const PatchSource& source);

// As commits (git's mailbox apply, signed with signingKey when set), or into the working tree by git's
// three-way apply.
GitResult<> applyPatch(const GitModule& gitModule, const PatchSource& source, bool createCommits,
                       const std::optional<QString>& signingKey, JobMonitor& monitor);

} // namespace PatchJobs
