#pragma once

// Copies one side of a conflicted file into the private temporary folder, leaving the conflict alone, so
// that an external merge tool can be given the base, local and remote versions as files: "view.c" gives
// "view.~BASE.c", "view.~LOCAL.c" or "view.~REMOTE.c".

#include <QString>

#include "Git/Commands/WorkingDirectory/UnmergedFileVersionType.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class CheckoutUnmergedFileGitCommand {
public:
    // Success gives the copy's path; an earlier copy of the same name is replaced.
    static GitResult<QString> execute(const GitModule& gitModule, const QString& filepath,
                                      UnmergedFileVersionType version);
    // The same into folder (a private folder of the caller's).
    static GitResult<QString> execute(const GitModule& gitModule, const QString& filepath,
                                      UnmergedFileVersionType version, const QString& folder);

    // The copy's file name for the path's last component.
    static QString targetName(const QString& filepath, UnmergedFileVersionType version);
};
