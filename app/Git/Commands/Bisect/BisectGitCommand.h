#pragma once

// One step of a bisection.

#include <cstdint>

#include <QString>

#include "Jobs/JobMonitor.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

struct BisectGitCommand {
    enum class BisectCommand : uint8_t { start, skip, reset, good, bad };

    static QString name(BisectCommand command);

    // A step that finds the first bad commit fails with generic carrying git's whole report, so that the
    // caller shows it.
    static GitResult<> execute(const GitModule& gitModule, BisectCommand command, JobMonitor* monitor);
};
