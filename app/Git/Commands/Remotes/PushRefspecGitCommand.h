#pragma once

// Pushes one refspec given as text (a tag, or ":" and a reference to delete it).

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Remote.h"

class PushRefspecGitCommand {
public:
    static GitResult<> execute(const GitModule& gitModule, const Remote& remote, const QString& refspec,
                               JobMonitor& monitor);
};
