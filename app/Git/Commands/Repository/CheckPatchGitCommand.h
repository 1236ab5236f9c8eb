#pragma once

// Asks git whether a patch would apply to the working tree, without applying it.

#include <QByteArray>
#include <QString>

#include "Models/GitModule.h"

class CheckPatchGitCommand {
public:
    // True when the check failed: git refused the patch, or could not run.
    static bool execute(const GitModule& gitModule, const QString& patchPath);
    static bool execute(const GitModule& gitModule, const QByteArray& patchData);
};
