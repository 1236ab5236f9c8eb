#pragma once

// Opens one conflicted file in an external merge tool. The base version (when git has one), the local and
// the remote version are checked out into a folder of their own inside the private temporary folder, made
// for this run alone so that two repositories or two runs never share file names; the tool gets them with
// the working-tree file as its output, and the folder is removed when the tool exits. When no tool is
// installed, the tool cannot be started or a version cannot be checked out, the folder goes at once and
// the error comes back to be shown: nothing is started and the conflict stays as it was. Main thread (the
// end of the tool is seen on its event loop).

#include <functional>

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Services/MergeTool.h"

namespace ExternalMergeSession {

// finished runs after the tool has exited and its version files are gone; never after a failure.
GitResult<> open(const MergeTool& tool, const GitModule& gitModule, const QString& path,
                 std::function<void()> finished = {});

} // namespace ExternalMergeSession
