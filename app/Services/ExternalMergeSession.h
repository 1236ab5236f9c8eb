#pragma once

// Opens one conflicted file in an external merge tool. The base version (when git has one), the local and
// the remote version are checked out into a folder of their own inside the private temporary folder, made
// for this run alone so that two repositories or two runs never share file names; the tool gets them with
// the working-tree file as its output, and the folder is removed when the tool exits. When no tool is
// installed, the tool cannot be started or a version cannot be checked out, the folder goes at once and
// the error comes back to be shown: nothing is started and the conflict stays as it was. The checkout
// runs git and belongs on a job's thread; starting the tool belongs on the main thread (the end of the
// tool is seen on its event loop). open() does both in a row, for callers that are on a job's thread
// with an event loop of their own.

#include <functional>
#include <optional>

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Services/MergeTool.h"

namespace ExternalMergeSession {

// The version files of one conflicted path, in a folder that belongs to them alone.
struct CheckedOutVersions {
    QString folder;
    QString local;
    QString remote;
    // None when both sides added the file.
    std::optional<QString> base;
};

// Checks the versions out (any thread). A failure leaves no folder behind.
GitResult<CheckedOutVersions> checkOut(const GitModule& gitModule, const QString& path);

// Starts the tool on versions checked out for path (main thread). finished runs after the tool has exited
// and the version files are gone; never after a failure, which removes the files at once.
GitResult<> start(const MergeTool& tool, const CheckedOutVersions& versions, const GitModule& gitModule,
                  const QString& path, std::function<void()> finished = {});

// Removes checked-out versions that will not be handed to a tool.
void discard(const CheckedOutVersions& versions);

// checkOut() and start() in a row.
GitResult<> open(const MergeTool& tool, const GitModule& gitModule, const QString& path,
                 std::function<void()> finished = {});

} // namespace ExternalMergeSession
