#pragma once

// Switches the automatic background fetch of one remote off or on, in the repository's git configuration.

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Remote.h"

class DisableAutomaticFetchGitCommand {
public:
    // Writes "true" or "false" into the remote's variable (the only caller passes "disableimplicitfetch");
    // enabling keeps the variable with "false".
    static GitResult<> execute(const GitModule& gitModule, const Remote& remote, bool disable,
                               const QString& variableName = QStringLiteral("disableimplicitfetch"));
};
