#pragma once

// What the status area at the bottom left of a sheet shows: nothing; the spinner while an operation runs;
// the caution icon for an outcome that may go on (warning) or input that cannot be used (error); the
// check mark for a trial run without problems (success). A text may go with any but idle.

#include <cstdint>

enum class SheetStatus : uint8_t {
    idle = 0,
    inProgress = 1,
    warning = 2,
    error = 3,
    success = 4,
};
