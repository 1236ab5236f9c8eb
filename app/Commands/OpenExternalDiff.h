#pragma once

// "External Diff": the user's diff tool (the "externalDiffTool" preference) on the two versions of a
// file that a diff stands for. Versions that are not the working-tree file itself are written first, by
// git's restore command with the version's folder as its work tree, so the file keeps its relative path
// inside that folder. The folders are in the application's private temporary folder, one per repository
// and version: the same version of a file lands in the same place, and two repositories never meet.
// execute runs on a job's thread (callers name the job "External diff"); the tool runs on its own.

#include <optional>
#include <variant>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Services/MergeTool.h"

namespace OpenExternalDiff {

// dst against src, or against dst's first parent without src.
struct Revisions {
    QString dst;
    std::optional<QString> src;
    ChangedFile changedFile;
};
// A local change: a staged file against "HEAD" ("HEAD~" while amending) with the index as the newer side,
// an unstaged file against the index with the working-tree file as the newer side.
struct WorkingDirectoryAndHead {
    ChangedFile changedFile;
    bool amend = false;
};
// The working-tree file against its version at sha.
struct WorkingDirectoryAndSha {
    ChangedFile changedFile;
    QString sha;
};
using ExternalDiffTarget = std::variant<Revisions, WorkingDirectoryAndHead, WorkingDirectoryAndSha>;

// One side of the comparison: a revision text, the index, or the working-tree file.
struct Version {
    enum class Kind { revision, index, workingTree } kind = Kind::workingTree;
    QString revision;
    QString path;
    friend bool operator==(const Version&, const Version&) = default;
};
// The older (remote) and newer (local) versions of a target.
std::pair<Version, Version> versions(const ExternalDiffTarget& target);

// The folder that holds the copies of gitModule's files at version: under the private temporary folder,
// a folder per repository, then the revision text (percent-encoded where it holds a "/") or "staged".
std::optional<QString> temporaryFolder(const GitModule& gitModule, const Version& version);

// Writes the copies and starts tool on them; the failure of a copy or of the tool's start, with the tool
// not started. Its command line is written into the monitor.
GitResult<> execute(JobMonitor& monitor, const ExternalDiffTarget& target, const GitModule& gitModule,
                    const MergeTool& tool);
// The same with the tool of the preferences.
GitResult<> execute(JobMonitor& monitor, const ExternalDiffTarget& target, const GitModule& gitModule);

} // namespace OpenExternalDiff
